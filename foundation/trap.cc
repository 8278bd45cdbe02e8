#include "foundation/trap.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "foundation/editor.h"
#include "foundation/error_table.h"
#include "foundation/lock.h"
#include "foundation/numtext.h"
#include "foundation/report_settings.h"
#include "foundation/screen.h"
#include "foundation/shared_state.h"
#include "foundation/startup.h"

namespace zelt {
namespace {

// Never destroyed: a program may end (exit) while files are registered, and
// their owners, static ones included, leave the registry as they go.
std::map<int, std::function<void()>>& closers() {
  static auto* registry = new std::map<int, std::function<void()>>;
  return *registry;
}
int g_next_closer = 0;

ProgramStarter g_starter = nullptr;

void start_menu(const std::string& name) {
  if (g_starter != nullptr) {
    g_starter(name);
    std::abort();  // a replacement must not return
  }
  start_program(name);
}

}  // namespace

void install_trap() { set_retry_handler(&retry_prompt); }

void retry_prompt(const Error& e) {
  try {
    term::Screen& sc = term::screen();
    bool printing = report_settings().destination == "P";
    term::escape_flag() = false;
    std::string message = "PRINTER NOT READY";
    if (e.number() == 72) message += " OR DISK MEDIA ERROR";
    message += "... DEPRESS ANY KEY TO CONTINUE";
    if (printing) {
      sc.position(2200);
      sc.highlight();
    } else {
      sc.highlight_end_line();
    }
    sc.write(message);
    sc.normal();
    term::wait_any_key();
    if (printing) sc.write_at(2200, std::string(70, ' '));
  } catch (const std::exception&) {
    term::escape_flag() = true;  // the prompt itself failed: go to the menu
  }
  if (term::escape_flag()) return_to_menu();  // closes all files first
}

void general_error(const Error& e) {
  // The job is abandoned: the other stations must not wait behind this
  // screen for the operator.
  release_held_locks();
  show_error_screen(e);
  return_to_menu();  // closes all files first
}

void show_error_screen(const Error& e) {
  try {
    term::Screen& sc = term::screen();
    sc.clear();
    sc.highlight_end_line();
    sc.write("ERROR #" + number_to_text(e.number()) + " " + " encountered in LINE #" +
             number_to_text(e.place()) + " ");
    sc.end_line();
    sc.normal_end_line();
    sc.end_line();
    sc.highlight();
    sc.write("Refer to the HELP Section in your HVN manual");
    sc.end_line();
    sc.normal_end_line();
    sc.end_line();
    report_settings().destination = "P";
    term::pause();
  } catch (const std::exception&) {
    // The error screen could not be shown; the caller still ends the run.
  }
}

void return_to_menu() {
  close_all_files();
  release_held_locks();
  try {
    term::Screen& sc = term::screen();
    sc.clear();
    sc.position(1529);
    sc.highlight();
    sc.write("...RELOADING MENU...");
  } catch (const std::exception&) {
  }
  // Executables are lower case: "ZESUB" is started as zesub.
  std::string menu = constants().menu_program;
  for (char& c : menu)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  try {
    set_place(places::kMenuStart);
    start_menu(menu);
  } catch (const Error& e) {
    std::string path = program_folder() + "/" + menu;
    if (term::has_screen()) term::screen().hand_over();
    if (e.detail() == state_file_path()) {
      std::fprintf(stderr,
                   "The menu program %s cannot be started: the shared state file %s cannot be "
                   "written (%s).\nCheck that its folder may be written to.\n",
                   path.c_str(), e.detail().c_str(), e.what());
      std::exit(1);
    }
    std::fprintf(stderr,
                 "The menu program %s cannot be started (%s).\n"
                 "Check that %s is installed beside the other programs, or set ZELT_BIN "
                 "to its folder.\n",
                 path.c_str(), e.what(), menu.c_str());
    std::exit(1);
  }
  std::abort();  // start_program does not return
}

void close_all_files() {
  auto& reg = closers();
  while (!reg.empty()) {
    auto it = std::prev(reg.end());
    std::function<void()> close = std::move(it->second);
    reg.erase(it);
    try {
      close();
    } catch (const std::exception&) {
      // Closed as it is; the way to the menu goes on.
    }
  }
}

CloseOnTrap::CloseOnTrap(std::function<void()> close) : id_(g_next_closer++) {
  closers().emplace(id_, std::move(close));
}

CloseOnTrap::~CloseOnTrap() { closers().erase(id_); }

void set_program_starter(ProgramStarter starter) { g_starter = starter; }

}  // namespace zelt
