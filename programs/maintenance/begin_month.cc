#include "programs/maintenance/begin_month.h"

#include <string>

#include "datafiles/config.h"
#include "datafiles/masters.h"
#include "foundation/dates.h"
#include "foundation/editor.h"
#include "foundation/error.h"
#include "foundation/lock.h"
#include "foundation/numtext.h"
#include "foundation/screen.h"
#include "foundation/shared_state.h"
#include "programs/maintenance/forms.h"
#include "programs/maintenance/run_state.h"
#include "programs/maintenance/places.h"

namespace zelt::edetc {
namespace {

using term::screen;

// Shifts every productivity record of one file and shows the record number.
void shift_file(RecordFile& file, int count, int number_pos, bool case_a, int n) {
  term::Screen& s = screen();
  for (int r = 1; r <= count; ++r) {
    s.normal();
    s.write_at(number_pos, number_to_text(r));
    const Record old = data::masters::read_record(file, r);
    file.write(r, case_a ? data::masters::productivity_keep_first(old, n)
                         : data::masters::productivity_drop_first(old, n));
  }
}

}  // namespace

std::string dropped_months_note(int b, int y0, int k) {
  std::string note = "Productivity information for " + month_year_text(b, y0);
  if (k > 1) {
    int month = b + k - 1;
    int year = y0;
    if (month > 12) {
      month -= 12;
      year = (y0 + 1) % 100;
    }
    note += " thru " + month_year_text(month, year);
  }
  return note + " will not be retained.";
}

namespace {

// The beginning month as the customization file holds it now: another
// station may have changed it since this one read it.  A month outside 1-12
// (a damaged file) leaves the one this station holds.
int month_on_file(const std::string& custom_file, int held) {
  const int m = data::config::read_customization(custom_file).begin_month();
  return m >= 1 && m <= 12 ? m : held;
}

// Makes `b` the beginning month of this station: the shared state, which
// the menu and the next programs take over, and the reporting year.
void follow_month(int b) {
  state().begin_month = static_cast<std::int16_t>(b);
  set_reporting_start(b);
}

// One round of the change: true when it is done or left, false when the
// month on file changed while the operator answered (asked again with it).
bool change_begin_month() {
  RunState& run = run_state();
  SharedState& st = state();
  term::Screen& s = screen();
  const int b = st.begin_month;

  s.clear();
  s.draw_box("< CHANGE BEGINNING REPORTING MONTH >", 0);
  s.highlight();
  s.write_at(410, "PLEASE BACK UP YOUR DATA BEFORE CONTINUING WITH THE CHANGE");
  s.normal();
  s.write_at(600, "CURRENT BEGINNING REPORTING MONTH: " + term::month_name(b));
  if (run.current_month > 0) s.write_at(654, "CURRENT MONTH: " + term::month_name(run.current_month));

  int n = 0;
  bool case_a = false;
  int shift = 0;
  for (;;) {
    // Step 4: the month question.
    s.normal();
    s.write_at(800, "NEW BEGINNING REPORTING MONTH (1-12): " + std::string(25, ' '));
    for (;;) {
      term::Question q;
      q.position = 838;
      q.type = "N";
      q.width = 2;
      q.quiet_start = true;
      q.escape_allowed = true;
      q.min = 1;
      q.max = 12;
      const term::EditResult res = term::ask(q);
      if (res.back_up) continue;
      if (res.escape) return true;
      n = static_cast<int>(text_to_number(res.value));
      if (n == b) {
        s.highlight();
        s.write_at(842, "SAME AS CURRENT BEGINNING MONTH ");
        s.normal();
        s.bell();
        continue;
      }
      break;
    }
    const int n_adjusted = b > n ? n + 12 : n;
    s.normal();
    s.write_at(1800, std::string(78, ' '));
    // Case A: the new reporting year starts before the current one.
    case_a = run.adjusted_month < n_adjusted;
    shift = n_adjusted - b;
    if (!case_a) {
      std::string note = dropped_months_note(b, run.start_year, shift);
      note.resize(72, ' ');
      s.highlight_blink();
      s.write_at(1800, "NOTE: ");
      s.normal();
      s.write(note);
    }
    s.normal();
    s.write_at(842, term::month_name(n) + std::string(26, ' '));
    const term::Reply answer = term::ask_ok(1000, "", true);
    if (answer == term::Reply::Escape) return true;
    if (answer == term::Reply::Yes) break;
  }

  // Both files must hold their counts before any record is shifted.
  set_place(places::kEdetcMonthCheck);
  RecordFile timekeepers = open_counted(run.timekeeper_prod_file, data::masters::kProductivityLength, st.timekeeper_count);
  RecordFile categories = open_counted(run.category_prod_file, data::masters::kProductivityLength, st.category_count);

  // The shift runs under the system lock (selector 1, the station's
  // network type), so that no other station reads half-shifted records or
  // the customization file while it is rewritten.
  set_place(places::kEdetcMonthLock);
  SystemLock system_lock(1, st.network_type);
  // The month shifted from is the one on file now, under the lock; when
  // another station changed it after this screen showed it, the question
  // is asked again with the month as it now stands.
  set_place(places::kEdetcMonthCustom);
  const int on_file = month_on_file(run.custom_file, b);
  if (on_file != b) {
    follow_month(on_file);
    return false;
  }

  const std::string& term_word = st.timekeeper_term;
  s.normal();
  s.write_at(1200, "ADJUSTING " + term_word + " #: ");
  set_place(places::kEdetcMonthTimekeepers);
  shift_file(timekeepers, st.timekeeper_count, 1213 + static_cast<int>(term_word.size()), case_a, shift);
  s.normal();
  s.write_at(1400, "ADJUSTING CATEGORY #: ");
  set_place(places::kEdetcMonthCategories);
  shift_file(categories, st.category_count, 1421, case_a, shift);
  timekeepers.close();
  categories.close();

  set_place(places::kEdetcMonthCustom);
  data::config::rewrite_begin_month(n, run.custom_file);
  follow_month(n);
  set_place(places::kEdetcMonthLock);
  system_lock.release();

  term::task_complete(1600);
  return true;
}


}  // namespace

void run_begin_month() {
  set_place(places::kEdetcMonthCustom);
  follow_month(month_on_file(run_state().custom_file, state().begin_month));
  while (!change_begin_month()) {
  }
}

}  // namespace zelt::edetc
