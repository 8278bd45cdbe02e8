// Builds version 3.4 transaction, master, archive and configuration records
// and files (layouts in v34_transactions.h), for the conversion's tests and
// the 3.4 installation generator.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/record.h"

namespace zelt::data::build34 {

struct Fee {
  double client_number = 1;
  std::string timekeeper = "01";  // two characters: "07", " 7"
  std::string date = "010195";    // MMDDYY
  std::string bill_code = "0";
  std::string rate_level = "1";
  std::string code = "001";
  std::string type = "0";
  double hours = 100;   // hundredths
  double amount = 0;    // cents
  std::string status = " ";
  std::string sales_tax = "N";
  double rate = 10000;  // cents per hour
  std::string category = "  1";
  double next = 0;
  double first_description = 0;
  double client_record = 0;
};
Record make_fee(const Fee& f);

struct Cost {
  double client_number = 1;
  std::string date = "010195";
  std::string cost_code1 = "0";
  std::string cost_code2 = "0";
  std::string code = "001";
  std::string type = "0";  // "1" to "3" payments
  double amount = 0;       // cents
  std::string status = " ";
  std::string text;        // 22 characters
};
Record make_cost(const Cost& c);

// A transaction code: `rest` fills offsets 4-79 (description, rates, month
// totals) and is blank when empty.
struct Tcode {
  std::string type = "0";
  std::string alpha = "FEE";
  double billable_year = 0;
  double non_billable_year = 0;
  std::string rest;
};
Record make_tcode(const Tcode& t);

// Timekeepers and categories with their 24 figures (figure i at index i - 1).
struct Master {
  std::string text;  // timekeeper: name (20), initials (3), six rates (36); category: description
  std::array<double, 24> figures{};
};
Record make_timekeeper(const Master& m);
Record make_category(const Master& m);

// A receipt allocation (entry n is record n + 1 of znpymt.dta).
struct Allocation {
  double client_number = 1;
  std::string code = "00";
  std::string text;  // offsets 10-73
  double amount = 0;
  double next = 0;
};
Record make_allocation(const Allocation& a);

// Writes records 1, 2, ... of a new file.
void write_records(const std::string& path, int length, const std::vector<Record>& records);
// Writes a file whose record 1 holds the count of the records after it in
// its first 8 characters (archives, receipt allocations, client rates).
void write_counted(const std::string& path, int length, const std::vector<Record>& records);

// A 72-character archive data record from its parts ("D" first marks it
// deleted when the caller puts it in the client number).
std::string fee_archive_record(const std::string& client, const std::string& timekeeper,
                               const std::string& text1, const std::string& codes,
                               const std::string& text2, const std::string& end = "\r\n");
std::string cost_archive_record(const std::string& client, const std::string& archive_code,
                                const std::string& text1, const std::string& codes,
                                const std::string& text2, const std::string& rest = "",
                                const std::string& end = "\r\n");

// The terminal file: header with the count, then the terminals.
struct Terminal {
  std::string text1;
  std::string field;  // 25 characters
  std::string text2;
};
void write_terminals(const std::string& path, const std::vector<Terminal>& terminals);

// The 66 statement texts (text and its length).
void write_statement_texts(const std::string& path, const std::vector<std::string>& texts);

// A client rate record of 12 entries (timekeeper text, rate).
struct ClientRate {
  double client_number = 1;
  std::vector<std::pair<std::string, double>> entries;
};
Record make_client_rate(const ClientRate& r);

// The items of a 3.4 customization file, comma separated over a few
// lines; items holding a comma are quoted.
void write_customization(const std::string& path, const std::vector<std::string>& items);

}  // namespace zelt::data::build34
