/*
 * Prepares one run of the maintenance program and passes control to the job chosen by number.
 * start_up() fills the shared run state in a fixed order: form table and file names, report
 * defaults, counts and maxima from the system log, then the extension of the master files and the
 * level file. dispatch() then looks the selection up in a table that also supplies the help text.
 * The jobs rely on the names and limits left in run_state(), so run_program() has to finish
 * start_up() first.
 */
#include <algorithm>
#include <string>

#include "datafiles/client.h"
#include "datafiles/config.h"
#include "datafiles/file_names.h"
#include "datafiles/ledger_accounts.h"
#include "datafiles/masters.h"
#include "datafiles/syslog.h"
#include "datafiles/tcode.h"
#include "datafiles/transactions.h"
#include "foundation/dates.h"
#include "foundation/error.h"
#include "foundation/numtext.h"
#include "foundation/report_settings.h"
#include "foundation/screen.h"
#include "foundation/shared_state.h"
#include "foundation/startup.h"
#include "programs/maintenance/begin_month.h"
#include "programs/maintenance/categories.h"
#include "programs/maintenance/clearing.h"
#include "programs/maintenance/forms.h"
#include "programs/maintenance/levels.h"
#include "programs/maintenance/lists.h"
#include "programs/maintenance/places.h"
#include "programs/maintenance/run_state.h"
#include "programs/maintenance/tcodes.h"
#include "programs/maintenance/timekeepers.h"

namespace zelt::edetc {
namespace {

using term::screen;

// Refused extension: the operator reads why before the job starts.
void show_refusal(const std::string& what) {
  term::Screen& s = screen();
  s.highlight();
  s.write_at(800, what);
  s.write_at(900, "CORRECT THE CONFIGURED MAXIMA IN THE SYSTEM LOG");
  s.normal();
  term::pause();
}

}  // namespace

// One object for the whole process, created at the first call; every caller gets a reference to
// the same state.
RunState& run_state() {
  static RunState current;
  return current;
}

RecordFile open_counted(const std::string& path, int record_length, std::int64_t count) {
  RecordFile f(path, record_length, count > 0 ? OpenMode::MustExist : OpenMode::Create);
  // With a count of 0 this cannot fail, as no file holds fewer records than that.
  if (f.count() < count) fail(62, path);
  return f;
}

// The names are copies made from the paths in the shared state, so a later change of data_path or
// ledger_path needs another call.
void prepare_names() {
  const SharedState& st = state();
  RunState& run = run_state();
  using data::data_file;
  namespace masters = data::masters;
  run.code_file = data_file(data::tcode::kFileName);
  run.code_key_file = data_file(data::tcode::kKeyFileName);
  run.timekeeper_file = data_file(masters::kTimekeeperFileName);
  run.timekeeper_prod_file = data_file(masters::kTimekeeperProductivityFileName);
  run.timekeeper_key_file = data_file(masters::kTimekeeperKeyFileName);
  run.category_file = data_file(masters::kCategoryFileName);
  run.category_prod_file = data_file(masters::kCategoryProductivityFileName);
  run.level_file = data_file(masters::kLevelFileName);
  run.client_file = data_file(data::client::kFileName);
  run.client_key_file = data_file(data::client::kKeyFileName);
  run.fee_file = data_file(data::fee::kFileName);
  run.cost_file = data_file(data::cost::kFileName);
  run.custom_file = data::config::kCustomFileName;
  run.account_key_file = data::file_in(st.ledger_path, data::ledger_account::kKeyFileName);
  run.account_file = data::file_in(st.ledger_path, data::ledger_account::kFileName);
}

void set_reporting_year(const std::string& month_year, int begin_month) {
  RunState& run = run_state();
  const MonthYear current = month_year_of(month_year);
  run.current_month = current.month;
  run.current_year = current.year;
  // Has to come last, because it computes from the month and year just stored.
  set_reporting_start(begin_month);
}

// For 03/25 and beginning month 7 the adjusted month is 15 and the start year 24; with beginning
// month 1 they are 3 and 25. A beginning month equal to the current one counts as the same year.
void set_reporting_start(int begin_month) {
  RunState& run = run_state();
  const bool before = begin_month > run.current_month;
  run.adjusted_month = run.current_month + (before ? 12 : 0);
  run.start_year = run.current_year - (before ? 1 : 0);
  // Two-digit years wrap: year 00 less one is 99.
  if (run.start_year == -1) run.start_year = 99;
}

void start_up() {
  SharedState& st = state();
  RunState& run = run_state();
  // Needs the account decimals, so the common start-up block must have filled constants() before.
  set_form_table(read_form_table(constants().account.decimals));
  prepare_names();

  ReportSettings& rs = report_settings();
  rs.destination = "D";
  rs.pages = "C";
  rs.form_feed = "Y";
  rs.display = "N";
  rs.headings = "Y";

  set_place(places::kEdetcStartLog);
  {
    // The inner block ends the life of the log object before the master files are extended under
    // the same data path.
    data::syslog::SystemLog log(st.data_path);
    set_reporting_year(log.current_month_text(), st.begin_month);
    const data::syslog::Counters c = log.counters();
    st.timekeeper_count = static_cast<std::int16_t>(c.timekeepers);
    st.category_count = static_cast<std::int16_t>(c.categories);
    st.code_count = static_cast<std::int16_t>(c.codes);
    run.timekeeper_max = static_cast<int>(c.max_timekeepers);
    run.category_max = static_cast<int>(c.max_categories);
    run.code_max = static_cast<int>(c.max_codes);
  }

  term::Screen& s = screen();
  s.clear();
  s.highlight();
  s.write_at(530, "...PREPARING FILE...");
  s.normal();

  set_place(places::kEdetcStartExtend);
  const data::masters::Extension ext = data::masters::extend_master_files(st.data_path, st);
  if (ext.refused) show_refusal(ext.message());
  // A refused extension leaves a raised maximum above its count: the jobs
  // reach only the records on file.
  run.timekeeper_max = std::min<int>(run.timekeeper_max, st.timekeeper_count);
  // Uses the count as it stands after the extension: a maximum of 120 with 100 records on file
  // becomes 100. The explicit int is needed because the shared counts have a different type from
  // the maxima.
  run.category_max = std::min<int>(run.category_max, st.category_count);
  run.code_max = std::min<int>(run.code_max, st.code_count);

  set_place(places::kEdetcStartLevels);
  data::masters::ensure_level_file(st.data_path);
}

// dispatch() matches the number field, not the position, but falls back on the first row, so
// timekeepers must stay at the top.
const Selection kSelections[7] = {
    {1, "timekeepers", run_timekeepers},
    {2, "transaction codes", run_transaction_codes},
    {3, "categories", run_categories},
    {4, "cost/payment recap report", recap_report},
    {5, "clear code totals", run_clearing},
    {6, "change beginning month", run_begin_month},
    {7, "level descriptions", run_levels},
};

std::string selection_list() {
  std::string text;
  for (const Selection& s : kSelections) {
    // The text is empty only before the first row, which keeps a comma from leading the list.
    if (!text.empty()) text += ", ";
    text += std::to_string(s.number) + " " + s.job;
  }
  return text;
}

void dispatch(int selection) {
  for (const Selection& s : kSelections) {
    if (s.number == selection) {
      s.run();
      return;
    }
  }
  // Reached when no row matches, for example with 0 or 8.
  kSelections[0].run();
}

void run_program() {
  start_up();
  dispatch(state().selection);
}

}  // namespace zelt::edetc
