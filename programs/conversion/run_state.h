// The state of one conversion run, held from the command line to the final
// message: the operator's answers, what the customization file says, the
// file names and the record counts of the 3.4 files.
#pragma once

#include <cstdint>
#include <string>

#include "programs/conversion/productivity.h"

namespace zelt::conv {

// The record counts read before the conversion starts (the totals of the
// conversion screen).
struct Counts {
  std::int64_t clients = 0;
  std::int64_t fees = 0;
  std::int64_t fee_descriptions = 0;
  std::int64_t costs = 0;
  std::int64_t second_descriptions = 0;
  std::int64_t ledger = 0;
  std::int64_t receipts = 0;
  std::int64_t timekeepers = 0;
  std::int64_t categories = 0;
  std::int64_t tcodes = 0;
  std::int64_t fee_archive = 0;
  std::int64_t cost_archive = 0;
};

struct RunState {
  bool archive_only = false;         // "-A" on the command line
  std::string backup_answer;         // prompt 1
  char cost_treatment = 'E';         // prompt 2: 'E' expenses, 'A' advances
  std::string begin_month = "01";    // prompt 3, two digits
  std::string current_month;         // prompt 4, two digits
  std::string current_year;          // prompt 4, two digits
  std::string today;                 // MMDDYY

  double client_number_format = 0;   // customization item 4 / 10
  int integer_digits = 0;
  int decimal_digits = 0;
  std::string data_path;             // customization item 5
  std::string archive_path;          // customization item 51
  bool ledger_interface = false;     // customization item 17 "Y"
  bool default_client_flag = false;  // customization item 22 "Y"

  Counts counts;
  // Entries ledger pass 1 writes, counted by the check of the ledger
  // chains (-1 until then).
  std::int64_t new_ledger_entries = -1;
  std::int64_t exception_count = 0;  // negative payments listed
  int stop_flag = 0;
  ProductivityTotals productivity;   // summed by the fee pass

  // A data file: the data path followed by the name.
  std::string data_file(const std::string& name) const { return data_path + name; }
  // An archive: the archive path followed by the name, the bare name in
  // the archive-only run.
  std::string archive_file(const std::string& name) const {
    return archive_only ? name : archive_path + name;
  }
  // The cost treatment as text, "E" or "A".
  std::string treatment() const { return std::string(1, cost_treatment); }
};

}  // namespace zelt::conv
