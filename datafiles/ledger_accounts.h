// The account files of the general-ledger product: their layout (written by
// the platform's zeaccounts) and the look-up and browse that the transaction
// code maintenance runs while a code's debit and credit accounts are typed.
//
// Two files in ledger_path, read only here:
//
//   k4mstr.key   block index (datafiles/keyindex.h) of number keys: the
//                account number (its digits read as one whole number, as
//                the code record keeps it) and the record number in
//                k4mstr1.dta; a negative record number marks a heading,
//                total or comment account (its absolute value is the
//                record).  Header bytes 0-7: the number of entries N.
//   k4mstr1.dta  430-byte account records, of which this system reads
//                   8  2  account status, decimal text; below 0 = the
//                         account is not available
//                  10 30  account description
//                and leaves every other byte to the ledger product.
//
// The browse keeps a position c in the index (0 at the start of the job):
// a look-up (of any value, 0 too) leaves it at the last entry the
// bisection examined, a step moves it one entry at a time past
// heading/total/comment accounts and accounts that are not available.
#pragma once

#include <cstdint>
#include <string>

#include "datafiles/keyindex.h"
#include "foundation/record.h"
#include "foundation/record_file.h"

namespace zelt::data {

namespace ledger_account {
inline constexpr const char* kKeyFileName = "k4mstr.key";
inline constexpr const char* kFileName = "k4mstr1.dta";
inline constexpr int kRecordLength = 430;
inline constexpr Field kStatus{8, 2, Kind::NumText};
inline constexpr Field kDescription{10, 30, Kind::Left};
}  // namespace ledger_account

enum class AccountFind {
  Blank,     // 0 or less and no step: no account, accepted
  NotFound,  // not in the index, not available, or no further entry
  Heading,   // a heading, total or comment account
  Found,
};

struct AccountResult {
  AccountFind find = AccountFind::Blank;
  double account = 0;       // Found: the account number of the entry
  std::string description;  // Found: 30 characters
  bool accepted() const { return find == AccountFind::Blank || find == AccountFind::Found; }
  // The 30 characters shown beside the message position: blanks, "NOT ON
  // FILE", "HEADING/TOTAL/COMMENT ACCOUNT" or the description.
  std::string message() const;
};

class LedgerAccounts {
 public:
  // Opens both files (each must exist: error 53 naming it) and reads N.
  void open(const std::string& key_path, const std::string& data_path);
  void close();
  bool is_open() const { return index_.is_open(); }
  std::int64_t count() const { return count_; }
  std::int64_t position() const { return position_; }

  // The account a typed into a field.
  AccountResult look_up(double a);
  // F4 (forward) or F3 (back) from the current position.
  AccountResult step(bool forward);

 private:
  // Record r of k4mstr1.dta; a record the file does not hold is error 62.
  Record read_account(double r) const;

  BlockIndex index_;
  RecordFile data_;
  std::int64_t count_ = 0;
  std::int64_t position_ = 0;
};

}  // namespace zelt::data
