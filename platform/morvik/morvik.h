// The case-management side of the exchange with MORVIK, as our own
// command zemorvik: it writes what MORVIK would write into an office's
// exchange files (time transactions with their description lines, and
// client/case changes) from plain input lines, and lists the transfer file
// the billing side writes for MORVIK.
//
// Input lines: comma-separated values (a value in double quotes may hold
// commas; "" in it is one quote), or, when the line holds a tab, values
// separated by tabs taken as they stand.  Blank lines and lines whose
// first non-blank character is "#" are skipped.
//
// Time transaction line:
//   CLIENT,TIMEKEEPER,DATE,CODE,HOURS,AMOUNT,RATE,CATEGORY[,LINE...]
//     CLIENT      client number as the office writes it ("1007.01")
//     TIMEKEEPER  1-99 written as two text digits, or "i" and a number
//                 (i7, i300) written as the 16-bit integer form
//     DATE        MMDDYY or MM/DD/YY
//     CODE        B/L/T ("2/1/5": bill code, rate level, code) or the value
//     HOURS       hours with up to two decimals ("1.5")
//     AMOUNT      amount in dollars and cents; empty or 0: the merge
//                 computes it
//     RATE        dollars per hour; empty or 0: the merge determines it
//     CATEGORY    category number; empty or 0: the client's
//     LINE...     description lines; a line longer than 50 characters
//                 goes on over the following lines
//
// Client/case line:
//   ACTION,CLIENT,NAME,CASE,ADDRESS1,ADDRESS2,ADDRESS3,CITY,STATE,ZIP,
//   PRIMARY,SECONDARY,ORIGINATING,CATEGORY,REFERENCE,REFERENCE2,
//   NOTE1,NOTE2,NOTE3,DATE
//     ACTION      A add or C change
//     DATE        MMDDYY, MM/DD/YY or MM/DD/YYYY; empty: none (00000000)
//   Missing values at the end are empty; a value longer than its field is
//   refused.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/exchange.h"
#include "foundation/record.h"

namespace zelt::morvik {

// A bad input line: the message names the value and why.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The values of one input line (see above); none for a skipped line.
std::vector<std::string> split_line(std::string_view line);
bool skipped(std::string_view line);

// A client number text as the office writes it ("1007.01", "1234") as the
// whole number the files hold with `decimals` places shifted in (100701).
// Only digits and at most one "." with at most `decimals` digits after it.
double client_number(std::string_view text, int decimals);

// One time transaction line.
data::TimeEntry time_entry(const std::vector<std::string>& values, int decimals);

// One client/case line for mvk_zelt.dta.
Record client_case_line(const std::vector<std::string>& values, int decimals);

// Every non-skipped line of `text` through `parse`; errors name the line.
template <class Parse>
auto parse_lines(std::string_view text, Parse&& parse) -> std::vector<decltype(parse(std::vector<std::string>{}))> {
  std::vector<decltype(parse(std::vector<std::string>{}))> out;
  std::size_t start = 0;
  int number = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number;
    if (!skipped(line)) {
      try {
        out.push_back(parse(split_line(line)));
      } catch (const InputError& e) {
        throw InputError("line " + std::to_string(number) + ": " + e.what());
      }
    }
    start = end + 1;
  }
  return out;
}

// The lines of a transfer file as a table: a heading and one row a line
// (action, client number text, name, case, city, timekeepers, category,
// date added), then the number of lines.  A short last line is listed as
// damaged.
std::string transfer_table(const data::ClientCaseLines& lines);

// The office's data path (relative paths count from `office`) and client
// number decimals, from its customization file.
struct Office {
  std::string data_path;  // with a trailing "/"
  int decimals = 0;
};
Office read_office(const std::string& office);

// Input for the demo office: time transactions and client/case changes
// made from its own clients, timekeepers and codes, with a few lines the
// merges will refuse so that the reject and verification lists show.
std::string demo_time_input(const std::string& data_path, int decimals);
std::string demo_client_input(const std::string& data_path, int decimals);

}  // namespace zelt::morvik
