// zeconv35 from start to end.
#include "programs/conversion/driver.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "datafiles/config.h"
#include "foundation/dates.h"
#include "foundation/dialogs.h"
#include "foundation/error.h"
#include "foundation/program.h"
#include "foundation/screen.h"
#include "foundation/shared_state.h"
#include "foundation/startup.h"
#include "foundation/trap.h"
#include "programs/conversion/checks.h"
#include "programs/conversion/conversion_screen.h"
#include "programs/conversion/exception_list.h"
#include "programs/conversion/passes.h"
#include "programs/conversion/places.h"

namespace zelt::conv {
namespace {

constexpr int kProbeFiles = 15;

// A check that stops the run before anything is converted: its message is
// on the screen; the program ends with status 1 and says why on standard
// error.
struct Stopped : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string probe_name(int k) {
  return std::string("hvn") + (k < 10 ? "0" : "") + std::to_string(k) + ".$$$";
}

void show_open_files_message() {
  term::Screen& sc = term::screen();
  sc.clear();
  sc.position(300);
  print_line("ERROR! This program must be able to open 20 files at the same time:");
  print_line("raise the open-files limit of the session before starting it, e.g.");
  print_line("                  ulimit -n 20");
  print_line("Note that a limit set in /etc/security/limits.conf applies from the next login!");
  print_line("Raise the open-files limit and try running this program again.");
  print_line();
}

// The old program files removed at the end, all in the current directory
// but the sort work file of the data directory.
constexpr const char* kOldPrograms[] = {"spoolzes.exe", "ZNUPD32.EXE",  "ZECONV33.EXE",
                                        "ZECONVRT.EXE", "ZECNV33A.EXE", "ZNCONVRT.EXE",
                                        "ZNCNV33A.EXE", "PXCONV34.EXE"};

bool same_name_any_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (term::upper_case(std::string(1, a[i])) != term::upper_case(std::string(1, b[i]))) return false;
  }
  return true;
}

// Removes the file `path`, made writable first; a file that is not there
// is the normal end.
void remove_program_file(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return;
    fail_errno(errno, path);
  }
  if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0 &&
      ::chmod(path.c_str(), st.st_mode | S_IWUSR) != 0) {
    fail_errno(errno, path);
  }
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) fail_errno(errno, path);
}

}  // namespace

bool archive_only_argument(const std::vector<std::string>& args, bool& ok) {
  ok = true;
  if (args.empty()) return false;
  if (args.size() == 1 && term::upper_case(args[0]) == "-A") return true;
  ok = false;
  return false;
}

bool open_files_test(RunState& run) {
  PlaceScope place(places::kConvOpenFiles);
  int fds[kProbeFiles];
  int opened = 0;
  for (; opened < kProbeFiles; ++opened) {
    fds[opened] = ::open(probe_name(opened + 1).c_str(), O_RDWR | O_CREAT, 0644);
    if (fds[opened] < 0) {
      const int err = errno;
      // No handle left, or the probe cannot be made: error 75 or 67 here
      // ends the test; anything else is an error of its own.
      const int number = error_number_from_errno(err);
      if (number != 75 && number != 67 && err != EMFILE && err != ENFILE) {
        for (int k = 0; k < opened; ++k) ::close(fds[k]);
        fail_errno(err, probe_name(opened + 1));
      }
      run.stop_flag = 1;
      break;
    }
  }
  for (int k = 0; k < opened; ++k) {
    ::close(fds[k]);
    ::unlink(probe_name(k + 1).c_str());
  }
  return run.stop_flag == 0;
}

void remove_old_programs(const RunState& run) {
  PlaceScope place(places::kConvOldPrograms);
  // The names are matched in any case, as the 3.4 file system did.
  DIR* dir = ::opendir(".");
  if (dir == nullptr) fail_errno(errno, ".");
  std::vector<std::string> found;
  while (dirent* e = ::readdir(dir)) {
    for (const char* name : kOldPrograms) {
      if (same_name_any_case(e->d_name, name)) found.emplace_back(e->d_name);
    }
  }
  ::closedir(dir);
  for (const std::string& f : found) remove_program_file(f);
  remove_program_file(run.data_file(data::config::kClientRateWorkFileName));
}

void run_all_passes(RunState& run) {
  fee_cost_and_archive_passes(run, [&] {
    client_pass(run);
    ledger_pass(run);
    replace_client_and_ledger(run);
    receipt_allocation_pass(run);
  });
  tcode_pass(run);
  timekeeper_pass(run);
  rebuild_key_files(run);
  category_pass(run);
  terminal_pass(run);
  statement_custom_pass(run);
  printer_pass(run);
  customization_pass(run);
  client_rate_pass(run);
}

void run_program() {
  RunState run;
  run.today = today_mmddyy();
  state().today = run.today;
  run.current_month = run.today.substr(0, 2);
  run.current_year = run.today.substr(4, 2);
  // Started from the command line, the program has no colours of a
  // station: it shows bright white, grey and black.
  if (state().normal_colour.empty()) term::screen().set_colours(15, 7, 0);
  try {
    if (!open_files_test(run)) {
      show_open_files_message();
      throw Stopped("fewer than 15 files can be open at once; raise the limit (ulimit -n)");
    }
    bool ok = true;
    run.archive_only = archive_only_argument(program_arguments(), ok);
    if (!ok) {
      print_line(kUsage);
      term::screen().hand_over();
      std::fprintf(stderr, "%s\n", kUsage);
      std::exit(2);
    }
    if (run.archive_only) {
      archive_only_run(run);
      return;
    }
    if (!introduction(run)) return;
    if (!customization_check()) throw Stopped("zecustom.dta is not the customization file of a 3.4 installation");
    read_customization(run);
    read_counts(run);
    if (!disk_space_check(run)) throw Stopped("not enough free disk space for the conversion");
    if (!version_check(run)) throw Stopped("the data are not version 3.4 data or have been converted already");
    if (!productivity_check(run)) throw Stopped("productivity has not been cleared");
    check_structure(run);
    mark_converted(run);
    draw_conversion_screen(run);
    term::screen().refresh();
    run_all_passes(run);
    remove_old_programs(run);
    finish_exception_list(run);
    print_line();
    print_line();
    print_line("DATA CONVERSION IS COMPLETE.  YOU MAY NOW USE ZELT VERSION 3.5");
  } catch (const Error& e) {
    show_error_screen(e);
    close_all_files();
    throw;
  }
}

}  // namespace zelt::conv
