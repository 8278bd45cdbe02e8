// The common start-up block of every program: working constants derived
// from the shared state.
#pragma once

#include <string>

#include "foundation/dates.h"  // today_mmddyy() for the values the start-up fills
#include "foundation/numtext.h"
#include "foundation/shared_state.h"

namespace zelt {

struct Constants {
  int printer_capacity = 15;
  std::string ff = "\f";
  std::string bel = "\a";
  std::string menu_program = "ZESUB";
  int enter_key = 13;
  int path_field_width = 40;
  std::string station_suffix;    // "05" for station 5, "23" for 123
  std::string report_file_name;  // "REPORT" + suffix + ".TXT"
  DecodedFormat client_number;   // m.s of client_number_format
  DecodedFormat account;         // m.s of account_format
  std::string searching_message = "...SEARCHING FILE...";
  std::string printing_message = "...READY TO PRINT...";
};

// Station suffix: the digits of |station| with "0" in front, last two kept.
std::string station_suffix(int station);

// Steps 1-6 of the start-up block (the trap is installed by program_main).
Constants run_startup_block(const SharedState& s);

// The constants of the running program (set by program_main).
Constants& constants();

}  // namespace zelt
