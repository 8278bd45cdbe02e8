// The frame of every program the menu starts.
//
//   int main(int argc, char** argv) {
//     return zelt::program_main(argc, argv, kInfo, run_job);
//   }
//
// program_main answers --help and --version (exit 0) and refuses other
// arguments (exit 2), unless the program takes arguments of its own (the
// conversion's "-A"): then they are kept for its job, which judges them
// (program_arguments()).  It reads the shared state (a missing state file: a
// message naming it on standard error, exit 1); runs the start-up block;
// opens the screen (ncursesw on a terminal, headless otherwise); installs
// the error trap; and runs the job.  The job ends by starting the next
// program (return_to_menu()); an Error that reaches program_main goes to the
// general error screen and then to the menu.
#pragma once

#include <string>
#include <vector>

#include "foundation/error_table.h"

namespace zelt {

struct ProgramInfo {
  std::string name;         // lower case executable name, e.g. "zeselect"
  std::string description;  // one line: what it is
  std::string usage;        // how it is started, the environment it reads
  bool needs_state = true;  // false for zelt3, which starts from the empty state
  bool install_trap = true; // false for zelt3 and zeconv35
  bool takes_arguments = false;  // true for zeconv35
  // The program's places (its places.h), for the words of an error on
  // standard error; null: the foundation's only.
  const PlaceTable* places = nullptr;
};

int program_main(int argc, char** argv, const ProgramInfo& info, void (*job)());

// The command-line arguments after the program name, for a program that
// takes arguments; empty otherwise.
const std::vector<std::string>& program_arguments();

// Common text of --version.
std::string version_text(const std::string& program);

}  // namespace zelt
