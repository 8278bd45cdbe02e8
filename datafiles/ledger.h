// The ledger znledger.dta (234-byte records) and the receipt allocations
// znpymt.dta (123-byte records).
//
// Both keep the number of entries in the first 8 characters of record 1, as
// right-aligned decimal text; the rest of record 1 carries no data.
//
// Ledger entries are records 2 .. count + 1.  Each client's entries form a
// doubly linked chain of record numbers: the client's first and last ledger
// fields (client offsets 674 and 682) and the entries' next (210) and
// previous (218) fields; 0 ends the chain.  Deleted entries (status "D")
// stay in the chain with their links.
//
// Receipt allocation entry n is stored in record n + 1, and every pointer to
// an allocation (client offsets 658 and 666, the entries' next field at 91)
// holds the entry number n, not the record number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/chain.h"
#include "datafiles/client.h"
#include "foundation/record.h"
#include "foundation/record_file.h"

namespace zelt::data {

namespace ledger {
inline constexpr const char* kFileName = "znledger.dta";
constexpr int kRecordLength = 234;
constexpr Field kCount{0, 8, Kind::NumText};  // record 1

constexpr Field kClientNumber{0, 8, Kind::Double};
constexpr Field kStatus{8, 1, Kind::Flag};  // "D" deleted, "P" otherwise
constexpr Field kDate{9, 6, Kind::Left};
constexpr Field kStatementNumber{15, 4, Kind::NumText};  // 4 digits, leading zeros
constexpr Field kSecondDate{19, 6, Kind::Left};
constexpr Field kAmount6{25, 8, Kind::Double};
constexpr Field kType{33, 8, Kind::Left};
constexpr Field kText2{41, 8, Kind::Left};
constexpr Field kFeeAmount{49, 8, Kind::Double};
constexpr Field kOpenFee{57, 8, Kind::Double};
constexpr Field kAmount3{65, 8, Kind::Double};
constexpr Field kAmount4{73, 8, Kind::Double};
constexpr Field kAmount5{81, 8, Kind::Double};
constexpr Field kExpenseAmount{89, 8, Kind::Double};
constexpr Field kOpenExpense{97, 8, Kind::Double};
constexpr Field kExpenseAmount2{105, 8, Kind::Double};
constexpr Field kAmount7{113, 8, Kind::Double};
constexpr Field kAmount8{121, 8, Kind::Double};
constexpr Field kAdvanceAmount{129, 8, Kind::Double};
constexpr Field kOpenAdvance{137, 8, Kind::Double};
constexpr Field kAdvanceAmount2{145, 8, Kind::Double};
constexpr Field kAmount9{153, 8, Kind::Double};
constexpr Field kAmount10{161, 8, Kind::Double};
constexpr Field kFeeTax{169, 4, Kind::Single};
constexpr Field kOpenFeeTax{173, 4, Kind::Single};
constexpr Field kExpenseTax{177, 4, Kind::Single};
constexpr Field kOpenExpenseTax{181, 4, Kind::Single};
constexpr Field kAdvanceTax{185, 4, Kind::Single};
constexpr Field kOpenAdvanceTax{189, 4, Kind::Single};
constexpr Field kThirdAmount{193, 8, Kind::Double};
constexpr Field kOpenThird{201, 8, Kind::Double};
constexpr Field kPaymentMark{209, 1, Kind::Flag};  // "P" carries a payment, else blank
constexpr Field kNext{210, 8, Kind::Double};
constexpr Field kPrevious{218, 8, Kind::Double};
constexpr Field kReserved{226, 8, Kind::Double};

// Bytes 25-208, the amounts from ledger amount 6 to the open third amount.
constexpr int kAmountsOffset = 25;
constexpr int kAmountsWidth = 184;

inline bool deleted(const Record& e) { return e.raw(kStatus) == "D"; }
// "R", "F", "CE" or "CA" followed by blanks; anything else is a statement.
bool statement_entry(const Record& e);

// The entry template: the client number, status "P", the date, statement
// "0000", second date "MMDDYY", zero bytes at 25-208 (so the type and second
// text hold zero bytes), a blank payment mark and zero pointers.
Record entry_template(double client_number, std::string_view date);
}  // namespace ledger

namespace allocation {
inline constexpr const char* kFileName = "znpymt.dta";
constexpr int kRecordLength = 123;
constexpr Field kCount{0, 8, Kind::NumText};  // record 1

constexpr Field kClientNumber{0, 8, Kind::Double};
// A timekeeper number ("007"), or "CE ", "CA ", "ET ", "AT ", "FT ", ...
constexpr Field kCode{8, 3, Kind::Left};
constexpr Field kText{11, 64, Kind::Left};
constexpr Field kAmount{75, 8, Kind::Double};
constexpr Field kAmount2{83, 8, Kind::Double};
constexpr Field kNext{91, 8, Kind::Double};  // entry number, 0 = last
constexpr Field kAmount3{99, 8, Kind::Double};
constexpr Field kAmount4{107, 8, Kind::Double};
constexpr Field kAmount5{115, 8, Kind::Double};
}  // namespace allocation

// A client's ledger entries: record numbers, record 1 being the header.
inline constexpr ChainLayout kLedgerChain{client::kFirstLedger, client::kLastLedger, ledger::kNext,
                                          ledger::kPrevious, 0, 2};
// A client's receipt allocations: entry numbers, entry n in record n + 1.
inline constexpr ChainLayout kAllocationChain{client::kFirstAllocation, client::kLastAllocation,
                                              allocation::kNext, {}, 1, 1};

// A file of counted entries behind a header record whose first 8
// characters hold the count.  Entry n lies in record n + 1.
class CountedFile {
 public:
  CountedFile() = default;
  CountedFile(const std::string& path, int record_length, OpenMode mode = OpenMode::Create)
      : file_(path, record_length, mode) {}
  void open(const std::string& path, int record_length, OpenMode mode = OpenMode::Create) {
    file_.open(path, record_length, mode);
  }
  void close() { file_.close(); }
  RecordFile& file() { return file_; }
  const RecordFile& file() const { return file_; }

  // The count in the header; 0 when the file has no header yet.
  std::int64_t count() const;
  // Rewrites the first 8 characters of the header (a new header is blanks).
  void set_count(std::int64_t n);

  // Entry n (record n + 1); an entry the file does not hold is error 62.
  Record read_entry(std::int64_t n) const;
  void write_entry(std::int64_t n, const Record& rec);

 protected:
  RecordFile file_;
};

// znledger.dta.  Ledger pointers are record numbers (entry n is record n+1).
class LedgerFile : public CountedFile {
 public:
  LedgerFile() = default;
  explicit LedgerFile(const std::string& path, OpenMode mode = OpenMode::Create)
      : CountedFile(path, ledger::kRecordLength, mode) {}
  void open(const std::string& path, OpenMode mode = OpenMode::Create) {
    CountedFile::open(path, ledger::kRecordLength, mode);
  }

  // Record r; a record the file does not hold is error 62.
  Record read(std::int64_t r) const;
  void write(std::int64_t r, const Record& rec) { file_.write(r, rec); }

  // A client's records from its first entry along the next fields, and from
  // its last entry along the previous fields.  A pointer past the end of
  // the file, or a chain in a circle, is error 62.
  std::vector<std::int64_t> forward_chain(const Record& client) const;
  std::vector<std::int64_t> backward_chain(const Record& client) const;

  // Appends `entry` for `client`: it becomes entry count + 1 in record
  // count + 2, carries the client's number, is linked after the client's
  // last entry (its previous field, the old last entry's next field), and
  // the header takes the new count.  The client's last-entry field (and
  // first-entry field when it was 0) are set in `client`; the caller writes
  // the client record.  Returns the new record number.
  std::int64_t append(Record& client, Record entry);
};

// znpymt.dta.  Allocation pointers are entry numbers.
class AllocationFile : public CountedFile {
 public:
  AllocationFile() = default;
  explicit AllocationFile(const std::string& path, OpenMode mode = OpenMode::Create)
      : CountedFile(path, allocation::kRecordLength, mode) {}
  void open(const std::string& path, OpenMode mode = OpenMode::Create) {
    CountedFile::open(path, allocation::kRecordLength, mode);
  }

  // The client's entry numbers from its first receipt allocation along the
  // next fields.  Errors as for the ledger chains.
  std::vector<std::int64_t> chain(const Record& client) const;

  // Appends `entry` (with the client's number) as entry count + 1 after
  // the client's last allocation (old last entry's next field); sets the
  // client's last (and first when it was 0) allocation in `client`, stores
  // the new count; returns the entry number.
  std::int64_t append(Record& client, Record entry);
};

}  // namespace zelt::data
