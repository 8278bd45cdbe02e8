// zelt3: the start of a run.  It checks that the terminal can show the
// 80 x 25 screen, writes a fresh, empty shared state and starts the main
// menu, which fills the state and starts the other programs.
//
// The printers need no preparation here: the output layer never breaks
// lines, so a report line reaches the printer device exactly as long as the
// program wrote it.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "foundation/error.h"
#include "foundation/program.h"
#include "foundation/screen.h"
#include "foundation/shared_state.h"

namespace {

const zelt::ProgramInfo kInfo{
    "zelt3",
    "starts a run of ZELT: writes a fresh shared state and starts the main menu zesub",
    "Usage: zelt3 [--help | --version]\n"
    "Run it in the program directory (the one holding zecustom.dta).\n"
    "Environment: ZELT_STATE (shared state file, default zestate.dta),\n"
    "ZELT_BIN (folder of the programs, default the folder of zelt3),\n"
    "ZELT_STATION (work station number, default 1), ZELT_TODAY (MMDDYY),\n"
    "ZELT_LPT1..ZELT_LPT3 (printer devices), ZELT_SCREEN (headless snapshots).\n"
    "On a terminal the window must have at least 80 columns and 25 rows;\n"
    "with standard input not a terminal the programs run headless on a key script.",
    /*needs_state=*/false,
    /*install_trap=*/false,
};

// On a terminal, the window must hold the whole screen.  Headless runs have
// no window to check.
bool terminal_fits() {
  if (!isatty(STDIN_FILENO)) return true;
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 && ioctl(STDIN_FILENO, TIOCGWINSZ, &ws) != 0)
    return true;  // size unknown: let the screen open and try
  if (ws.ws_col == 0 && ws.ws_row == 0) return true;
  if (ws.ws_col >= zelt::term::kCols && ws.ws_row >= zelt::term::kRows) return true;
  std::fprintf(stderr,
               "zelt3: the terminal window is %d columns by %d rows; ZELT needs at least "
               "%d columns and %d rows.\nEnlarge the window and start zelt3 again.\n",
               ws.ws_col, ws.ws_row, zelt::term::kCols, zelt::term::kRows);
  return false;
}

// The state is empty here (program_main starts zelt3 without reading one);
// start_program writes it over whatever state file an earlier run left.
// A state file that cannot be written is named with what to do about it;
// a missing menu program goes on to the general message with its path.
void start_run() {
  try {
    zelt::start_program("ZESUB");
  } catch (const zelt::Error& e) {
    if (e.detail() != zelt::state_file_path()) throw;
    throw std::runtime_error("the shared state file " + e.detail() + " cannot be written (" +
                             e.what() + ").\nStart zelt3 in a directory it may write to, or "
                             "set ZELT_STATE to a file in one.");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1 && !terminal_fits()) return 1;
  return zelt::program_main(argc, argv, kInfo, start_run);
}
