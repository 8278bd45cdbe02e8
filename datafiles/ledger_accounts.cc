/*
 * Checks a typed account number and browses the usable accounts, using a key index whose entries
 * point to records in a data file. A look-up and a step share position_: the look-up leaves it
 * where its search ended and the step moves on from there. Both test for a negative record number
 * before they read the data file, and both pass over accounts with a negative status.
 */
#include "datafiles/ledger_accounts.h"

#include <cmath>

#include "foundation/error.h"

namespace zelt::data {

std::string AccountResult::message() const {
  switch (find) {
    case AccountFind::Blank: return std::string(30, ' ');
    case AccountFind::NotFound: return "NOT ON FILE" + std::string(19, ' ');
    case AccountFind::Heading: return "HEADING/TOTAL/COMMENT ACCOUNT ";
    case AccountFind::Found: break;
  }
  std::string d = description;
  // Pads or cuts to 30 characters, the width of the other messages.
  d.resize(30, ' ');
  return d;
}

void LedgerAccounts::open(const std::string& key_path, const std::string& data_path) {
  index_.open(key_path, KeyKind::Number, OpenMode::ReadOnly);
  data_.open(data_path, ledger_account::kRecordLength, OpenMode::ReadOnly);
  count_ = index_.entry_count();
  position_ = 0;
}

void LedgerAccounts::close() {
  index_.close();
  data_.close();
}

Record LedgerAccounts::read_account(double r) const {
  // A fraction is dropped, so 2.7 reads record 2, while 0.5 becomes 0 and fails.
  const auto n = static_cast<std::int64_t>(std::floor(r));
  if (n < 1 || n > data_.count()) fail(62, data_.path());
  return data_.read(n);
}

AccountResult LedgerAccounts::look_up(double a) {
  AccountResult res;
  // Every typed value is searched for, 0 too: the browse goes on from
  // where the search ended.  0 or less then means no account.
  const BlockSearch s = index_.search(a);
  position_ = s.position;
  if (a <= 0) return res;
  if (!s.found) {
    res.find = AccountFind::NotFound;
    return res;
  }
  // Tested before the read, because read_account fails on a negative number.
  if (s.entry.record < 0) {
    res.find = AccountFind::Heading;
    return res;
  }
  const Record acc = read_account(s.entry.record);
  if (acc.number(ledger_account::kStatus) < 0) {
    res.find = AccountFind::NotFound;
    return res;
  }
  res.find = AccountFind::Found;
  res.account = s.entry.key.number;
  res.description = acc.raw(ledger_account::kDescription);
  return res;
}

AccountResult LedgerAccounts::step(bool forward) {
  AccountResult res;
  for (;;) {
    position_ = forward ? step_forward(position_, count_) : step_back(position_);
    // At either end position_ stays on the place without an entry, and the next step starts from
    // there.
    if (!holds_entry(position_, count_)) {
      res.find = AccountFind::NotFound;
      return res;
    }
    const BlockEntry e = index_.fetch(position_);
    if (e.record < 0) continue;  // heading, total or comment account
    const Record acc = read_account(e.record);
    if (acc.number(ledger_account::kStatus) < 0) continue;  // not available
    res.find = AccountFind::Found;
    res.account = e.key.number;
    res.description = acc.raw(ledger_account::kDescription);
    return res;
  }
}

}  // namespace zelt::data
