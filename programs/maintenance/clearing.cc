#include "programs/maintenance/clearing.h"

#include <string>

#include "foundation/editor.h"
#include "foundation/error.h"
#include "foundation/screen.h"
#include "foundation/shared_state.h"
#include "datafiles/syslog.h"
#include "datafiles/tcode.h"
#include "programs/maintenance/forms.h"
#include "programs/maintenance/job.h"
#include "programs/maintenance/places.h"

namespace zelt::edetc {
namespace {

using term::screen;

// One-character answer at `pos`, escape allowed; the answer is upper-cased.
term::EditResult answer_at(int pos, const std::string& start) {
  term::EditResult res = edit_answer(pos, start, true);
  res.value = upper_case(res.value);
  return res;
}

void clear_totals(bool year_to_date) {
  set_place(places::kEdetcClearCodes);
  const int count = state().code_count;
  RecordFile codes = open_counted(job().code_file, data::tcode::kRecordLength, count);
  data::tcode::clear_all_totals(codes, count, year_to_date);
  codes.close();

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
        ytd = answer_at(435, " ");
        if (ytd.back_up) continue;
        if (ytd.escape) return;
        show_answer(435, ytd.value);
        if (ytd.value == "Y" || ytd.value == "N") break;
        s.bell();
      }
      const bool year_to_date = ytd.value == "Y";
      s.highlight();
      s.write_at(600, std::string("MONTH-TO-DATE ") + (year_to_date ? "AND YEAR-TO-DATE " : "") +
                          "TOTALS WILL BE CLEARED." + std::string(20, ' '));
      s.normal();
      s.write_at(800, "OK? (Y/N):");
      for (;;) {
        term::EditResult ok = answer_at(811, "");
        if (ok.escape) return;
        if (ok.back_up) break;  // the year-to-date question again
        if (ok.value == "N") {
          redraw = true;
          break;
        }
        if (ok.value != "Y") {
          s.bell();
          continue;
        }
        s.highlight();
        s.write_at(800, "< CLEARING TRANSACTION CODE TOTALS > ");
        s.normal();
        clear_totals(year_to_date);
        task_complete(1000);
        return;
      }
    }
  }
}

}  // namespace zelt::edetc
