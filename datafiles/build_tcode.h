// Builders of transaction code files for the tests and the set-up tool:
// codes of every type, with blank and shared alpha codes and description
// chains of one to eleven lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/tcode.h"

namespace zelt::data::build {

struct CodeSpec {
  int number = 1;
  char type = '0';
  std::string alpha = "   ";
  std::vector<std::string> lines;  // description lines 1 to 11
  double rate = 0;                 // thousandths
  double amount = 0;               // cents
  char sales_tax = 'N';
  char cls = 'F';
  char bill_code = '0';
  double debit_account = 0;
  double credit_account = 0;
  double billable_month = 0, billable_year = 0, non_billable_month = 0, non_billable_year = 0;
};

// The code record of a fixture code, line 1 and the line-2 pointer not yet set.
Record code_record(const CodeSpec& spec);

// The codes of a demo office: every type, every bill code, expense,
// advance and fee classes, two codes without an alpha code, descriptions
// of one, two, three and eleven lines.
std::vector<CodeSpec> demo_codes();

// Writes new zntcode.dta and zntcdesc.dta in data_path: free records 1 to
// `count`, then each code with its description, as maintenance writes
// them.  Returns the header count of the description file.
std::int64_t write_codes(const std::string& data_path, const std::vector<CodeSpec>& codes, std::int64_t count);

}  // namespace zelt::data::build
