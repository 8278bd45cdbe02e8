// The client file znclient.dta: one 710-byte record per client/case.
//
// A client's record number never changes, so every pointer to it stays
// valid.  Pointers in the record are MBF doubles holding a record number,
// 0 meaning none.  Record 1 is an ordinary client record: the counters of
// the billing files live in record 1 of the key file znclient.key:
//
//   znclient.key record 1 (256 bytes), 8-character right-aligned counters
//     0 key entries   8 clients   16 fees   24 fee description lines
//     32 cost/payment records   40 second description lines
//
// The first client in number order is the record number of key entry 1
// (the double at bytes 8-15 of key record 2); the next-client pointers
// (offset 584) lead from there through every client in number order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/chain.h"
#include "datafiles/keyindex.h"
#include "foundation/record.h"
#include "foundation/record_file.h"

namespace zelt::data {

namespace client {
inline constexpr const char* kFileName = "znclient.dta";
inline constexpr const char* kKeyFileName = "znclient.key";
inline constexpr const char* kNameKeyFileName = "znname.key";
constexpr int kRecordLength = 710;

constexpr Field kNumber{0, 8, Kind::Double};
constexpr Field kName{8, 50, Kind::Left};
constexpr Field kNameKey{58, 8, Kind::Left};
constexpr Field kAddress1{66, 35, Kind::Left};
constexpr Field kAddress2{101, 35, Kind::Left};
constexpr Field kAddress3{136, 35, Kind::Left};
constexpr Field kCity{171, 20, Kind::Left};
constexpr Field kState{191, 3, Kind::Left};
constexpr Field kZip{194, 10, Kind::Left};
constexpr Field kReference{204, 25, Kind::Left};
constexpr Field kReference2{229, 12, Kind::Left};
constexpr Field kName2{241, 50, Kind::Left};
constexpr Field kNote1{291, 35, Kind::Left};
constexpr Field kNote2{326, 35, Kind::Left};
constexpr Field kNote3{361, 35, Kind::Left};
constexpr Field kDateAdded{396, 6, Kind::Left};
constexpr Field kRateLevel{402, 1, Kind::Flag};
constexpr Field kClientRate{403, 8, Kind::Double};
constexpr Field kPrimaryTimekeeper{411, 3, Kind::NumText};
constexpr Field kSecondaryTimekeeper{414, 3, Kind::NumText};
constexpr Field kOriginatingTimekeeper{417, 3, Kind::NumText};
constexpr Field kTimekeeperValue1{420, 3, Kind::Left};
constexpr Field kTimekeeperValue2{423, 3, Kind::Left};
constexpr Field kTimekeeperValue3{426, 3, Kind::Left};
constexpr Field kCategory{429, 3, Kind::NumText};
constexpr Field kRateType{432, 1, Kind::Flag};  // "N" none, "R" rates, "C" rate levels
// Level rates 1-9 (one per timekeeper level), k from 1.
constexpr Field level_rate(int k) { return Field{433 + 8 * (k - 1), 8, Kind::Double}; }
constexpr Field kAmountA{505, 8, Kind::Double};
constexpr Field kAmountB{513, 8, Kind::Double};
constexpr Field kSettings{521, 25, Kind::Left};
constexpr Field kAmountC{546, 8, Kind::Double};
constexpr Field kExpenseBalance{554, 8, Kind::Double};
constexpr Field kAdvanceBalance{562, 8, Kind::Double};
constexpr Field kAmountD{570, 8, Kind::Double};
constexpr Field kUpdateMarker{578, 6, Kind::Left};
constexpr Field kNextByNumber{584, 8, Kind::Double};
constexpr Field kPreviousByNumber{592, 8, Kind::Double};
constexpr Field kNextByName{600, 8, Kind::Double};
constexpr Field kPreviousByName{608, 8, Kind::Double};
constexpr Field kFirstFee{616, 8, Kind::Double};
constexpr Field kLastFee{624, 8, Kind::Double};
constexpr Field kChainPointer5{632, 8, Kind::Double};
constexpr Field kChainPointer6{640, 8, Kind::Double};
constexpr Field kFeeCount{648, 5, Kind::NumText};
constexpr Field kSecondCount{653, 5, Kind::NumText};
constexpr Field kFirstAllocation{658, 8, Kind::Double};
constexpr Field kLastAllocation{666, 8, Kind::Double};
constexpr Field kFirstLedger{674, 8, Kind::Double};
constexpr Field kLastLedger{682, 8, Kind::Double};
constexpr Field kStatementCount{690, 4, Kind::NumText};
constexpr Field kAmountE{694, 8, Kind::Double};
constexpr Field kAmountF{702, 8, Kind::Double};

// The settings block: 23 settings, n from 1; setting 6 is 3 characters,
// every other one 1.
constexpr int kSettingCount = 23;
constexpr Field setting(int n) {
  return n <= 5 ? Field{521 + n - 1, 1, Kind::Flag}
         : n == 6 ? Field{526, 3, Kind::Left}
                  : Field{529 + n - 7, 1, Kind::Flag};
}
constexpr Field kStatus = setting(3);           // "I" inactive, else active
constexpr Field kSalesTaxCode = setting(8);     // copied into taxable fees
constexpr Field kExpenseSetting = setting(10);  // "0" when costs are advances
constexpr Field kAdvanceSetting = setting(12);  // "0" when costs are expenses
constexpr Field kBillingStatus = setting(15);   // "B" billable, "N" non-billable
// The settings block as first written to the customization file.
constexpr std::string_view kFirstDefaults = "N,N,N,N,N,0,N,0,S,0,1,0,Y,N,B,N,N,N,N,N,N,N,N";
}  // namespace client

// The counters in record 1 of znclient.key.
namespace client_key {
constexpr Field kEntries{0, 8, Kind::NumText};
constexpr Field kClients{8, 8, Kind::NumText};
constexpr Field kFees{16, 8, Kind::NumText};
constexpr Field kFeeDescriptions{24, 8, Kind::NumText};
constexpr Field kCosts{32, 8, Kind::NumText};
constexpr Field kSecondDescriptions{40, 8, Kind::NumText};
}  // namespace client_key

struct ClientCounters {
  std::int64_t entries = 0;
  std::int64_t clients = 0;
  std::int64_t fees = 0;
  std::int64_t fee_descriptions = 0;
  std::int64_t costs = 0;
  std::int64_t second_descriptions = 0;
  bool operator==(const ClientCounters&) const = default;
};

// The counters of a key header record; a header the file does not hold yet
// (all zero bytes) reads as all 0.
ClientCounters counters_from(const Record& header);
// Writes the six counters into a header record, keeping its other bytes.
void put_counters(Record& header, const ClientCounters& c);

// Reads / rewrites the counters in record 1 of an open znclient.key.
ClientCounters read_counters(const BlockIndex& key);
void write_counters(BlockIndex& key, const ClientCounters& c);
// Rewrites one counter only (the other bytes of the header stay).
void write_counter(BlockIndex& key, const Field& counter, std::int64_t value);

// The settings block from a settings text: either the 23 values separated
// by commas (the customization file's form), or the 25-character block
// itself.  Missing values are blanks; setting 6 is aligned left in its
// three characters.
std::string settings_block(std::string_view defaults);

// A new client: blanks at 0-395 for the caller to fill, `today` (MMDDYY) as
// date added, rate level "1", timekeepers "001", timekeeper values "000",
// category "001", rate type "N", the settings block of `defaults` (see
// settings_block), "UPDATE", zero pointers and amounts, counts "00000" and
// statement count "0000".
Record new_client(std::string_view today, std::string_view defaults);

// The name key of a name: its first 8 characters (blank-filled), each
// character code above 96 reduced by 32.
std::string name_key(std::string_view name);

// A client number as shown: right-aligned in 12 characters; with d > 0
// decimals, characters 2 to 12 - d, ".", and the last d characters.
std::string client_number_display(double number, int decimals);

// znclient.dta.
// The clients in number order and in name order.  The first client is the
// record of key entry 1 (the owner is the key file, not a record).
inline constexpr ChainLayout kClientNumberChain{{}, {}, client::kNextByNumber, client::kPreviousByNumber};
inline constexpr ChainLayout kClientNameChain{{}, {}, client::kNextByName, client::kPreviousByName};

class ClientFile {
 public:
  ClientFile() = default;
  explicit ClientFile(const std::string& path, OpenMode mode = OpenMode::Create)
      : file_(path, client::kRecordLength, mode) {}
  void open(const std::string& path, OpenMode mode = OpenMode::Create) {
    file_.open(path, client::kRecordLength, mode);
  }
  void close() { file_.close(); }
  RecordFile& file() { return file_; }
  const RecordFile& file() const { return file_; }
  std::int64_t count() const { return file_.count(); }

  // Client record r; a record the file does not hold is error 62.
  Record read(std::int64_t r) const;
  void write(std::int64_t r, const Record& rec) { file_.write(r, rec); }

  // Record numbers along the number chain from `first` (next pointers at
  // 584), in chain order.  A pointer past the end or a circle is error 62.
  std::vector<std::int64_t> number_chain(std::int64_t first) const;
  // The same along the name chain (next pointers at 600).
  std::vector<std::int64_t> name_chain(std::int64_t first) const;

 private:
  RecordFile file_;
};

// The first client in number order: the record number of entry 1 of
// znclient.key (0 when the key file holds no entry record).
std::int64_t first_client_by_number(const BlockIndex& key);

}  // namespace zelt::data
