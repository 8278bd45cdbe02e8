// The account files of the general-ledger product, made from a plain text
// list of accounts: for installations that use the ledger interface
// without the product itself at hand (demo offices, tests, trials).
//
// Only what the transaction code maintenance reads is written
// (datafiles/ledger_accounts.h):
//
//   k4mstr1.dta  430-byte records, account i of the list in record i:
//                bytes 8-9 the status right-aligned (" 0", "-1"), bytes
//                10-39 the description; every other byte a space.
//   k4mstr.key   block index of number keys: header bytes 0-7 the number
//                of accounts (right-aligned, the rest of the header
//                spaces), then one entry per account in ascending account
//                order: the account number (its digits as one whole
//                number) and its record number, negative for a heading,
//                total or comment account.
//
// The text list, one account per line (blank lines and lines starting
// with "#" are skipped):
//
//   ACCOUNT KIND STATUS DESCRIPTION
//
//   ACCOUNT      the account's digits, at most 15, optionally with one "."
//                where the separator is shown (1010.00 is stored as 101000)
//   KIND         P postable, H heading, T total, C comment
//   STATUS       a whole number from -9 to 99; below 0 the account is not
//                available for posting
//   DESCRIPTION  the rest of the line, at most 30 characters
//
// for example
//
//   1000 H 0 ASSETS
//   1010 P 0 Cash in bank
//   1090 P -1 Old petty cash (closed)
#pragma once

#include <string>
#include <vector>

namespace zelt::ledger {

enum class AccountKind { Postable, Heading, Total, Comment };

struct Account {
  double number = 0;  // the digits read as one whole number
  AccountKind kind = AccountKind::Postable;
  int status = 0;
  std::string description;
};

// Parses the text list.  A line that does not follow the format, or an
// account listed twice, throws std::invalid_argument naming the line
// ("line 4: ...").
std::vector<Account> parse_accounts(const std::string& text);

// Writes dir + "k4mstr.key" and dir + "k4mstr1.dta" anew (dir empty or
// ending in "/").  The accounts are kept in their order in k4mstr1.dta and
// sorted by number in the index.
void write_account_files(const std::string& dir, const std::vector<Account>& accounts);

// A small chart of accounts for demo offices: headings, totals and a
// comment, postable accounts, and two that are not available.
std::vector<Account> demo_accounts();

}  // namespace zelt::ledger
