// The state of one run of zemvk, shared by its jobs, and the steps every
// job uses: the confirmation step and the way back to the menu.
//
// start_up() fills the run from the shared state and the system log:
//   - network type: the whole-number value of network_type (0 = one
//     station); handed to the system lock, and above 0 the client file is
//     opened again under the lock;
//   - station suffix NN: the station's files carry it before the extension
//     (zemerg07.err for station 7);
//   - decimals d of client numbers, from client_number_format;
//   - the record counts of timekeepers, categories and transaction codes,
//     read from system log record 4 and copied into the shared state, so
//     that every job checks numbers against the installation's counts and
//     not against what the previous program left in the state.
// All file names are data_path + a fixed name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zelt {
struct SharedState;
}

namespace zelt::mvk {

struct Run {
  std::string data_path;
  std::string suffix;             // station suffix NN
  std::string network_type_text;  // network_type as in the state (for lock())
  int network_type = 0;
  int decimals = 0;               // decimal places of client numbers

  // Record counts of system log record 4.
  std::int64_t timekeeper_count = 0;
  std::int64_t category_count = 0;
  std::int64_t code_count = 0;

  // Exchange files with MORVIK.
  std::string transfer_file;        // zelt_mvk.dta, written for MORVIK
  std::string changes_file;         // mvk_zelt.dta, client/case changes
  std::string time_file;            // znfee.mvk
  std::string time_key_file;        // znfeekey.mvk
  std::string time_desc_file;       // znfdesc1.mvk
  // Lists of this station.
  std::string reject_file;          // zemergNN.err
  std::string verification_file;    // zncerrNN.dta
  std::string added_fee_list;       // znfverNN.dta
  // Billing files.
  std::string client_file, client_key_file, name_key_file;
  std::string fee_file, fee_desc_file;
  std::string client_rate_file;
  std::string timekeeper_file, category_file, code_file;
  std::string log_file;

  bool locking() const { return network_type > 0; }
};

// The file names, station suffix, decimals and network type of a state
// (no file is read).
Run make_run(const SharedState& s);

// make_run() of the running program's state, then the record counts of
// system log record 4 (into the run and the shared state).  A missing
// system log is error 53.
Run start_up();

// Reads system log record 4 again into the run and the shared state.
void read_record_counts(Run& run);

// The program's job: start_up(), then selection 2 the time merge, any
// other selection the client/case integration menu.
void run_program();

// The confirmation step of every job: `text` at `text_pos` (column 0 of a
// row), then a two-character text field, initially one space, at
// `field_pos`.  Asked again until the answer is exactly "ok" or "OK"
// (a wrong answer rings the bell), unless the operator backs up or, when
// allowed, escapes.
enum class Confirmation { Ok, BackUp, Escape };
Confirmation confirm(int text_pos, std::string_view text, int field_pos, bool escape_allowed);

}  // namespace zelt::mvk
