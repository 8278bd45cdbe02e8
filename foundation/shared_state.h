// The shared state: the one record that travels from program to program.
//
// Carried in a text file (path ZELT_STATE, default "zestate.dta" in the
// current directory) as one name=value line per field, the fields in their
// fixed order.  Lines a program does not know (fields of other programs,
// malformed lines) are kept unchanged, after the known fields, in the order
// they were read.  Values are written as they are except that "%", CR, LF
// and other control characters are written as %XX (two hex digits), so that
// printer control texts survive the trip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zelt {

struct SharedState {
  std::int16_t station_number = 0;
  std::string network_type;
  std::int16_t selection = 0;
  std::string today;
  std::string highlight_colour;
  std::string normal_colour;
  std::string background_colour;
  std::int16_t back_key = 0;
  std::int16_t forward_key = 0;
  std::int16_t insert_key = 0;
  std::int16_t escape_key = 0;
  std::int16_t conversion_flag = 0;
  std::int16_t begin_month = 0;
  std::string data_path;
  std::string client_term;
  float client_number_format = 0;
  std::string timekeeper_term;
  std::int16_t timekeeper_count = 0;
  std::int16_t code_count = 0;
  std::int16_t category_count = 0;
  std::string category_productivity;
  std::string code_productivity;
  std::string ledger_interface;
  std::string ledger_path;
  float account_format = 0;
  std::string client_setting_flag;
  std::string sales_tax;
  std::string archive_path;
  std::string client_defaults;
  std::int16_t report_printer = 0;
  std::string printer_device;
  std::string network_printing;
  std::int16_t top_margin = 0;
  std::string printer_control;
  std::string printer_setup;
  std::int16_t left_margin = 0;
  std::int16_t statement_printer = 0;

  // Lines of the state file that are not fields of this record.
  std::vector<std::string> other_lines;

  std::string serialize() const;
  static SharedState parse(const std::string& text);

  // Reads the state file; a missing or unreadable file is an Error (53 / 70)
  // naming the file.
  static SharedState load(const std::string& path);
  // Writes the state file through a temporary file and a rename.
  void save(const std::string& path) const;
};

// ZELT_STATE, or "zestate.dta" in the current directory.
std::string state_file_path();

// The running program's shared state.
SharedState& state();

// Start program P with the shared state: writes the state file, hands the
// screen over (a snapshot when headless, the terminal left clean otherwise)
// and replaces the running program by P, found beside the running
// executable or in ZELT_BIN.  Does not return; a program that cannot be
// started is an Error (53).
[[noreturn]] void start_program(const std::string& name);

// The folder the programs are started from: ZELT_BIN, else the folder of
// the running executable.
std::string program_folder();

}  // namespace zelt
