/*
 * Prepares one run of the program and picks its job. make_run() derives settings and file names
 * from the shared state, read_record_counts() adds the counts kept in the system log, and
 * run_program() passes the resulting Run by reference to the merge or the menu. confirm() turns
 * the terminal's reply into the three answers the jobs act on.
 */
#include "programs/integration/run.h"

#include "datafiles/client.h"
#include "datafiles/config.h"
#include "datafiles/exchange.h"
#include "datafiles/file_names.h"
#include "datafiles/masters.h"
#include "datafiles/syslog.h"
#include "datafiles/tcode.h"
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
  // Both helpers capture r by reference and read data_path when called, station() the suffix too,
  // so those fields must be set before the names below.
  auto data = [&](const char* name) { return data::file_in(r.data_path, name); };
  auto station = [&](const data::StationFileName& name) {
    return data::file_in(r.data_path, data::station_file_name(name, r.suffix));
  };
  namespace masters = data::masters;
  r.transfer_file = data(data::mvk_line::kToMorvikFileName);
  r.changes_file = data(data::mvk_line::kFromMorvikFileName);
  r.time_file = data(data::mvk_fee::kFileName);
  r.time_key_file = data(data::mvk_key::kFileName);
  r.time_desc_file = data(data::mvk_desc::kFileName);
  r.reject_file = station(data::merge_files::kRejectFileName);
  r.verification_file = station(data::merge_files::kVerificationFileName);
  r.added_fee_list = station(data::added_fee::kFileName);
  r.client_file = data(data::client::kFileName);
  r.client_key_file = data(data::client::kKeyFileName);
  r.name_key_file = data(data::client::kNameKeyFileName);
  r.fee_file = data(data::fee::kFileName);
  r.fee_desc_file = data(data::fee_description::kFileName);
  r.client_rate_file = data(data::config::kClientRateFileName);
  r.timekeeper_file = data(masters::kTimekeeperFileName);
  r.category_file = data(masters::kCategoryFileName);
  r.code_file = data(data::tcode::kFileName);
  r.log_file = data(data::syslog::kFileName);
  return r;
}

// Before a merge this runs twice, in start_up() and again after the opening dialogue, so the merge
// checks numbers against counts read once the operator has agreed.
void read_record_counts(Run& run) {
  PlaceScope at(places::kMvkStartLog);
  const data::syslog::SystemLog log(run.data_path);
  const data::syslog::Counters c = log.counters();
  run.timekeeper_count = c.timekeepers;
  run.category_count = c.categories;
  run.code_count = c.codes;
  SharedState& st = state();
  // The shared state gets the counts narrowed to 16 bits; the run keeps them in 64 bits.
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
  // There is no else because the merge ends in start_program() or return_to_menu(), which are not
  // expected to come back here.
  if (state().selection == 2) merge_time_transactions(run);
  integration_menu(run);
}

// Positions are 100 x row + column: 1125 is row 11, column 25.
Confirmation confirm(int text_pos, std::string_view text, int field_pos, bool escape_allowed) {
  term::Confirmation c;
  c.position = text_pos;
  c.text = std::string(text);
  c.field = field_pos;
  c.escape_allowed = escape_allowed;
  // Backing up is reported to the caller, which decides what it means: the merge's opening
  // dialogue redraws its screen, the closing one asks again.
  c.back_up_ends = true;
  c.bell_on_refusal = true;
  switch (term::confirm(c)) {
    case term::Reply::BackUp: return Confirmation::BackUp;
    case term::Reply::Escape: return Confirmation::Escape;
    // Every other reply counts as Ok, so a new kind of reply needs its own case here.
    default: return Confirmation::Ok;
  }
}

}  // namespace zelt::mvk
