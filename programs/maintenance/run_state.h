// The state of one run of the maintenance program zeedetc and its jobs.
//
// The program runs one job per start: start_up() prepares the files (the
// form table, the system log, the extension of the master files, the level
// file), then dispatch() runs the job of the selection number from the
// selection table (kSelections; any number outside it runs selection 1).
// Every job ends by returning to the menu.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/editor.h"
#include "foundation/record.h"
#include "foundation/record_file.h"

namespace zelt::edetc {

struct RunState {
  // Data file names (data_path + name), the customization file (current
  // directory) and the ledger product's account files (ledger_path + name).
  std::string code_file, code_key_file;
  std::string timekeeper_file, timekeeper_prod_file, timekeeper_key_file;
  std::string category_file, category_prod_file, level_file;
  std::string client_file, client_key_file, fee_file, cost_file;
  std::string custom_file;
  std::string account_key_file, account_file;

  // From system log record 1: current month C and year Y (MM/YY), and with
  // begin_month B the start of the reporting year.
  int current_month = 0;
  int current_year = 0;
  int adjusted_month = 0;  // C, plus 12 when B > C
  int start_year = 0;      // Y, minus 1 when B > C (-1 becomes 99)

  // Configured maxima from system log record 4.
  int timekeeper_max = 0;
  int category_max = 0;
  int code_max = 0;
};

RunState& run_state();

// Builds the file names and the start of the reporting year from the
// shared state and system log record 1 (used by start_up, and by tests).
void prepare_names();
void set_reporting_year(const std::string& month_year, int begin_month);
// The start of the reporting year again, for a new beginning month.
void set_reporting_start(int begin_month);

// Steps of the program's start-up after the common start-up block.
void start_up();
// The jobs by selection number.
struct Selection {
  int number;
  const char* job;  // what the job does, for the program's help text
  void (*run)();
};
extern const Selection kSelections[7];

// "1 timekeepers, 2 transaction codes, ...": the selection table as text.
std::string selection_list();

// Runs the job of `selection` (selection 1 for a number outside the table).
void dispatch(int selection);
// start_up() then dispatch(state().selection): the job of program_main.
void run_program();

// Opens a record file that must hold at least `count` records: a missing
// file is error 53, a shorter one error 62 (both name the file).  With
// count 0 a missing file is created.
RecordFile open_counted(const std::string& path, int record_length, std::int64_t count);


}  // namespace zelt::edetc
