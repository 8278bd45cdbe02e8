/*
 * Finds general ledger accounts by number through a key index and reads their descriptions from
 * the account file. look_up() searches for a typed number and leaves position_ where the search
 * ended, and step() moves on from there, so the two share one browse position. open() must run
 * first, as it also takes the entry count that bounds the browse.
 */
#include "programs/maintenance/glaccount.h"

#include <cmath>

#include "foundation/error.h"

namespace zelt::edetc {

// Each text is 30 characters long, for example 11 for NOT ON FILE plus 19 blanks, so a message
// covers a longer one shown before it at the same place.
std::string AccountResult::message() const {
  switch (find) {
    case AccountFind::Blank: return std::string(30, ' ');
    case AccountFind::NotFound: return "NOT ON FILE" + std::string(19, ' ');
    case AccountFind::Heading: return "HEADING/TOTAL/COMMENT ACCOUNT ";
    case AccountFind::Found: break;
  }
  std::string d = description;
  d.resize(30, ' ');
  return d;
}

void Accounts::open(const std::string& key_path, const std::string& data_path) {
  index_.open(key_path, data::KeyKind::Number, OpenMode::ReadOnly);
  data_.open(data_path, account_file::kRecordLength, OpenMode::ReadOnly);
  count_ = index_.entry_count();
  position_ = 0;
}

void Accounts::close() {
  index_.close();
  data_.close();
}

Record Accounts::read_account(double r) const {
  const auto n = static_cast<std::int64_t>(std::floor(r));
  if (n < 1 || n > data_.count()) fail(62, data_.path());
  return data_.read(n);
}

AccountResult Accounts::look_up(double a) {
  AccountResult res;
  // Every typed value is searched for, 0 too: the browse goes on from
  // where the search ended.  0 or less then means no account.
  const data::BlockSearch s = index_.search(a);
  position_ = s.position;
  if (a <= 0) return res;
  if (!s.found) {
    res.find = AccountFind::NotFound;
    return res;
  }
  // The sign is tested before the record is read, because read_account() takes only numbers from 1
  // to the file's record count.
  if (s.entry.record < 0) {
    res.find = AccountFind::Heading;
    return res;
  }
  const Record acc = read_account(s.entry.record);
  if (acc.number(account_file::kStatus) < 0) {
    res.find = AccountFind::NotFound;
    return res;
  }
  res.find = AccountFind::Found;
  res.account = s.entry.key.number;
  res.description = acc.raw(account_file::kDescription);
  return res;
}

AccountResult Accounts::step(bool forward) {
  AccountResult res;
  for (;;) {
    // Moving comes before reading, so the account found last is not returned again. Entries passed
    // over keep the loop going in the same direction until an account is found or the position
    // leaves the index.
    position_ = forward ? data::step_forward(position_, count_) : data::step_back(position_);
    if (!data::holds_entry(position_, count_)) {
      res.find = AccountFind::NotFound;
      return res;
    }
    const data::BlockEntry e = index_.fetch(position_);
    if (e.record < 0) continue;  // heading, total or comment account
    const Record acc = read_account(e.record);
    if (acc.number(account_file::kStatus) < 0) continue;  // not available
    res.find = AccountFind::Found;
    res.account = e.key.number;
    res.description = acc.raw(account_file::kDescription);
    return res;
  }
}

}  // namespace zelt::edetc
