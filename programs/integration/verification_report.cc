/*
 * Runs a menu loop that lists one text file on the screen or on the printer. A listing first reads
 * the whole file into memory and closes it, then writes the lines through one ListOutput, whose
 * line counter decides where a page ends. It changes the shared report settings while it runs and
 * puts them back at its end. An operator's stop ends the listing, not the menu, which is drawn
 * again until its choice is 0.
 */
#include "programs/integration/verification_report.h"

#include <string_view>
#include <vector>

#include "foundation/dialogs.h"
#include "foundation/editor.h"
#include "foundation/error.h"
#include "foundation/report_settings.h"
#include "foundation/screen.h"
#include "foundation/shared_state.h"
#include "foundation/startup.h"
#include "foundation/text_file.h"
#include "programs/integration/client_lines.h"
#include "programs/integration/menu.h"
#include "programs/integration/places.h"
#include "programs/integration/status_report.h"

namespace zelt::mvk {
namespace {

void draw_menu() {
  term::Screen& s = term::screen();
  s.clear();
  s.draw_box("< DISPLAY STATUS REPORT >", 100);
  s.normal();
  s.write_at(500, "  1) DISPLAY FILE STATUS REPORT ON SCREEN");
  s.write_at(600, "  2) PRINT FILE STATUS REPORT ON PRINTER");
  s.write_at(700, "  R) RETURN TO SYSTEM MENU");
  s.write_at(900, "SELECT OPTION (1-2 or R):");
}

void heading(ListOutput& out) {
  out.line("MERGE MORVIK CLIENTS STATUS REPORT");
  out.line("");
  out.line("    CLIENT # NAME                      DESCRIPTION               ERROR");
  out.line("    -------- ----                      -----------               -----");
}

// A new page: a form feed on the printer; on the screen a key, then a
// cleared screen.
void new_page(ListOutput& out) {
  if (out.mode() == ListOutput::Mode::Printer) {
    out.form_feed();
    out.set_counter(1);
  } else {
    out.wait_at(2);
    out.new_screen();
  }
}

void legend(ListOutput& out) {
  // The legend is kept together by asking for 13 lines at once. With a page of 54 lines a counter
  // of 41 still fits (41 + 13 = 54), while 42 starts a new page.
  if (out.counter() + 13 > out.page_length()) new_page(out);
  out.line("");
  out.line("CODE   DESCRIPTION");
  out.line("----   -----------");
  for (int code : kLegendCodes) out.line(" " + std::to_string(code) + "    " + std::string(code_text(code)));
}

// One listing of the file in the chosen mode.
void list_file(const std::string& path, ListOutput::Mode mode, bool errors_counted) {
  const bool printing = mode == ListOutput::Mode::Printer;
  ReportSettings& rs = report_settings();
  // A copy, because rs refers to the settings shared with other code; the last statement of this
  // function writes it back.
  const ReportSettings saved = rs;
  // The pause of the interruption check asks for its key at 2200 when the
  // report is printed, not when it is on the screen.
  rs.destination = printing ? "P" : "D";
  rs.display = printing ? "N" : "Y";

  std::vector<std::string> lines;
  {
    PlaceScope at(places::kMvkVerifyRead);
    TextFile in(path, TextFile::Mode::Input);
    while (!in.eof()) lines.push_back(in.read_line());
    in.close();
  }

  PlaceScope at(places::kMvkVerifyPrint);
  term::Screen& s = term::screen();
  s.clear();
  s.position(200);
  ListOutput out(mode);
  if (printing) {
    s.highlight();
    s.write_at(530, constants().printing_message);
    s.normal();
  }
  heading(out);
  bool stopped = false;
  for (std::size_t i = 0; i < lines.size() && !stopped; ++i) {
    term::check_interruption();
    if (term::escape_flag()) {
      stopped = true;
      break;
    }
    out.line(lines[i]);
    // The page test follows the line just written. On the screen the last line also ends its page,
    // so the legend comes under a fresh heading. An empty file skips this loop and shows the
    // heading alone, with the legend if errors were counted.
    if (printing) {
      if (out.counter() > out.page_length()) new_page(out);
    } else if (out.counter() >= out.page_length() || i + 1 == lines.size()) {
      // Every screen page starts with the heading.
      if (out.wait_at(2)) {
        stopped = true;
      } else {
        out.new_screen();
        heading(out);
      }
    }
  }
  if (!stopped && errors_counted) legend(out);
  if (printing) {
    out.form_feed();
  } else {
    out.wait_at(3);
    out.new_screen();
  }
  out.close();
  // Without this the escape that stopped one listing would still be set, and the next listing
  // would stop before its first line.
  term::escape_flag() = false;
  rs = saved;
}

}  // namespace

void verification_report(const std::string& verification_file, bool errors_counted) {
  for (;;) {
    draw_menu();
    const int choice = read_menu_choice(926);
    if (choice == 0) return;
    if (choice == 2 && !term::printer_ready("SETUP PRINTER FOR STATUS REPORT")) continue;
    list_file(verification_file, choice == 2 ? ListOutput::Mode::Printer : ListOutput::Mode::Display,
              errors_counted);
  }
}

}  // namespace zelt::mvk
