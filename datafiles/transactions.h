// The transactions posted against clients.
//
//   znfee.dta     fee (time) transactions, 74 bytes, records 1 .. fee count
//   znfdesc1.dta  fee description lines, 58 bytes, records 1 .. description count
//   znexp.dta     cost and payment transactions, 65 bytes, records 1 .. cost count
//   znfarch.dta   fee archive, 77 characters a record
//   zncarch.dta   cost/payment archive, 77 characters a record
//
// The counts of the live files are in the header of znclient.key.  The
// archives count their data records in the first 8 characters of record 1;
// data records are 2 .. count + 1, and one whose first character is "D" is
// deleted.  Deleted fee and cost records ("D" status) keep their numbers
// and are counted.
//
// Each client's fees form a singly linked chain: the client's first and last
// fee fields (616, 624), the fees' next field (52), and the client's fee
// transaction count (648).  A fee's description lines form a chain from its
// first-line field (60) through the lines' next fields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/client.h"
#include "datafiles/data_io.h"
#include "datafiles/file_names.h"
#include "datafiles/ledger.h"
#include "foundation/record.h"
#include "foundation/record_file.h"

namespace zelt::data {

namespace fee {
inline constexpr const char* kFileName = "znfee.dta";
constexpr int kRecordLength = 74;
constexpr Field kClientNumber{0, 8, Kind::Double};
constexpr Field kTimekeeper{8, 3, Kind::NumText};  // "007"
constexpr Field kDate{11, 6, Kind::Left};
constexpr Field kBillCode{17, 1, Kind::Flag};   // "0"-"3"
constexpr Field kRateLevel{18, 1, Kind::Flag};  // "0"-"9"
constexpr Field kCode{19, 3, Kind::NumText};    // "  5"
constexpr Field kType{22, 1, Kind::Flag};
constexpr Field kHours{23, 8, Kind::Double};   // hundredths of an hour
constexpr Field kAmount{31, 8, Kind::Double};  // cents
constexpr Field kStatus{39, 1, Kind::Flag};    // "D" deleted
constexpr Field kSalesTaxCode{40, 1, Kind::Flag};
constexpr Field kRate{41, 8, Kind::Double};  // cents per hour
constexpr Field kCategory{49, 3, Kind::NumText};
constexpr Field kNext{52, 8, Kind::Double};
constexpr Field kFirstDescription{60, 8, Kind::Double};
constexpr Field kClientRecord{68, 4, Kind::Single};
constexpr Field kReserved{72, 1, Kind::Flag};
constexpr Field kOrigin{73, 1, Kind::Flag};  // "B" converted, "C" merged from the case product

inline bool deleted(const Record& f) { return f.raw(kStatus) == "D"; }
// A fee with blank texts, zero numbers and pointers, reserved byte blank.
Record blank();
}  // namespace fee

namespace fee_description {
inline constexpr const char* kFileName = "znfdesc1.dta";
constexpr int kRecordLength = 58;
constexpr Field kText{0, 50, Kind::Left};
constexpr Field kNext{50, 8, Kind::Double};
}  // namespace fee_description

// The added-fee list of a station, "znfver" + NN + ".dta" in the data
// directory: the fees a merge of time transactions added, for zeverwrt.
// 14-byte records; record 1 holds the number of entries, entry e is record
// e + 1.  Entries accumulate over merges until zeverwrt empties the list.
namespace added_fee {
constexpr int kRecordLength = 14;
constexpr Field kCount{0, 7, Kind::NumText};     // record 1
constexpr Field kMark{0, 1, Kind::Flag};         // "A"
constexpr Field kFeeCount{1, 5, Kind::NumText};  // the client's fee count after the addition
constexpr Field kFee{6, 8, Kind::Double};        // record number in znfee.dta
// "znfver" + station suffix + ".dta".
inline constexpr StationFileName kFileName{"znfver", ".dta"};
}  // namespace added_fee

namespace cost {
inline constexpr const char* kFileName = "znexp.dta";
constexpr int kRecordLength = 65;
constexpr Field kClientNumber{0, 8, Kind::Double};
constexpr Field kDate{8, 6, Kind::Left};
constexpr Field kCostCode1{14, 1, Kind::Flag};
constexpr Field kCostCode2{15, 1, Kind::Flag};
constexpr Field kCode{16, 3, Kind::NumText};
constexpr Field kType{19, 1, Kind::Flag};       // "1", "2", "3" are payments
constexpr Field kAmount{20, 8, Kind::Double};   // cents; payments positive
constexpr Field kStatus{28, 1, Kind::Flag};     // "D" deleted
constexpr Field kCopiedText{29, 21, Kind::Left};
constexpr Field kExceptionMark{50, 1, Kind::Flag};  // "Y": set aside as a negative payment
constexpr Field kFourDigits{51, 4, Kind::Left};     // "0000"
constexpr Field kExpenseAdvance{55, 1, Kind::Flag}; // "E" or "A"
constexpr Field kOrigin{56, 1, Kind::Flag};
constexpr Field kAmountCopy{57, 8, Kind::Double};

inline bool deleted(const Record& c) { return c.raw(kStatus) == "D"; }
inline bool payment_type(const Record& c) {
  std::string t = c.raw(kType);
  return t == "1" || t == "2" || t == "3";
}
}  // namespace cost

namespace archive {
inline constexpr const char* kFeeFileName = "znfarch.dta";
inline constexpr const char* kCostFileName = "zncarch.dta";
constexpr int kRecordLength = 77;
inline bool deleted(const Record& a) { return a.size() > 0 && a.bytes()[0] == 'D'; }
}  // namespace archive

namespace fee_archive {
constexpr Field kClientNumber{0, 12, Kind::Left};  // as the client number display shows it
constexpr Field kTimekeeper{12, 4, Kind::Left};    // " 007"
constexpr Field kText1{16, 14, Kind::Left};
constexpr Field kBillCode{30, 2, Kind::Left};      // " 0"
constexpr Field kRateLevel{32, 2, Kind::Left};
constexpr Field kCode{34, 4, Kind::Left};          // "   5"
constexpr Field kText2{38, 35, Kind::Left};
constexpr Field kOrigin{73, 2, Kind::Left};        // " B"
constexpr Field kRecordEnd{75, 2, Kind::Left};
}  // namespace fee_archive

namespace cost_archive {
constexpr Field kClientNumber{0, 12, Kind::Left};
constexpr Field kArchiveCode{12, 4, Kind::Left};
constexpr Field kText1{16, 14, Kind::Left};
constexpr Field kCostCode1{30, 2, Kind::Left};
constexpr Field kCostCode2{32, 2, Kind::Left};
constexpr Field kCode{34, 4, Kind::Left};
constexpr Field kText2{38, 23, Kind::Left};
constexpr Field kFourDigits{61, 5, Kind::Left};      // " 0000"
constexpr Field kExpenseAdvance{66, 2, Kind::Left};  // "E " or "A "
constexpr Field kReserved{68, 5, Kind::Left};
constexpr Field kOrigin{73, 2, Kind::Left};
constexpr Field kRecordEnd{75, 2, Kind::Left};
}  // namespace cost_archive

// Transaction codes are compared by numeric value: "  7" and "007" match.
bool same_code(std::string_view a, std::string_view b);

// ------------------------------------------------------------------- fees

// A client's fees, and a fee's description lines.
inline constexpr ChainLayout kFeeChain{client::kFirstFee, client::kLastFee, fee::kNext};
inline constexpr ChainLayout kFeeDescriptionChain{fee::kFirstDescription, {}, fee_description::kNext};

// The record numbers of a client's fee chain, from its first fee field.  A
// pointer past the end of the file, or a circle, is error 62.
std::vector<std::int64_t> fee_chain(const RecordFile& fees, const Record& client);

// The description lines of a fee (50 characters each), in reading order.
std::vector<std::string> read_description(const RecordFile& descriptions, const Record& fee);

// Appends description lines after record `count` of znfdesc1.dta, from the
// last line to the first, each line's next field naming the line after it
// in reading order; `count` is advanced.  Returns the record of the first
// line, 0 when there are none.
std::int64_t append_description(RecordFile& descriptions, std::int64_t& count,
                                const std::vector<std::string>& lines);

// Writes `fee` at record `count` + 1 of znfee.dta with next pointer 0, links
// it after the client's last fee (that fee's next field is rewritten), and
// sets in `client` the last fee (and the first when it was 0) and the fee
// transaction count + 1.  `count` is advanced; the caller writes the client.
// Returns the fee's record number.
std::int64_t append_fee(RecordFile& fees, std::int64_t& count, Record& client, Record fee);

// The files that a fee posting touches.
struct FeeFiles {
  ClientFile& clients;
  BlockIndex& key;  // znclient.key
  RecordFile& fees;
  RecordFile& descriptions;
};

// Posts a fee for the client in record `client_record`: reads the counters
// and the client again, appends the description lines and the fee (its
// description and client record fields are set here), writes the client
// record and then the fee and description counters.  Returns the fee's
// record number.
std::int64_t post_fee(FeeFiles files, std::int64_t client_record, Record fee,
                      const std::vector<std::string>& lines);

// -------------------------------------------------------------- cost/payment

// Visits records 1 .. count of znexp.dta that are not deleted, calling
// fn(record number, record).  A file shorter than count is error 62.
template <class Fn>
void scan_costs(const RecordFile& costs, std::int64_t count, Fn&& fn) {
  for (std::int64_t r = 1; r <= count; ++r) {
    Record rec = read_present(costs, r);
    if (!cost::deleted(rec)) fn(r, rec);
  }
}

// ----------------------------------------------------------------- archives

// znfarch.dta / zncarch.dta: a CountedFile of 77-character records.
class ArchiveFile : public CountedFile {
 public:
  ArchiveFile() = default;
  explicit ArchiveFile(const std::string& path, OpenMode mode = OpenMode::Create)
      : CountedFile(path, archive::kRecordLength, mode) {}
  void open(const std::string& path, OpenMode mode = OpenMode::Create) {
    CountedFile::open(path, archive::kRecordLength, mode);
  }
  // Data records 1 .. count in order (records 2 .. count + 1).
  std::vector<Record> read_all() const;
};

}  // namespace zelt::data
