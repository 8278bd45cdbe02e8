#include "programs/integration/run.h"

#include "datafiles/file_names.h"
#include "datafiles/syslog.h"
#include "datafiles/transactions.h"
#include "foundation/dialogs.h"
#include "foundation/editor.h"
#include "foundation/error.h"
#include "foundation/lock.h"
#include "foundation/numtext.h"
#include "foundation/screen.h"
#include "foundation/shared_state.h"
#include "foundation/startup.h"
#include "programs/integration/menu.h"
#include "programs/integration/places.h"
#include "programs/integration/time_merge.h"

namespace zelt::mvk {

Run make_run(const SharedState& s) {
  Run r;
  r.data_path = s.data_path;
  r.suffix = station_suffix(s.station_number);
  r.network_type_text = s.network_type;
  r.network_type = network_type_value(s.network_type);
  r.decimals = decode_format(s.client_number_format).decimals;
  auto data = [&](std::string_view name) { return r.data_path + std::string(name); };
  auto station = [&](std::string_view stem, std::string_view ext) {
    return r.data_path + std::string(stem) + r.suffix + std::string(ext);
  };
  r.transfer_file = data("zelt_mvk.dta");
  r.changes_file = data("mvk_zelt.dta");
  r.time_file = data("znfee.mvk");
  r.time_key_file = data("znfeekey.mvk");
  r.time_desc_file = data("znfdesc1.mvk");
  r.reject_file = station("zemerg", ".err");
  r.verification_file = station("zncerr", ".dta");
  r.added_fee_list = r.data_path + data::station_file_name(data::added_fee::kFileName, r.suffix);
  r.client_file = data("znclient.dta");
  r.client_key_file = data("znclient.key");
  r.name_key_file = data("znname.key");
  r.fee_file = data("znfee.dta");
  r.fee_desc_file = data("znfdesc1.dta");
  r.client_rate_file = data("znclrate.dta");
  r.timekeeper_file = data("znempl.dta");
  r.category_file = data("zncat.dta");
  r.code_file = data("zntcode.dta");
  r.log_file = data(data::syslog::kFileName);
  return r;
}

void read_record_counts(Run& run) {
  PlaceScope at(places::kMvkStartLog);
  const data::syslog::SystemLog log(run.data_path);
  const data::syslog::Counters c = log.counters();
  run.timekeeper_count = c.timekeepers;
  run.category_count = c.categories;
  run.code_count = c.codes;
  SharedState& st = state();
  st.timekeeper_count = static_cast<std::int16_t>(c.timekeepers);
  st.category_count = static_cast<std::int16_t>(c.categories);
  st.code_count = static_cast<std::int16_t>(c.codes);
}

Run start_up() {
  Run run = make_run(state());
  read_record_counts(run);
  return run;
}

void run_program() {
  Run run = start_up();
  if (state().selection == 2) merge_time_transactions(run);
  integration_menu(run);
}

Confirmation confirm(int text_pos, std::string_view text, int field_pos, bool escape_allowed) {
  term::Confirmation c;
  c.position = text_pos;
  c.text = std::string(text);
  c.field = field_pos;
  c.escape_allowed = escape_allowed;
  c.back_up_ends = true;
  c.bell_on_refusal = true;
  switch (term::confirm(c)) {
    case term::Reply::BackUp: return Confirmation::BackUp;
    case term::Reply::Escape: return Confirmation::Escape;
    default: return Confirmation::Ok;
  }
}

}  // namespace zelt::mvk
