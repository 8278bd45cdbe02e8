/*
 * Turns a plain text list into accounts and writes them as a data file and its key index.
 * parse_accounts() checks each line through the small helpers, which all fail by way of
 * bad_line(), so a list is accepted whole or not at all. write_account_files() checks nothing
 * itself and relies on valid, distinct accounts. An account's position in the list becomes its
 * record number, which ties the two files together, and the sign of that number in the index tells
 * postable accounts from the rest.
 */
#include "platform/ledger/accounts.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "datafiles/keyindex.h"
#include "datafiles/ledger_accounts.h"
#include "foundation/record.h"
#include "foundation/record_file.h"

namespace zelt::ledger {
namespace {

namespace af = data::ledger_account;

[[noreturn]] void bad_line(int line, const std::string& why) {
  throw std::invalid_argument("line " + std::to_string(line) + ": " + why);
}

bool all_digits(const std::string& s) {
  // The test for empty matters because all_of() is true for no characters; without it a lone "."
  // would pass as a number.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Only the first dot is dropped, so a second one, like a sign, fails the digit test. "1010.00"
// becomes "101000" and then 101000. Whole numbers of 15 digits are held exactly by a double, which
// keeps the later comparison and sorting exact.
double account_number(const std::string& text, int line) {
  std::string digits = text;
  const std::size_t dot = digits.find('.');
  if (dot != std::string::npos) digits.erase(dot, 1);
  if (!all_digits(digits) || digits.size() > 15)
    bad_line(line, "the account \"" + text + "\" is not up to 15 digits with at most one \".\"");
  const double n = std::strtod(digits.c_str(), nullptr);
  if (n <= 0) bad_line(line, "the account number 0 means no account");
  return n;
}

AccountKind kind_of(const std::string& text, int line) {
  if (text == "P") return AccountKind::Postable;
  if (text == "H") return AccountKind::Heading;
  if (text == "T") return AccountKind::Total;
  if (text == "C") return AccountKind::Comment;
  // Ends the function without a return value, which is sound because bad_line() always throws.
  // Lower-case letters end here too.
  bad_line(line, "the kind \"" + text + "\" is not P, H, T or C");
}

int status_of(const std::string& text, int line) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::string digits = negative ? text.substr(1) : text;
  // Sign and digits together may take two characters: "99" and "-9" pass, "-10" and "100" do not,
  // and a lone "-" fails for lack of digits.
  if (!all_digits(digits) || digits.size() > 2 || (negative && digits.size() > 1))
    bad_line(line, "the status \"" + text + "\" is not a whole number from -9 to 99");
  return std::atoi(text.c_str());
}

Account account(int number, AccountKind kind, int status, const char* description) {
  return Account{static_cast<double>(number), kind, status, description};
}

}  // namespace

std::vector<Account> parse_accounts(const std::string& text) {
  std::vector<Account> out;
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    ++line;
    // A list with CR LF line ends keeps the CR after getline(), and the trimming below removes
    // only blanks and tabs, so it would end up in the description.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::istringstream fields(raw);
    std::string number, kind, status;
    // Extraction skips leading blanks, so an indented "#" also marks a comment. The line is
    // already counted, which keeps the numbers in messages true to the list.
    if (!(fields >> number) || number[0] == '#') continue;
    if (!(fields >> kind >> status)) bad_line(line, "expected ACCOUNT KIND STATUS DESCRIPTION");
    std::string description;
    std::getline(fields, description);
    // With nothing but blanks left, the search finds no position and the erase empties the string,
    // so a missing description is accepted as empty.
    description.erase(0, description.find_first_not_of(" \t"));
    description.erase(description.find_last_not_of(" \t") + 1);
    if (description.size() > static_cast<std::size_t>(af::kDescription.width))
      bad_line(line, "the description is longer than 30 characters");
    Account a{account_number(number, line), kind_of(kind, line), status_of(status, line), description};
    // Compares numbers, not spellings: "1010.00" and "101000" are the same account. The message
    // names the later of the two lines.
    for (const Account& b : out)
      if (b.number == a.number) bad_line(line, "the account " + number + " is listed twice");
    out.push_back(a);
  }
  return out;
}

void write_account_files(const std::string& dir, const std::vector<Account>& accounts) {
  const std::string key_path = dir + af::kKeyFileName;
  const std::string data_path = dir + af::kFileName;
  // Both old files go before anything is written, so no record or key of a longer earlier list can
  // remain.
  for (const std::string& p : {key_path, data_path})
    if (file_exists(p)) remove_file(p);

  RecordFile data(data_path, af::kRecordLength);
  std::vector<data::BlockEntry> entries;
  double r = 0;
  for (const Account& a : accounts) {
    Record rec(static_cast<std::size_t>(af::kRecordLength));
    rec.set_text(af::kStatus, std::to_string(a.status));
    rec.set_text(af::kDescription, a.description);
    data.write(static_cast<std::int64_t>(++r), rec);
    // Records count from 1, so every number can carry a sign. In the demo list the heading 1000
    // gets -1 and the postable 1010 gets 2.
    entries.push_back({data::BlockKey::of(a.number), a.kind == AccountKind::Postable ? r : -r});
  }
  // Only the index entries are sorted; the records stay in list order, and each entry still points
  // to its own through the record number.
  std::sort(entries.begin(), entries.end(), [](const data::BlockEntry& x, const data::BlockEntry& y) {
    return x.key.number < y.key.number;
  });
  data::BlockIndex index(key_path, data::KeyKind::Number);
  index.write_header(Record(static_cast<std::size_t>(data::BlockIndex::kRecordLength)));
  index.rewrite(entries);
}

std::vector<Account> demo_accounts() {
  using K = AccountKind;
  // These do not pass through parse_accounts(), so a change here must itself keep numbers distinct
  // and descriptions within 30 characters; the text of 4001 is exactly 30.
  return {
      account(1000, K::Heading, 0, "ASSETS"),
      account(1010, K::Postable, 0, "Cash in bank - operating"),
      account(1020, K::Postable, 0, "Cash in bank - trust"),
      account(1090, K::Postable, -1, "Petty cash (closed)"),
      account(1200, K::Postable, 0, "Client advances receivable"),
      account(1210, K::Postable, 0, "Unbilled costs"),
      account(1299, K::Total, 0, "TOTAL ASSETS"),
      account(4000, K::Heading, 0, "INCOME"),
      account(4001, K::Comment, 0, "Fees are posted by the billing"),
      account(4010, K::Postable, 0, "Fee income"),
      account(4020, K::Postable, 0, "Cost recoveries"),
      account(4030, K::Postable, 0, "Finance charges"),
      account(4099, K::Total, 0, "TOTAL INCOME"),
      account(6000, K::Heading, 0, "EXPENSES"),
      account(6010, K::Postable, 0, "Filing fees"),
      account(6020, K::Postable, 0, "Courier and postage"),
      account(6030, K::Postable, 0, "Photocopies"),
      account(6040, K::Postable, -1, "Telex (closed)"),
      account(6099, K::Total, 0, "TOTAL EXPENSES"),
  };
}

}  // namespace zelt::ledger
