// zeconv35 from start to end: the open-files test, the command line, the
// introductory screen and its prompts, the checks, the marking of the data,
// the passes, the removal of the old program files, the negative payment
// list and the final message.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "programs/conversion/run_state.h"

namespace zelt::conv {

// The job of program_main.  An Error shows the error screen and ends the
// program (status 1); a bad command line ends it with status 2.
void run_program();

// The command line: true for the archive-only run ("-A" in any case);
// empty for the full run; anything else is a usage error (returns false in
// `ok`).
bool archive_only_argument(const std::vector<std::string>& args, bool& ok);
inline constexpr const char* kUsage = "USAGE: ZECONV35 <ENTER> or ZECONV35 -A <ENTER>";

// Step 2: opens hvn01.$$$ .. hvn15.$$$ at once in the current directory;
// true when all 15 could be opened (they are then closed and deleted).
// A failure for want of file handles or of access sets run.stop_flag.
bool open_files_test(RunState& run);

// The introductory screen of both runs: title box, the two lines at row 4,
// "WARNING" blinking at row 7 followed by `warning`, `first_indented` and
// the two lines on restoring the files at column 11, "NOTE:" and the bell.
void draw_introduction_screen(std::string_view line4, std::string_view line5, std::string_view warning,
                              std::string_view first_indented);

// Steps 4-5: the introductory screen and the prompts; false when the run
// ends there (escape, or "N" at prompt 1).
bool introduction(RunState& run);

// Step 16.
void remove_old_programs(const RunState& run);

}  // namespace zelt::conv
