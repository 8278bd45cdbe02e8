// zesub: the main menu of ZELT.
//
// Started by zelt3 with the empty shared state at the start of a run, and by
// every program at the end of its job.  It fills the shared state (see
// settings.h), shows the menu, and starts the chosen program with its
// selection number; leaving the menu ends the run.
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/dates.h"
#include "foundation/dialogs.h"
#include "foundation/editor.h"
#include "foundation/error.h"
#include "foundation/numtext.h"
#include "foundation/program.h"
#include "foundation/screen.h"
#include "foundation/shared_state.h"
#include "foundation/startup.h"
#include "platform/menu/places.h"
#include "platform/menu/settings.h"

namespace zelt::menu {
namespace {

const ProgramInfo kInfo{
    "zesub",
    "the ZELT main menu: starts the maintenance, integration and printer programs",
    "Usage: zesub [--help | --version]\n"
    "Started by zelt3 and by the programs at the end of every job; run zelt3 to begin.\n"
    "Reads zecustom.dta and the station settings zestation.dta / zestnNN.dta in the\n"
    "current directory (docs/stations.md).  Environment: ZELT_STATE, ZELT_BIN,\n"
    "ZELT_STATION (work station number, default 1), ZELT_TODAY (MMDDYY).",
    /*needs_state=*/true,
    /*install_trap=*/false,
    /*takes_arguments=*/false,
    &places::zesub,
};

// One choice of the menu: the program it starts and the selection number.
struct Choice {
  int number;
  const char* program;
  int selection;
  int position;  // where the choice is listed
};

const Choice kChoices[] = {
    {1, "zeedetc", 1, 603},  {2, "zeedetc", 2, 703},  {3, "zeedetc", 3, 803},
    {4, "zeedetc", 4, 903},  {5, "zeedetc", 5, 1003}, {6, "zeedetc", 6, 1103},
    {7, "zeedetc", 7, 1203}, {8, "zemvk", 1, 643},    {9, "zemvk", 2, 743},
    {10, "zeselect", 1, 1143},
};
constexpr int kLastChoice = 10;

constexpr int kLeavePos = 1243;
constexpr int kPromptPos = 1503;
constexpr int kFieldPos = 1520;
constexpr int kMessagePos = 1703;
constexpr int kDetailPos = 1803;
constexpr int kWarningPos = 2403;

std::string label(int number) {
  const SharedState& s = state();
  switch (number) {
    case 1: return term::upper_letters(s.timekeeper_term) + "S";
    case 2: return "TRANSACTION CODES";
    case 3: return "CATEGORIES";
    case 4: return "COST/PAYMENT CODE RECAP REPORT";
    case 5: return "CLEAR TRANSACTION CODE TOTALS";
    case 6: return "CHANGE BEGINNING REPORTING MONTH";
    case 7: return "TIMEKEEPER LEVEL DESCRIPTIONS";
    case 8: return term::upper_letters(s.client_term) + "/CASE INTEGRATION";
    case 9: return "MERGE TIME TRANSACTIONS";
    case 10: return "CHANGE PRINTER SELECTION";
  }
  return {};
}

// A number right-aligned in two characters, as the choices are numbered.
std::string two(int n) {
  std::string t = std::to_string(n);
  return t.size() < 2 ? " " + t : t;
}

void write_choice(int pos, int number, const std::string& text) {
  term::Screen& scr = term::screen();
  scr.highlight();
  scr.write_at(pos, two(number));
  scr.normal();
  scr.write("  " + text.substr(0, 34));
}

void write_value(int pos, const std::string& name, const std::string& value) {
  term::Screen& scr = term::screen();
  scr.normal();
  scr.write_at(pos, name);
  scr.highlight();
  scr.write(value);
  scr.normal();
}

std::string date_text(const std::string& mmddyy) {
  return mmddyy.size() == 6 ? zelt::date_with_slashes(mmddyy) : mmddyy;
}

void draw_menu(const std::vector<std::string>& warnings) {
  term::Screen& scr = term::screen();
  const SharedState& s = state();
  scr.clear();
  scr.draw_box("< ZELT MAIN MENU >", 100);
  scr.highlight();
  scr.write_at(403, "MASTER FILE MAINTENANCE");
  scr.write_at(443, "MORVIK INTEGRATION");
  scr.write_at(943, "PRINTERS");
  for (const Choice& c : kChoices) write_choice(c.position, c.number, label(c.number));
  write_choice(kLeavePos, 0, "LEAVE ZELT");

  write_value(2103, "STATION: ", constants().station_suffix);
  write_value(2118, "DATE: ", date_text(s.today));
  write_value(2135, "REPORT PRINTER: ", two(s.report_printer));
  write_value(2156, "STATEMENT PRINTER: ", two(s.statement_printer));
  write_value(2203, "DATA PATH: ", s.data_path.substr(0, 36));
  write_value(2252, "PRINTER DEVICE: ", s.printer_device.substr(0, 12));
  if (!warnings.empty()) {
    std::string w = "SETTINGS: " + warnings.front();
    if (warnings.size() > 1) w += " (+" + std::to_string(warnings.size() - 1) + " MORE)";
    scr.highlight();
    scr.write_at(kWarningPos, w.substr(0, 76));
    scr.normal();
  }
  scr.write_at(kPromptPos, "ENTER SELECTION:");
}

void clear_message() {
  term::Screen& scr = term::screen();
  scr.normal();
  scr.write_at(kMessagePos, std::string(76, ' '));
  scr.write_at(kDetailPos, std::string(76, ' '));
}

void show_message(const std::string& message, const std::string& detail = {}) {
  term::Screen& scr = term::screen();
  clear_message();
  scr.bell();
  scr.highlight();
  scr.write_at(kMessagePos, message.substr(0, 76));
  scr.normal();
  if (!detail.empty()) scr.write_at(kDetailPos, detail.substr(0, 76));
}

// The choice typed in the field: its number, or -1 when it is none.
int choice_number(const std::string& value) {
  std::string t;
  for (char c : value)
    if (c != ' ') t += c;
  if (t.empty() || t.size() > 2) return -1;
  for (char c : t)
    if (c < '0' || c > '9') return -1;
  int n = std::stoi(t);
  return n <= kLastChoice ? n : -1;
}

// Asks whether to leave, as every yes/no question is asked: Y or N (either
// case) and Enter; back-up and escape stay in the menu.  True on "Y".
bool confirm_leave() {
  clear_message();
  const std::string prompt = "LEAVE ZELT? (Y/N):";
  const term::EditResult res =
      term::ask_yes_no(kMessagePos, prompt, kMessagePos + static_cast<int>(prompt.size()) + 1, "", true);
  clear_message();
  return !res.back_up && !res.escape && res.value == "Y";
}

// Starts the program of a choice, or tells why it cannot be started.
void start_choice(const Choice& c) {
  std::string path = program_folder() + "/" + c.program;
  if (::access(path.c_str(), X_OK) != 0) {
    show_message(term::upper_letters(c.program) + " IS NOT INSTALLED - THIS SELECTION CANNOT BE STARTED",
                 "Looked for " + path);
    return;
  }
  state().selection = static_cast<std::int16_t>(c.selection);
  PlaceScope step(places::kMenuStartProgram);
  try {
    start_program(c.program);
  } catch (const Error& e) {
    show_message(term::upper_letters(c.program) + " CANNOT BE STARTED (ERROR " + std::to_string(e.number()) + ")",
                 e.detail());
  }
}

void run_menu() {
  SharedState& s = state();
  std::vector<std::string> warnings = fill_state(s);
  constants() = run_startup_block(s);
  term::screen().set_colours_from(s);
  term::set_key_codes_from(s);

  draw_menu(warnings);
  for (;;) {
    set_place(places::kMenuChoice);
    const term::EditResult res = term::ask({.position = kFieldPos, .width = 2, .escape_allowed = true});
    if (res.back_up) continue;
    int n = res.escape ? 0 : choice_number(res.value);
    if (n < 0) {
      show_message("PLEASE ENTER A SELECTION FROM 0 TO " + std::to_string(kLastChoice));
      continue;
    }
    clear_message();
    if (n == 0) {
      if (confirm_leave()) break;
      continue;
    }
    for (const Choice& c : kChoices)
      if (c.number == n) start_choice(c);
  }
  // The run ends here; the state file keeps what the menu last filled.
  set_place(places::kMenuSaveState);
  s.save(state_file_path());
  term::screen().clear();
}

}  // namespace
}  // namespace zelt::menu

int main(int argc, char** argv) {
  return zelt::program_main(argc, argv, zelt::menu::kInfo, zelt::menu::run_menu);
}
