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
#include "programs/maintenance/job.h"
#include "programs/maintenance/levels.h"
#include "programs/maintenance/lists.h"
#include "programs/maintenance/places.h"
#include "programs/maintenance/selections.h"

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

Job& job() {
  static Job j;
  return j;
}

RecordFile open_counted(const std::string& path, int record_length, std::int64_t count) {
  RecordFile f(path, record_length, count > 0 ? OpenMode::MustExist : OpenMode::Create);
  if (f.count() < count) fail(62, path);
  return f;
}

void prepare_names() {
  const SharedState& st = state();
  Job& j = job();
  using data::data_file;
  namespace masters = data::masters;
  j.code_file = data_file(data::tcode::kFileName);
  j.code_key_file = data_file(data::tcode::kKeyFileName);
  j.timekeeper_file = data_file(masters::kTimekeeperFileName);
  j.timekeeper_prod_file = data_file(masters::kTimekeeperProductivityFileName);
  j.timekeeper_key_file = data_file(masters::kTimekeeperKeyFileName);
  j.category_file = data_file(masters::kCategoryFileName);
  j.category_prod_file = data_file(masters::kCategoryProductivityFileName);
  j.level_file = data_file(masters::kLevelFileName);
  j.client_file = data_file(data::client::kFileName);
  j.client_key_file = data_file(data::client::kKeyFileName);
  j.fee_file = data_file(data::fee::kFileName);
  j.cost_file = data_file(data::cost::kFileName);
  j.custom_file = data::config::kCustomFileName;
  j.account_key_file = data::file_in(st.ledger_path, data::ledger_account::kKeyFileName);
  j.account_file = data::file_in(st.ledger_path, data::ledger_account::kFileName);
}

void set_reporting_year(const std::string& month_year, int begin_month) {
  Job& j = job();
  const MonthYear current = month_year_of(month_year);
  j.current_month = current.month;
  j.current_year = current.year;
  set_reporting_start(begin_month);
}

void set_reporting_start(int begin_month) {
  Job& j = job();
  const bool before = begin_month > j.current_month;
  j.adjusted_month = j.current_month + (before ? 12 : 0);
  j.start_year = j.current_year - (before ? 1 : 0);
  if (j.start_year == -1) j.start_year = 99;
}

void start_up() {
  SharedState& st = state();
  Job& j = job();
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
    data::syslog::SystemLog log(st.data_path);
    set_reporting_year(log.current_month_text(), st.begin_month);
    const data::syslog::Counters c = log.counters();
    st.timekeeper_count = static_cast<std::int16_t>(c.timekeepers);
    st.category_count = static_cast<std::int16_t>(c.categories);
    st.code_count = static_cast<std::int16_t>(c.codes);
    j.timekeeper_max = static_cast<int>(c.max_timekeepers);
    j.category_max = static_cast<int>(c.max_categories);
    j.code_max = static_cast<int>(c.max_codes);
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
  j.timekeeper_max = std::min<int>(j.timekeeper_max, st.timekeeper_count);
  j.category_max = std::min<int>(j.category_max, st.category_count);
  j.code_max = std::min<int>(j.code_max, st.code_count);

  set_place(places::kEdetcStartLevels);
  data::masters::ensure_level_file(st.data_path);
}

void dispatch(int selection) {
  switch (selection) {
    case 2: run_transaction_codes(); break;
    case 3: run_categories(); break;
    case 4: recap_report(); break;
    case 5: run_clearing(); break;
    case 6: run_begin_month(); break;
    case 7: run_levels(); break;
    default: run_timekeepers(); break;
  }
}

void run_program() {
  start_up();
  dispatch(state().selection);
}

}  // namespace zelt::edetc
