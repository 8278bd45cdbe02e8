// The introductory screen of the full conversion and its five prompts.
#include <algorithm>
#include <string>

#include "foundation/dates.h"
#include "foundation/dialogs.h"
#include "foundation/editor.h"
#include "foundation/numtext.h"
#include "foundation/screen.h"
#include "foundation/startup.h"
#include "programs/conversion/driver.h"

namespace zelt::conv {
namespace {

// A screen position is the row times 100 plus a column counted from 0, so 1900 is the start of row
// 19. Later prompts reach down to row 21, hence the lower place for their message.
constexpr int kAbortRowPrompt1 = 1900;
constexpr int kAbortRowLater = 2200;

// One field of the prompts.  Returns the edit result; the answer of an
// upper-cased field is shown again in upper case.
term::EditResult ask(int position, const std::string& type, double width, const std::string& initial,
                     bool upper, double min = 0, double max = 0) {
  term::EditResult res = term::ask(
      {.position = position, .type = type, .width = width, .start = initial, .escape_allowed = true, .min = min, .max = max});
  // After escape or back-up the value is not taken as an answer, so it is neither changed nor
  // shown again.
  if (upper && !res.escape && !res.back_up) {
    res.value = term::upper_case(res.value);
    term::show_answer(position, res.value, width, type);
  }
  return res;
}

// The two digits of a typed month or year (a negative number counts as 0).
std::string typed_two_digits(const std::string& value) {
  return two_digits(std::max(0, static_cast<int>(text_to_number(value))));
}

void aborted(int position) {
  term::Screen& sc = term::screen();
  sc.highlight();
  sc.write_at(position, "PROGRAM ABORTED.");
  sc.normal();
  sc.end_line();
}

}  // namespace

// The caller supplies the two lines from row 4, the text after WARNING and the first indented
// line; the rest is fixed. The lines after the warning are placed from the current row, so they
// follow on from where it ended.
void draw_introduction_screen(std::string_view line4, std::string_view line5, std::string_view warning,
                              std::string_view first_indented) {
  term::Screen& sc = term::screen();
  sc.clear();
  sc.draw_box("< ZELT Conversion Program Version 3.5 >", 100);
  sc.normal();
  sc.position(400);
  sc.write(line4);
  sc.end_line();
  sc.write(line5);
  sc.position(700);
  sc.normal_blink();
  sc.write("WARNING");
  sc.normal();
  sc.write(warning);
  sc.end_line();
  for (std::string_view line : {first_indented, std::string_view("If the conversion process is interrupted for any reason, it will"),
                                std::string_view("be necessary to restore your files and rerun this program.")}) {
    sc.position(sc.row() * 100 + 10);
    sc.write(line);
    sc.end_line();
  }
  // An empty line, then one that starts at column 11 and holds nothing:
  // the note comes on the line after them, at column 1.
  sc.end_line();
  sc.position(sc.row() * 100 + 10);
  sc.end_line();
  sc.normal_blink();
  sc.write("NOTE:");
  sc.normal();
  sc.write(" Do not use your current backup disks!  Backup using new disks.");
  sc.bell();
  sc.end_line();
  sc.end_line();
}

// Runs the questions as a state machine: prompt names the one being asked, and a case that leaves
// it unchanged has its question asked again. Answers go into run as they are taken, so backing up
// offers them as starting values, and they stay there even when the result is false. Only Y at the
// last question returns true.
bool introduction(RunState& run) {
  term::Screen& sc = term::screen();
  draw_introduction_screen("This program converts ZELT Version 3.4.x data files to ZELT Version 3.5.",
                           "This program must be succesfully run before you can use ZELT Version 3.5.",
                           " - It is important to back up your data files, program files and",
                           "configuration files prior to running this program.");
  int prompt = 1;
  for (;;) {
    switch (prompt) {
      case 1: {
        sc.write_at(1400, "HAVE YOU BACKED UP YOUR FILES? (Y/N):");
        term::EditResult r = ask(1438, "PA", 1, run.backup_answer, true);
        // The comma operator shows the message first and then makes false the result.
        if (r.escape) return aborted(kAbortRowPrompt1), false;
        // There is no earlier question to go back to, so this one is asked again.
        if (r.back_up) break;
        run.backup_answer = r.value;
        if (r.value == "N") {
          sc.highlight();
          sc.write_at(1600, "BACK UP YOUR DATA AND PROGRAMS AND RUN THIS PROGRAM AGAIN.");
          sc.normal();
          sc.end_line();
          return false;
        }
        if (r.value == "Y") prompt = 2;
        break;
      }
      case 2: {
        sc.write_at(1600, "SHOULD EXISTING COSTS BE EXPENSES OR ADVANCES? (E/A):");
        term::EditResult r = ask(1654, "A", 1, run.treatment(), true);
        if (r.escape) return aborted(kAbortRowLater), false;
        if (r.back_up) { prompt = 1; break; }
        // Any other letter leaves prompt at 2.
        if (r.value == "E" || r.value == "A") {
          run.cost_treatment = r.value[0];
          prompt = 3;
        }
        break;
      }
      // fee_pass() compares this month with the current one: a beginning month of 10 and a current
      // month of 2 put the start of the reporting year in the year before. A beginning month later
      // than the current one is therefore accepted.
      case 3: {
        sc.write_at(1800, "ENTER BEGINNING REPORTING MONTH (1-12): ");
        term::EditResult r = ask(1840, "N", 2, run.begin_month, false, 1, 12);
        if (r.escape) return aborted(kAbortRowLater), false;
        if (r.back_up) { prompt = 2; break; }
        double m = text_to_number(r.value);
        // Tested here as well as being passed to the editor as bounds, so the stored month lies in
        // 1 to 12. The later cut to a whole number cannot leave that range.
        if (m >= 1 && m <= 12) {
          run.begin_month = typed_two_digits(r.value);
          prompt = 4;
        }
        break;
      }
      case 4: {
        sc.write_at(1900, "ENTER CURRENT REPORTING MONTH AND YEAR (MM/YY): ");
        sc.highlight();
        // Month and year are both shown before either is edited. The question fills columns 0 to
        // 47, so a two-digit month stands at 48, the slash at 50 and the year at 51, just where
        // the fields at 1948 and 1951 open.
        sc.write(run.current_month);
        sc.normal();
        sc.write("/");
        sc.highlight();
        sc.write(run.current_year);
        sc.normal();
        term::EditResult r = ask(1948, "SN", 2, run.current_month, false, 1, 12);
        if (r.escape) return aborted(kAbortRowLater), false;
        if (r.back_up) { prompt = 3; break; }
        double m = text_to_number(r.value);
        if (m < 1 || m > 12) break;
        run.current_month = typed_two_digits(r.value);
        prompt = 41;
        break;
      }
      // The year half of question 4, a state of its own so that backing up from it returns to the
      // month. That redraws the line with the month just stored.
      case 41: {
        term::EditResult r = ask(1951, "N", 2, run.current_year, false, 0, 99);
        if (r.escape) return aborted(kAbortRowLater), false;
        if (r.back_up) { prompt = 4; break; }
        double y = text_to_number(r.value);
        // Unlike the month, 0 is accepted here, as the year 00.
        if (y < 0 || y > 99) break;
        run.current_year = typed_two_digits(r.value);
        prompt = 5;
        break;
      }
      case 5: {
        sc.write_at(2100, "OK? (Y/N):");
        // Starts empty each time, so no earlier confirmation is offered as the answer.
        term::EditResult r = ask(2111, "PA", 1, "", true);
        if (r.escape) return aborted(kAbortRowLater), false;
        if (r.back_up) { prompt = 41; break; }
        if (r.value == "Y") return true;
        // Starts again from the first question, with the answers already given as starting values.
        if (r.value == "N") prompt = 1;
        break;
      }
    }
  }
}

}  // namespace zelt::conv
