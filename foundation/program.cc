// The frame of every program: command line, shared state, start-up block,
// screen, trap, job.
//
// A program with the trap (the ones the menu starts) ends its job by going
// back to the menu: a job that returns is followed by return_to_menu(), an
// Error that leaves the job shows the general error screen and then goes to
// the menu.  A program without the trap (zelt3, zeconv35) ends when its job
// returns (status 0) or with the error on standard error (status 1).
#include "foundation/program.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>

#include "foundation/editor.h"
#include "foundation/error.h"
#include "foundation/error_table.h"
#include "foundation/report_settings.h"
#include "foundation/screen.h"
#include "foundation/shared_state.h"
#include "foundation/startup.h"
#include "foundation/trap.h"

namespace zelt {
namespace {

constexpr const char* kVersion = "3.5.0";


void print_help(const ProgramInfo& info) {
  std::printf("%s - %s\n\n%s\n\n", info.name.c_str(), info.description.c_str(),
              info.usage.c_str());
  std::printf("Options:\n  --help     show this text and exit\n"
              "  --version  show the version and exit\n");
}

// Ends a program that has no trap: the screen is handed over (a last
// snapshot when headless) and the status returned.
int end_without_trap(int status) {
  if (term::has_screen()) term::screen().hand_over();
  return status;
}

std::vector<std::string>& arguments() {
  static std::vector<std::string> args;
  return args;
}

}  // namespace

const std::vector<std::string>& program_arguments() { return arguments(); }

std::string version_text(const std::string& program) {
  return program + " (ZELT for Linux) " + kVersion;
}

int program_main(int argc, char** argv, const ProgramInfo& info, void (*job)()) {
  if (argc > 1) {
    std::string arg = argv[1];
    if (argc == 2 && arg == "--help") {
      print_help(info);
      return 0;
    }
    if (argc == 2 && arg == "--version") {
      std::printf("%s\n", version_text(info.name).c_str());
      return 0;
    }
    if (!info.takes_arguments) {
      std::fprintf(stderr, "usage: %s [--help | --version]\n", info.name.c_str());
      return 2;
    }
  }
  arguments().assign(argv + std::min(argc, 1), argv + std::max(argc, 1));

  if (info.needs_state) {
    std::string path = state_file_path();
    try {
      state() = SharedState::load(path);
    } catch (const Error& e) {
      std::fprintf(stderr,
                   "%s: the shared state file %s cannot be read (%s).\n"
                   "Start the system with zelt3, which starts the menu and the programs.\n",
                   info.name.c_str(), path.c_str(), e.what());
      return 1;
    }
  } else {
    state() = SharedState{};
  }

  set_place(places::kProgramStart);
  const SharedState& s = state();
  constants() = run_startup_block(s);
  term::set_key_codes_from(s);

  try {
    term::open_program_screen(info.name);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: the screen cannot be opened: %s\n", info.name.c_str(), e.what());
    return 1;
  }
  term::screen().set_colours_from(s);
  report_settings().report_file = constants().report_file_name;

  if (!info.install_trap) {
    set_place(places::kNone);
    try {
      job();
    } catch (const Error& e) {
      end_without_trap(1);
      std::fprintf(stderr, "%s: %s\n", info.name.c_str(),
                   error_in_words(e.number(), e.place(), e.detail(), info.places).c_str());
      return 1;
    } catch (const std::exception& e) {
      end_without_trap(1);
      std::fprintf(stderr, "%s: %s\n", info.name.c_str(), e.what());
      return 1;
    }
    return end_without_trap(0);
  }

  install_trap();
  set_place(places::kNone);  // until the job numbers its steps
  try {
    job();
  } catch (const Error& e) {
    // The error screen shows the number and place; a run whose standard
    // error is not the screen (a script, a log) also gets the damage in words.
    if (::isatty(2) == 0)
      std::fprintf(stderr, "%s: %s\n", info.name.c_str(),
                   error_in_words(e.number(), e.place(), e.detail(), info.places).c_str());
    general_error(e);
  } catch (const std::bad_alloc&) {
    general_error(Error(7, "out of memory"));
  } catch (const std::exception& e) {
    // A fault of the program itself: shown as an internal error.
    general_error(Error(51, e.what()));
  }
  return_to_menu();
}

}  // namespace zelt
