/*
 * Asks whether the year-to-date totals are to be cleared as well, has the choice confirmed, and
 * then clears the transaction code totals. The outer loop redraws the screen, the inner one
 * repeats the question on the screen as it stands. Nothing is changed in the code file or the log
 * until the confirmation is Yes.
 */
#include "programs/maintenance/clearing.h"

#include <string>

#include "foundation/editor.h"
#include "foundation/error.h"
#include "foundation/screen.h"
#include "foundation/shared_state.h"
#include "datafiles/syslog.h"
#include "datafiles/tcode.h"
#include "programs/maintenance/forms.h"
#include "programs/maintenance/run_state.h"
#include "programs/maintenance/places.h"

namespace zelt::edetc {
namespace {

using term::screen;

void clear_totals(bool year_to_date) {
  set_place(places::kEdetcClearCodes);
  const int count = state().code_count;
  RecordFile codes = open_counted(run_state().code_file, data::tcode::kRecordLength, count);
  data::tcode::clear_all_totals(codes, count, year_to_date);
  codes.close();

  // The date is recorded after the totals are cleared and the file is closed, so a run that stops
  // earlier keeps the old date.
  set_place(places::kEdetcClearDate);
  data::syslog::SystemLog(state().data_path).set_date_cleared(state().today);
}

}  // namespace

void run_clearing() {
  set_place(places::kEdetcClearRead);
  const std::string last = data::syslog::SystemLog(state().data_path).date_cleared();
  term::Screen& s = screen();
  for (;;) {
    s.clear();
    s.draw_box("< CLEAR TRANSACTION CODE TOTALS - DATE LAST CLEARED: " + last + " >", 0);
    s.normal();
    s.write_at(400, "CLEAR YEAR-TO-DATE TOTALS? (Y/N):");
    bool redraw = false;
    while (!redraw) {
      term::EditResult ytd;
      for (;;) {
        term::Question q;
        q.position = 435;
        q.start = " ";
        q.escape_allowed = true;
        ytd = term::ask(q);
        if (ytd.back_up) continue;
        if (ytd.escape) return;
        ytd.value = term::upper_case(ytd.value);
        term::show_answer(435, ytd.value);
        if (ytd.value == "Y" || ytd.value == "N") break;
        s.bell();
      }
      const bool year_to_date = ytd.value == "Y";
      s.highlight();
      // The 20 blanks wipe what a longer message left behind: after Y, then back up and N, the
      // text is 17 characters shorter.
      s.write_at(600, std::string("MONTH-TO-DATE ") + (year_to_date ? "AND YEAR-TO-DATE " : "") +
                          "TOTALS WILL BE CLEARED." + std::string(20, ' '));
      s.normal();
      const term::Reply ok = term::ask_ok(800, "", true);
      if (ok == term::Reply::Escape) return;
      if (ok == term::Reply::BackUp) continue;  // the year-to-date question again
      if (ok == term::Reply::No) {
        // No draws the whole screen again, while backing up only repeats the question.
        redraw = true;
        continue;
      }
      s.highlight();
      s.write_at(800, "< CLEARING TRANSACTION CODE TOTALS > ");
      s.normal();
      clear_totals(year_to_date);
      term::task_complete(1000);
      return;
    }
  }
}

}  // namespace zelt::edetc
