/*
 * Maintains timekeepers one number at a time and rebuilds their index at the end. KeeperJob::run
 * opens the master, productivity and level files, loads the initials in use into a table and
 * enters the prompt loop, which calls load and save; the form calls validate and the deletion
 * hooks in between. The refusal hook, active_records, searches the client and fee files and leaves
 * its warning on the screen. The initials table is changed with each save and deletion, since the
 * duplicate check reads only that table.
 */
#include "programs/maintenance/timekeepers.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/client.h"
#include "datafiles/keyindex.h"
#include "datafiles/masters.h"
#include "datafiles/transactions.h"
#include "foundation/error.h"
#include "foundation/lock.h"
#include "foundation/numtext.h"
#include "foundation/screen.h"
#include "foundation/shared_state.h"
#include "programs/maintenance/forms.h"
#include "programs/maintenance/run_state.h"
#include "programs/maintenance/lists.h"
#include "programs/maintenance/places.h"

namespace zelt::edetc {
namespace {

namespace masters = data::masters;
using term::screen;

constexpr const char* kBlankInitials = "   ";
constexpr int kLevelShownAt = 457;     // beside the level field
constexpr int kDuplicateShownAt = 555;  // beside the initials field

// The order gives the form field numbers used in validate: level 1, name 2, initials 3, then the
// rates from 4.
std::vector<Field> keeper_bindings() {
  std::vector<Field> b = {masters::kLevel, masters::kName, masters::kInitials};
  for (const Field& rate : masters::kRates) b.push_back(rate);
  return b;
}

class KeeperJob {
 public:
  KeeperJob();
  void run();

 private:
  Verdict validate(int f);
  Verdict level_field();
  void initials_field();
  void show_level(double level);
  // The refusal test of a deletion: true when a client or a fee still
  // refers to the timekeeper (the warning is then on the screen).
  bool active_records();
  void warn(const std::string& role, bool fee);

  Mode load(int n);
  void save(int n);

  Form form_;
  int message_pos_ = 0;
  RecordFile keepers_, productivity_, levels_;
  std::int64_t count_ = 0;
  std::vector<std::string> initials_;  // entry t: initials of t, "~~~" when free
  int keeper_number_ = 0;
};

KeeperJob::KeeperJob() : form_(form_def(kTimekeeperForm), keeper_bindings()) {
  message_pos_ = form_.message_position();
  FormHooks& h = form_.hooks();
  h.validate = [this](Form&, int f) { return validate(f); };
  h.show_extra = [this](int f) {
    if (f == 1) show_level(form_.record().number(masters::kLevel));
  };
  h.refuse_delete = [this] { return active_records(); };
  h.delete_record = [this] {
    PlaceScope place(places::kEdetcKeeperWrite);
    masters::free_timekeeper(keepers_, productivity_, keeper_number_);
    // Back to the mark of a free number, or the next timekeeper given these initials would get a
    // duplicate warning.
    initials_[static_cast<std::size_t>(keeper_number_)] = "~~~";
  };
  form_.set_record(masters::new_timekeeper());
}

Verdict KeeperJob::validate(int f) {
  switch (f) {
    case 1: return level_field();
    case 2:
      form_.clear_message_lines(5);  // an earlier warning goes
      return form_.delete_request(2);
    case 3: initials_field(); return Verdict::Accept;
    default: return Verdict::Accept;
  }
}

void KeeperJob::show_level(double level) {
  PlaceScope place(places::kEdetcKeeperLevel);
  std::string text(masters::kLevelLength, ' ');
  const auto l = static_cast<std::int64_t>(level);
  // A level can be within kLevels and still lie past the end of the level file; the text then
  // stays blank and wipes the description shown before.
  if (l >= 1 && l <= masters::kLevels && l <= levels_.count())
    text = levels_.read(l).raw(masters::kLevelDescription);
  term::Screen& s = screen();
  s.highlight();
  s.write_at(kLevelShownAt, text);
  s.normal();
}

Verdict KeeperJob::level_field() {
  const double level = text_to_number(form_.result().value);
  if (level < 1 || level > masters::kLevels) return Verdict::Reject;
  show_level(level);
  return Verdict::Accept;
}

void KeeperJob::initials_field() {
  term::EditResult& r = form_.result();
  r.value = term::upper_case(r.value);
  form_.show_value(3, r.value);
  // Zero can stand for no duplicate because timekeepers are numbered from 1 and the search starts
  // there.
  std::size_t duplicate = 0;
  if (r.value != kBlankInitials) {
    for (std::size_t t = 1; t < initials_.size() && duplicate == 0; ++t)
      if (static_cast<int>(t) != keeper_number_ && initials_[t] == r.value) duplicate = t;
  }
  term::Screen& s = screen();
  s.normal_blink();
  if (duplicate != 0) {
    s.bell();
    s.write_at(kDuplicateShownAt, "Dup Initials #" + number_to_text(static_cast<double>(duplicate)));
  } else {
    s.write_at(kDuplicateShownAt, std::string(20, ' '));
  }
  s.normal();
}

// Clients are searched first, then the fees in either case, so that warn can name both reasons at
// once. Each search ends at its first hit. Both counts come from record 1 of the client key file,
// read anew for each request.
bool KeeperJob::active_records() {
  PlaceScope place(places::kEdetcKeeperSearch);
  const RunState& run = run_state();
  term::Screen& s = screen();
  s.normal();
  s.write_at(message_pos_, "SEARCHING FOR ACTIVE RECORDS BEFORE DELETING...");
  std::int64_t clients = 0, fees = 0;
  {
    RecordFile key(run.client_key_file, data::BlockIndex::kRecordLength, OpenMode::ReadOnly);
    const data::ClientCounters counters = data::counters_from(key.read(1));
    clients = counters.clients;
    fees = counters.fees;
  }
  std::string role;
  if (clients > 0) {
    namespace c = data::client;
    RecordFile file = open_counted(run.client_file, c::kRecordLength, clients);
    for (std::int64_t r = 1; r <= clients && role.empty(); ++r) {
      const Record rec = file.read(r);
      const double primary = rec.number(c::kPrimaryTimekeeper);
      // A client with primary timekeeper 0 is passed over whole; its secondary and originating
      // numbers are not compared.
      if (primary == 0) continue;
      // Only one role is reported, in the order primary, secondary, originating.
      if (primary == keeper_number_) role = "PRIMARY";
      else if (rec.number(c::kSecondaryTimekeeper) == keeper_number_) role = "SECONDARY";
      else if (rec.number(c::kOriginatingTimekeeper) == keeper_number_) role = "ORIGINATING";
    }
  }
  bool fee = false;
  if (fees > 0) {
    namespace fe = data::fee;
    RecordFile file = open_counted(run.fee_file, fe::kRecordLength, fees);
    for (std::int64_t r = 1; r <= fees && !fee; ++r) {
      const Record rec = file.read(r);
      // A deleted fee does not hold up the deletion of its timekeeper.
      if (fe::deleted(rec)) continue;
      fee = rec.number(fe::kTimekeeper) == keeper_number_;
    }
  }
  if (role.empty() && !fee) return false;
  warn(role, fee);
  return true;
}

void KeeperJob::warn(const std::string& role, bool fee) {
  const SharedState& st = state();
  term::Screen& s = screen();
  s.normal_blink();
  s.write_at(message_pos_, "WARNING: ");
  s.normal();
  // Nine is the length of the word WARNING with its colon and blank, so without a client warning
  // the fee text follows directly.
  int fee_at = message_pos_ + 9;
  if (!role.empty()) {
    s.write("A " + st.client_term + " exists for this " + st.timekeeper_term + ".  Print a SUMMARY " +
            st.client_term);
    s.write_at(message_pos_ + 109,
               "LIST or WORK-IN-PROCESS REPORT BY " + role + " " + st.timekeeper_term + ".");
    fee_at = message_pos_ + 309;  // after an empty line
    s.position(fee_at);
  }
  if (fee) {
    s.write_at(fee_at, "FEE transactions exist.  Print a FEE TRANSACTION FILE LIST");
    // Screen positions are row times 100 plus column. Dividing and multiplying by 100 drops the
    // column, so a fee_at of 1910 gives 1900 + 109 = 2009: the next row, column 9.
    s.write_at(fee_at / 100 * 100 + 109, "for this " + st.timekeeper_term + ".");
  }
}

Mode KeeperJob::load(int n) {
  PlaceScope place(places::kEdetcKeeperOpen);
  // Set before the form is used: initials_field leaves this number out of its search and the
  // deletion hooks act on it.
  keeper_number_ = n;
  const Record r = masters::read_record(keepers_, n);
  if (masters::is_free(r)) {
    form_.set_record(masters::new_timekeeper());
    return Mode::Add;
  }
  form_.set_record(r);
  return Mode::Change;
}

void KeeperJob::save(int n) {
  PlaceScope place(places::kEdetcKeeperWrite);
  initials_[static_cast<std::size_t>(n)] = form_.record().raw(masters::kInitials);
  keepers_.write(n, form_.record());
}

void KeeperJob::run() {
  const RunState& run = run_state();
  const SharedState& st = state();
  set_place(places::kEdetcKeeperOpen);
  count_ = st.timekeeper_count;
  keepers_ = open_counted(run.timekeeper_file, masters::kTimekeeperLength, count_);
  productivity_ = open_counted(run.timekeeper_prod_file, masters::kProductivityLength, count_);
  levels_.open(run.level_file, masters::kLevelLength);
  // Numbers up to the maximum get an entry, free ones "~~~".
  initials_.assign(static_cast<std::size_t>(std::max<std::int64_t>(count_, run.timekeeper_max) + 1), "~~~");
  // The table was sized by the larger of count_ and the maximum, so new numbers past count_ have
  // an entry: 40 on file and a maximum of 99 give indexes 0 to 99, with 0 unused.
  for (std::int64_t t = 1; t <= count_; ++t) {
    const Record r = masters::read_record(keepers_, t);
    if (!masters::is_free(r)) initials_[static_cast<std::size_t>(t)] = r.raw(masters::kInitials);
  }

  RecordPrompt prompt;
  prompt.title = "< ADD/CHANGE/DELETE " + st.timekeeper_term + " >";
  prompt.key_label = st.timekeeper_term;
  prompt.key_pos = 415;
  prompt.maximum = run.timekeeper_max;
  prompt.noun = st.timekeeper_term + "S";
  prompt.load = [this](Form&, int n) { return load(n); };
  prompt.save = [this](Form&, int n) { save(n); };
  set_place(places::kEdetcForm);
  run_record_prompt(form_, prompt);

  // keepers_ is left open here because the index below is built from it.
  productivity_.close();
  levels_.close();
  {
    PlaceScope place(places::kEdetcKeeperIndex);
    // Under the system lock, as the transaction code index.
    SystemLock system_lock(1, state().network_type);
    data::rebuild_code_index(run.timekeeper_key_file, keepers_, count_, masters::kInitials);
    system_lock.release();
  }
  keepers_.close();
  screen().clear();
  timekeeper_list();
}

}  // namespace

void run_timekeepers() {
  KeeperJob keeper_job;
  keeper_job.run();
}

}  // namespace zelt::edetc
