// Choice 1 of the client/case integration menu: MORVIK's client/case changes
// (mvk_zelt.dta) merged into the client file.
//
// Each line is checked (timekeepers, category, client number text) and,
// when it passes, changes its client or adds it.  Every processed line is
// marked "X" and listed in the station's verification file, with its code
// when it has one.  A change of a client-wide field (name, address,
// reference texts) is carried over to the client's other cases, the records
// beside it in the number chain with the same client part of the number.
//
// Several stations: the write of a line happens under the system lock, and
// everything it depends on is read again after the lock is taken: the line
// (another station merging the same file may have done it already), the
// client (found again, its record read again) and the chains.  Only the
// fields the line carries are put into the fresh record, so a change made
// by another station meanwhile to any other field is kept.  The line is
// marked before the lock goes, so a line is never applied twice.  The
// client is looked up only under the lock, so a walk never meets a chain
// that another station is halfway through changing.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "datafiles/client.h"
#include "datafiles/chain.h"
#include "datafiles/client_chain.h"
#include "datafiles/data_io.h"
#include "datafiles/exchange.h"
#include "datafiles/masters.h"
#include "foundation/editor.h"
#include "foundation/error.h"
#include "foundation/lock.h"
#include "foundation/record_file.h"
#include "foundation/screen.h"
#include "foundation/shared_state.h"
#include "foundation/text_file.h"
#include "foundation/trap.h"
#include "programs/integration/client_jobs.h"
#include "programs/integration/client_lines.h"
#include "programs/integration/places.h"
#include "programs/integration/verification_report.h"

namespace zelt::mvk {
namespace {

namespace c = data::client;
namespace l = data::mvk_line;

std::string five(std::int64_t n) {
  std::string t = std::to_string(n);
  return t.size() < 5 ? std::string(5 - t.size(), ' ') + t : t;
}

void draw_title() {
  term::Screen& s = term::screen();
  s.clear();
  s.draw_box("< MERGE MORVIK " + state().client_term + "/CASE CHANGES >", 100);
  s.normal();
}

// The opening text and its confirmation: false when the operator backs up.
bool opening_dialogue() {
  draw_title();
  term::Screen& s = term::screen();
  s.position(400);
  for (const char* line : {"This program is used to add or update ZELT clients from ",
                           "Halvorn's MORVIK (MORVIK).  This information is generated in",
                           "MORVIK using the 'Transfer MORVIK Client/Case Changes to ZELT' function.",
                           "Clients that are both successfully merged and not merged are placed in a",
                           "verification file. A rejection code is included with clients that are not",
                           "merged. The verification file can either be displayed on your terminal screen",
                           "or listed on your printer.", "", ""}) {
    s.write(line);
    s.end_line();
  }
  switch (confirm(1200, "ENTER 'OK' TO CONTINUE...", 1225, true)) {
    case Confirmation::Ok: return true;
    case Confirmation::BackUp: return false;
    case Confirmation::Escape: return_to_menu();
  }
  return false;
}

// The counters of row 7.
struct Counters {
  std::int64_t old_count = 0, lines = 0, changes = 0, errors = 0;
};
constexpr int kOldPos = 717, kLinesPos = 726, kNewPos = 737, kChangesPos = 749, kErrorsPos = 757;

// The network type handed to the chain writes of a line: the client files
// are opened again once, when the lock is taken, and nothing written by
// another station can come between that and the writes, so the writes need
// not open them again each.
constexpr std::string_view kOpenedUnderLock = "";

void show(int pos, std::int64_t n) {
  term::Screen& s = term::screen();
  s.highlight();
  s.write_at(pos, five(n));
  s.normal();
}

class Merge {
 public:
  explicit Merge(const Run& run) : run_(run) {}

  // Returns true when the operator interrupted the run.
  bool run_lines();
  bool errors_counted() const { return counters_.errors > 0; }
  bool listed() const { return listed_ > 0; }

 private:
  void open_files();
  // One line that is not marked yet.
  void process(std::int64_t r, Record line);
  // The lookup and the add or change under the lock, and the line's mark;
  // the code of the line after them, or -1 when another station merged the
  // line already.
  int write_under_lock(std::int64_t r, Record& line, const LineCheck& check, int code);
  // Puts the changed fields of `client` (its number-chain pointers as on
  // disk) into the other cases of the client.
  void carry_to_siblings(const Record& client, const std::vector<Field>& changed);
  void list(const Record& line, int code);
  void list_damaged(std::int64_t r);

  const Run& run_;
  Counters counters_;
  std::int64_t listed_ = 0;
  RecordFile timekeepers_, categories_;
  MasterFiles masters_;
  data::ClientChains chains_;
  data::ClientCaseLines lines_;
  TextFile verification_;
  std::string today_;
  Record template_;
};

void Merge::open_files() {
  PlaceScope at(places::kMvkClientOpen);
  timekeepers_.open(run_.timekeeper_file, data::masters::kTimekeeperLength, OpenMode::MustExist);
  categories_.open(run_.category_file, data::masters::kCategoryLength, OpenMode::MustExist);
  masters_ = {&timekeepers_, &categories_, run_.timekeeper_count, run_.category_count};
  chains_.open(run_.data_path, OpenMode::MustExist);
  lines_.open(run_.changes_file);
  verification_.open(run_.verification_file, TextFile::Mode::Output);
  today_ = state().today;
  template_ = data::new_client(today_, state().client_defaults);
}

bool Merge::run_lines() {
  term::Screen& s = term::screen();
  draw_title();
  s.write_at(417, " OLD     MORVIK      NEW                ERROR");
  s.write_at(517, "COUNT    COUNT      COUNT     CHANGES   COUNT");
  s.write_at(617, "-----    -----      -----     -------   -----");
  open_files();
  counters_.old_count = chains_.clients();
  counters_.lines = lines_.count();
  show(kOldPos, counters_.old_count);
  show(kLinesPos, counters_.lines);
  show(kChangesPos, 0);
  show(kErrorsPos, 0);

  bool interrupted = false;
  for (std::int64_t r = 1; r <= counters_.lines; ++r) {
    term::check_interruption();
    if (term::escape_flag()) {
      interrupted = true;
      term::escape_flag() = false;
      break;
    }
    set_place(places::kMvkClientRead);
    const std::optional<Record> line = lines_.read(r);
    if (!line) {
      list_damaged(r);
      continue;
    }
    if (line->raw(l::kAction) == l::kProcessed) continue;
    process(r, *line);
  }
  PlaceScope at(places::kMvkClientMark);
  verification_.close();
  chains_.close();
  lines_.close();
  timekeepers_.close();
  categories_.close();
  return interrupted;
}

void Merge::process(std::int64_t r, Record line) {
  set_place(places::kMvkClientCheck);
  const LineCheck check = check_line(line, masters_, run_.decimals);
  const bool add_line = line.raw(l::kAction) == l::kAdd;
  int code = check.code;
  // The client is looked up when the line can still change the client file
  // or be refused as an add of an existing client.
  if (code == 0 || (code != kInvalidClientNumber && add_line)) {
    code = write_under_lock(r, line, check, code);
    if (code < 0) return;  // merged by another station
  } else {
    set_place(places::kMvkClientMark);
    line.set_text(l::kAction, l::kProcessed);
    lines_.write(r, line);
  }
  list(line, code);
}

int Merge::write_under_lock(std::int64_t r, Record& line, const LineCheck& check, int code) {
  set_place(places::kMvkClientWrite);
  SystemLock lock(1, run_.network_type_text);
  if (run_.locking()) {
    chains_.reopen();
    const std::optional<Record> again = lines_.read(r);
    if (again && again->raw(l::kAction) == l::kProcessed) return -1;
  }
  // The lookup happens here, under the lock: a walk of the chains while
  // another station links a client into them could meet a record that is
  // not yet whole.
  set_place(places::kMvkClientCheck);
  const double number = static_cast<double>(check.number);
  const data::ClientFound now = chains_.find(number);
  if (line.raw(l::kAction) == l::kAdd && now.found) code = kClientExists;
  if (code == 0) {
    set_place(places::kMvkClientWrite);
    if (!now.found) {
      if (line.raw(l::kAction) == l::kChange) code = kClientAdded;
      Record client = template_;
      client.set_number(c::kNumber, number);
      apply_line(client, line, today_);
      if (chains_.add(client, kOpenedUnderLock) == data::WriteOutcome::AlreadyExists)
        code = kClientExists;
      else
        show(kNewPos, chains_.clients());
    } else {
      Record client = now.client;
      apply_line(client, line, today_);
      // The other cases first, the client last: after a failure in between
      // the line is still unmarked and the client still holds its old
      // values, so the next run finds the same changes and carries them
      // to every case again.
      const std::vector<Field> changed = changed_fields(now.client, client);
      if (!changed.empty()) {
        set_place(places::kMvkClientSiblings);
        carry_to_siblings(client, changed);
        set_place(places::kMvkClientWrite);
      }
      chains_.change(now.record, client, kOpenedUnderLock);
    }
    ++counters_.changes;
    show(kChangesPos, counters_.changes);
  }
  set_place(places::kMvkClientMark);
  line.set_text(l::kAction, l::kProcessed);
  lines_.write(r, line);
  lock.release();
  return code;
}

// The cases of a client share the client part of the number (the number
// without its decimal places) and follow each other in the number chain.
void Merge::carry_to_siblings(const Record& client, const std::vector<Field>& changed) {
  const std::int64_t scale = static_cast<std::int64_t>(std::pow(10, run_.decimals));
  auto client_part = [&](const Record& rec) {
    return static_cast<std::int64_t>(rec.number(c::kNumber)) / scale;
  };
  const std::int64_t w = client_part(client);
  data::ClientFile& file = chains_.client_file();
  for (const bool backward : {false, true}) {
    const Field& first = backward ? c::kPreviousByNumber : c::kNextByNumber;
    data::ChainWalk walk(file.file(), data::kClientNumberChain, data::pointer_value(client.number(first)), backward,
                         chains_.clients());
    while (walk.next()) {
      Record sibling = walk.member();
      if (client_part(sibling) != w) break;
      for (const Field& f : changed) sibling.set_text(f, client.raw(f));
      // A name carried over gives the case its name key and name-chain place.
      chains_.change(walk.record(), sibling, kOpenedUnderLock);
    }
    walk.check();
  }
}

void Merge::list(const Record& line, int code) {
  set_place(places::kMvkClientMark);
  verification_.write_line(verification_line(line, code));
  ++listed_;
  if (code > 0) {
    ++counters_.errors;
    show(kErrorsPos, counters_.errors);
  }
}

// A last line the file holds only part of: listed as damaged, not merged.
void Merge::list_damaged(std::int64_t r) {
  set_place(places::kMvkClientMark);
  const RecordFile raw(run_.changes_file, l::kLineLength, OpenMode::ReadOnly);
  const std::int64_t held = raw.size_bytes() - (r - 1) * l::kLineLength;
  std::string number = raw.read_as_found(r).raw(l::kClientNumber);
  for (char& ch : number)
    if (ch == '\0') ch = ' ';
  std::string v = number + " " + "DAMAGED LINE - NOT MERGED" + " ";
  v += "ONLY " + std::to_string(held) + " OF " + std::to_string(l::kLineLength) + " BYTES";
  verification_.write_line(v);
  ++listed_;
  ++counters_.errors;
  show(kErrorsPos, counters_.errors);
}

// The closing dialogue: "TASK COMPLETE" or "TASK INTERRUPTED".
void task_end(bool interrupted) {
  const std::string head = interrupted ? "TASK INTERRUPTED" : "TASK COMPLETE";
  const int field = interrupted ? 944 : 941;
  while (confirm(900, head + " - ENTER 'OK' TO CONTINUE...", field, true) == Confirmation::BackUp) {
  }
}

}  // namespace

void merge_client_changes(Run& run) {
  if (!opening_dialogue()) return;
  Merge merge(run);
  const bool interrupted = merge.run_lines();
  task_end(interrupted);
  if (merge.listed()) verification_report(run.verification_file, merge.errors_counted());
  set_place(places::kMvkClientDelete);
  remove_if_present(run.verification_file);
  // mvk_zelt.dta is shared: a station that finished the same file a moment
  // earlier may already have removed it.
  if (!interrupted) remove_if_present(run.changes_file);
  return_to_menu();
}

}  // namespace zelt::mvk
