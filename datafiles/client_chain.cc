/*
 * Adds, finds and renames clients while keeping two doubly linked chains, by number and by name,
 * in step with their key files. An operation builds a Work over the three open files, finds the
 * places, plans the links and stages the changes in memory, where later reads see them. Commit
 * then writes them in the order they were staged, so damage found while planning leaves the files
 * untouched. The key files are a sparse index: a client added in the middle of a chain gets no
 * entry, so a search bisects the entries and then walks the chain.
 */
#include "datafiles/client_chain.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "datafiles/data_io.h"
#include "foundation/error.h"
#include "foundation/lock.h"
#include "foundation/numtext.h"

namespace zelt::data {

namespace {

// The number of writes a commit may make before it fails; a negative value sets no limit. It is
// shared by all ClientChains objects in the process.
int g_fail_after = -1;

// How often a lookup without the lock reads the chains again when they
// look damaged (20, 40, 60, 80 ms apart).
constexpr int kFindAttempts = 5;

// The values index files_, n_ and the output array in commit, so their order has to match those
// arrays.
enum FileId { kClientFile = 0, kNumberFile = 1, kNameFile = 2 };

// One of the two chains with its key file.
struct Chain {
  FileId keys;
  Field next, previous;
  const char* next_name;
  const char* previous_name;
};
constexpr Chain kNumberChain{kNumberFile, client::kNextByNumber, client::kPreviousByNumber,
                             "next by number", "previous by number"};
constexpr Chain kNameChain{kNameFile, client::kNextByName, client::kPreviousByName,
                           "next by name", "previous by name"};

// Where a record goes in a chain: its two pointers and what else changes.
struct LinkPlan {
  std::int64_t previous = 0, next = 0;
  struct Pointer {
    std::int64_t record;
    Field field;
    std::int64_t value;
  };
  // Pointer fields to change in records other than the one being linked.
  std::vector<Pointer> neighbours;
  // Pairs of entry position and new content; entries at these positions are replaced, not shifted.
  std::vector<std::pair<std::int64_t, BlockEntry>> entries;
  std::int64_t entry_count = -1;  // the new number of entries, -1: unchanged
};

// Reads the three files through the changes worked out so far, and writes
// those changes, in the order they were made, only at commit().
class Work {
 public:
  Work(const RecordFile& clients, const BlockIndex& numbers, const BlockIndex& names)
      : files_{&clients, &numbers.file(), &names.file()} {
    // The client count is the bound for all later pointer and entry checks. The client file may
    // hold more records than counted, but not fewer.
    c_ = pointer_value(get(kNumberFile, 1).number(client_key::kClients));
    if (c_ > clients.count()) {
      damaged(kNumberFile, 1, "counts " + std::to_string(c_) + " clients but " +
                                  clients.path() + " holds " + std::to_string(clients.count()));
    }
    n_[kNumberFile] = entry_count_of(kNumberFile);
    n_[kNameFile] = entry_count_of(kNameFile);
  }

  std::int64_t clients() const { return c_; }
  std::int64_t entries(FileId f) const { return n_[f]; }

  // Record r of file f as the changes so far leave it.  Each record is read
  // from the disk once per operation (the bisection meets the same key
  // records again and again).
  Record get(int f, std::int64_t r) const {
    // Staged changes come first, so a plan made after an unlink sees the chain without the
    // unlinked record.
    auto it = overlay_.find({f, r});
    if (it != overlay_.end()) return it->second;
    // A record stays as first read for the life of this Work; later writes by others go unseen.
    auto seen = read_.find({f, r});
    if (seen != read_.end()) return seen->second;
    return read_[{f, r}] = files_[f]->read(r);  // past the end: zero bytes
  }
  Record client(std::int64_t r) const { return get(kClientFile, r); }
  // Staging the same record twice logs both versions, and commit writes both in turn. The overlay
  // keeps the newest one.
  void put(int f, std::int64_t r, const Record& rec) {
    overlay_[{f, r}] = rec;
    log_.push_back({f, r});
    values_.push_back(rec);
  }
  void set_pointer(std::int64_t r, const Field& field, std::int64_t value) {
    // Starts from the staged version, so setting next and then previous of one record keeps both
    // changes.
    Record rec = client(r);
    rec.set_number(field, static_cast<double>(value));
    put(kClientFile, r, rec);
  }

  void commit(RecordFile& clients, RecordFile& numbers, RecordFile& names) {
    RecordFile* out[3] = {&clients, &numbers, &names};
    // Nothing is rolled back: when a write fails, the earlier ones stay on disk. The staging order
    // is therefore also the order that matters after an interruption.
    for (std::size_t i = 0; i < log_.size(); ++i) {
      // With a limit of 2, writes 1 and 2 are made and the error comes before write 3.
      if (g_fail_after >= 0 && static_cast<int>(i) >= g_fail_after) {
        fail(61, out[log_[i].first]->path() + ": stopped before write " + std::to_string(i + 1));
      }
      out[log_[i].first]->write(log_[i].second, values_[i]);
    }
  }

  [[noreturn]] void damaged(int f, std::int64_t r, const std::string& what) const {
    // The same error number is what ClientChains::find takes as a sign of a passing state worth
    // reading again.
    fail(kPastEnd, files_[f]->path() + ": record " + std::to_string(r) + ": " + what);
  }

  // A pointer of client record r: a whole number from 0 to c.
  std::int64_t pointer(const Record& rec, std::int64_t r, const Field& f, const char* name) const {
    const double v = rec.number(f);
    // NaN passes the two range tests but differs from its own floor, so it is caught here as well.
    if (v < 0 || v > static_cast<double>(c_) || v != std::floor(v)) {
      damaged(kClientFile, r, std::string(name) + " pointer " + number_to_text(v, Precision::Double) +
                                  " is outside the clients 0-" + std::to_string(c_));
    }
    return static_cast<std::int64_t>(v);
  }
  std::int64_t pointer(std::int64_t r, const Field& f, const char* name) const {
    return pointer(client(r), r, f, name);
  }

  // Entry k of a key file; past its entries the key above every real key.
  BlockEntry entry(FileId f, std::int64_t k) const {
    BlockEntry e;
    if (k > n_[f]) {
      e.key = f == kNumberFile ? BlockKey::of(BlockIndex::kNumberAboveAll)
                               : BlockKey::of(BlockIndex::kTextAboveAll);
      return e;
    }
    const std::int64_t rec_no = BlockIndex::record_of(k);
    // Cut out of its block, so that the entry's field offsets count from the start of the entry.
    Record slot(get(f, rec_no).slice(BlockIndex::offset_of(k), BlockIndex::kEntryLength));
    if (f == kNumberFile) {
      e.key = BlockKey::of(slot.number(BlockIndex::kNumberKey));
    } else {
      e.key = BlockKey{0, slot.raw(BlockIndex::kTextKey)};
    }
    e.record = slot.number(BlockIndex::kRecordNumber);
    // Unlike a chain pointer, an entry may not hold 0. Callers rely on this and use 0 to mean that
    // no entry was found.
    if (e.record < 1 || e.record > static_cast<double>(c_) || e.record != std::floor(e.record)) {
      damaged(f, rec_no, "entry " + std::to_string(k) + " names record " +
                             number_to_text(e.record, Precision::Double) + ", outside the clients 1-" +
                             std::to_string(c_));
    }
    return e;
  }
  std::int64_t entry_record(FileId f, std::int64_t k) const {
    return static_cast<std::int64_t>(entry(f, k).record);
  }
  void set_entry(FileId f, std::int64_t k, const BlockKey& key, std::int64_t r) {
    // The whole block is read, changed in one slot and staged, which keeps the other entries in
    // it. The entry count is left to set_entry_count.
    Record rec = get(f, BlockIndex::record_of(k));
    if (rec.size() < BlockIndex::kRecordLength) rec.bytes().resize(BlockIndex::kRecordLength, ' ');
    Record slot(BlockIndex::kEntryLength, ' ');
    if (f == kNumberFile) {
      slot.set_number(BlockIndex::kNumberKey, key.number);
    } else {
      slot.set_text(BlockIndex::kTextKey, key.text);
    }
    slot.set_number(BlockIndex::kRecordNumber, static_cast<double>(r));
    rec.put(BlockIndex::offset_of(k), slot.bytes());
    put(f, BlockIndex::record_of(k), rec);
  }
  void set_entry_count(FileId f, std::int64_t n) {
    // The name key header holds the count only; the rest is spaces.
    Record h = f == kNameFile ? Record(BlockIndex::kRecordLength, ' ') : get(f, 1);
    h.set_number(BlockIndex::kEntryCount, static_cast<double>(n));
    put(f, 1, h);
    // Updated at once, so later searches in the same operation use the new count.
    n_[f] = n;
  }
  void set_client_count(std::int64_t c) {
    Record h = get(kNumberFile, 1);
    h.set_number(client_key::kClients, static_cast<double>(c));
    // A key file never written holds zero bytes: the entry count reads 0.
    if (h.slice(0, 8) == std::string(8, '\0')) h.set_number(BlockIndex::kEntryCount, 0);
    // Counters that still hold zero bytes are written out as the number 0; those already filled
    // keep their value.
    for (const Field& f : {client_key::kFees, client_key::kFeeDescriptions, client_key::kCosts,
                           client_key::kSecondDescriptions}) {
      if (h.slice(f.offset, f.width) == std::string(8, '\0')) h.set_number(f, 0);
    }
    put(kNumberFile, 1, h);
    // From here on the new record's number passes the pointer checks.
    c_ = c;
  }

  // -1, 0, 1 for keys of a chain's key file.
  static int compare(FileId f, const BlockKey& a, const BlockKey& b) {
    if (f == kNumberFile) return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    // Bytes are compared unsigned and a short text counts as filled with spaces, so "AB" equals
    // "AB" followed by six spaces.
    for (std::size_t i = 0; i < 8; ++i) {
      const auto x = static_cast<unsigned char>(i < a.text.size() ? a.text[i] : ' ');
      const auto y = static_cast<unsigned char>(i < b.text.size() ? b.text[i] : ' ');
      if (x != y) return x < y ? -1 : 1;
    }
    return 0;
  }

  // The bisection over entries 1 .. n: found, and the last position read.
  std::pair<bool, std::int64_t> bisect(FileId f, const BlockKey& key) const {
    // On a miss the position may lie on either side of the key, so callers compare again. With
    // keys 10, 20, 30, 40, a search for 25 reads positions 2 and 3 and returns 3 (key 30); a
    // search for 15 returns 1 (key 10).
    std::int64_t lo = 1, hi = n_[f], p = 0;
    for (std::int64_t guard = 0; guard < 80; ++guard) {
      const std::int64_t mid = (lo + hi) / 2;
      // With no entries the first middle is 0 and nothing is read.
      if (mid < 1) return {false, p};
      p = mid;
      const int c = compare(f, key, entry(f, mid).key);
      if (c == 0) return {true, p};
      if (c < 0) {
        hi = mid - 1;
      } else {
        lo = mid + 1;
      }
      // When one position remains, it is read directly below instead of in another round.
      if (lo < hi) continue;
      if (lo > hi) return {false, p};
      p = lo;
      return {compare(f, key, entry(f, lo).key) == 0, p};
    }
    return {false, p};
  }

  // Counts the steps of a walk along a chain: more than c is a circle.
  void step(std::int64_t& steps, std::int64_t r, const char* name) const {
    // With three clients the fourth step must meet a record twice.
    if (++steps > c_) damaged(kClientFile, r, std::string("the ") + name + " chain runs in a circle");
  }

 private:
  std::int64_t entry_count_of(FileId f) const {
    const double v = text_to_number(get(f, 1).slice(0, 8));
    const std::int64_t n = v < 1 ? 0 : static_cast<std::int64_t>(v);
    // The block of the last counted entry has to be in the file; otherwise searches would read
    // zero bytes as entries.
    if (n > 0 && BlockIndex::record_of(n) > files_[f]->count()) {
      damaged(f, 1, "counts " + std::to_string(n) + " entries but the file ends at record " +
                        std::to_string(files_[f]->count()));
    }
    return n;
  }

  const RecordFile* files_[3];
  std::int64_t c_ = 0;
  std::int64_t n_[3] = {0, 0, 0};
  std::map<std::pair<int, std::int64_t>, Record> overlay_;
  // Mutable because get() is const but fills this cache.
  mutable std::map<std::pair<int, std::int64_t>, Record> read_;
  // Runs parallel to values_: item i of both describes write i.
  std::vector<std::pair<int, std::int64_t>> log_;
  std::vector<Record> values_;
};

double number_of(const Record& r) { return r.number(client::kNumber); }

// (name key, number) of a record is below (key, number).
bool sorts_before(const Record& r, const std::string& key, double number) {
  // Equal name keys are ordered by client number, so the number 5 comes before 7 under the same
  // key.
  const int c = Work::compare(kNameFile, BlockKey{0, r.raw(client::kNameKey)}, BlockKey{0, key});
  return c < 0 || (c == 0 && number_of(r) < number);
}

// The number chain: found / not found and the predecessor of `t`.
ClientFound find_number(const Work& w, double t) {
  // Bisects the entries first. A miss leads to the nearest entry below `t`, and the chain is
  // walked from there.
  ClientFound out;
  const std::int64_t n = w.entries(kNumberFile);
  if (n == 0) {
    if (w.clients() > 0) {
      w.damaged(kNumberFile, 1, "holds no entries for " + std::to_string(w.clients()) + " clients");
    }
    return out;
  }
  auto [match, p] = w.bisect(kNumberFile, BlockKey::of(t));
  if (match) {
    while (p > 1 && w.entry(kNumberFile, p - 1).key.number == t) --p;
    const std::int64_t r = w.entry_record(kNumberFile, p);
    const Record rec = w.client(r);
    // The entry and its record must agree; an entry left pointing at a wrong record would
    // otherwise return the wrong client.
    if (number_of(rec) != t) {
      w.damaged(kNumberFile, BlockIndex::record_of(p),
                "entry " + std::to_string(p) + " names record " + std::to_string(r) +
                    ", which holds another client number");
    }
    out.found = true;
    out.record = r;
    out.client = rec;
    out.predecessor = w.pointer(rec, r, client::kPreviousByNumber, "previous by number");
    return out;
  }
  BlockEntry e = w.entry(kNumberFile, p);
  // The bisection may have ended one entry too high, so one step back is enough to reach a key
  // below `t`.
  if (e.key.number > t) {
    if (p > 1) e = w.entry(kNumberFile, --p);
    if (e.key.number > t) return out;  // t belongs first
  }
  std::int64_t cur = static_cast<std::int64_t>(e.record);
  Record rec = w.client(cur);
  if (number_of(rec) != e.key.number) {
    w.damaged(kNumberFile, BlockIndex::record_of(p),
              "entry " + std::to_string(p) + " names record " + std::to_string(cur) +
                  ", which holds another client number");
  }
  if (number_of(rec) == t) {  // only in a file whose entries are out of order
    out.found = true;
    out.record = cur;
    out.client = rec;
    out.predecessor = w.pointer(rec, cur, client::kPreviousByNumber, "previous by number");
    return out;
  }
  // Clients between two entries are reached along the chain. With entries for 10 and 40 and the
  // chain 10, 20, 30, 40, a search for 25 starts at 10, passes 20 and stops at 30, which leaves 20
  // as predecessor.
  std::int64_t steps = 0;
  for (;;) {
    w.step(steps, cur, "number");
    const std::int64_t nx = w.pointer(rec, cur, client::kNextByNumber, "next by number");
    if (nx == 0) break;
    const Record next = w.client(nx);
    const double m = number_of(next);
    // Numbers must rise strictly, so a repeated number is damage too.
    if (m <= number_of(rec)) w.damaged(kClientFile, nx, "the number chain is out of order here");
    if (w.pointer(next, nx, client::kPreviousByNumber, "previous by number") != cur) {
      w.damaged(kClientFile, nx, "previous by number does not lead back to record " + std::to_string(cur));
    }
    if (m > t) break;
    if (m == t) {
      out.found = true;
      out.record = nx;
      out.client = next;
      break;
    }
    cur = nx;
    rec = next;
  }
  // However the loop ended, this is the last record with a number below `t`.
  out.predecessor = cur;
  return out;
}

// The record after which (key, number) belongs in the name chain, 0 for
// first; `linked` is the number of records the chain holds now.
std::int64_t name_predecessor(const Work& w, const std::string& key, double number,
                              std::int64_t linked) {
  if (linked == 0) return 0;
  const std::int64_t n = w.entries(kNameFile);
  if (n == 0) {
    w.damaged(kNameFile, 1, "holds no entries for " + std::to_string(linked) + " clients");
  }
  const BlockKey k{0, key};
  auto [match, p] = w.bisect(kNameFile, k);
  if (match) {
    while (p > 1 && Work::compare(kNameFile, w.entry(kNameFile, p - 1).key, k) == 0) --p;
  }
  std::int64_t start = 0;
  BlockEntry e = w.entry(kNameFile, p);
  if (Work::compare(kNameFile, e.key, k) < 0) {
    start = static_cast<std::int64_t>(e.record);
  } else {
    // Clients with the same key but no entry of their own may stand before this entry, so the walk
    // has to start at a strictly lower key.
    if (p > 1) --p;
    e = w.entry(kNameFile, p);
    if (Work::compare(kNameFile, e.key, k) < 0) start = static_cast<std::int64_t>(e.record);
  }
  // Without a lower entry the walk starts at the head of the chain. That makes a result of 0 mean
  // first place in the whole chain.
  std::int64_t cur = start != 0 ? start : w.entry_record(kNameFile, 1);
  if (start != 0 && w.client(start).raw(client::kNameKey) != e.key.text) {
    w.damaged(kNameFile, BlockIndex::record_of(p),
              "entry " + std::to_string(p) + " names record " + std::to_string(start) +
                  ", which holds another name key");
  }
  std::int64_t pred = 0, steps = 0;
  Record prev_rec;
  while (cur != 0) {
    w.step(steps, cur, "name");
    const Record rec = w.client(cur);
    // The first record visited has no checked predecessor, so the order and back link are tested
    // from the second one on.
    if (pred != 0 && !sorts_before(prev_rec, rec.raw(client::kNameKey), number_of(rec))) {
      w.damaged(kClientFile, cur, "the name chain is out of order here");
    }
    if (pred != 0 && w.pointer(rec, cur, client::kPreviousByName, "previous by name") != pred) {
      w.damaged(kClientFile, cur, "previous by name does not lead back to record " + std::to_string(pred));
    }
    // The first record not below the new one ends the walk; the new record belongs directly before
    // it.
    if (!sorts_before(rec, key, number)) break;
    pred = cur;
    prev_rec = rec;
    cur = w.pointer(rec, cur, client::kNextByName, "next by name");
  }
  return pred;
}

// Links record r (key `key`) into a chain after `pred` (0: first); c is
// the number of client records with r counted, `other` the record that is
// not r when c is 2.
LinkPlan plan_link(const Work& w, const Chain& ch, std::int64_t r, const BlockKey& key,
                   std::int64_t pred, std::int64_t c, bool other_first) {
  LinkPlan plan;
  // A sole client keeps both pointers at 0 and is the one entry.
  if (c == 1) {
    plan.entries.push_back({1, BlockEntry{key, static_cast<double>(r)}});
    plan.entry_count = 1;
    return plan;
  }
  // Two clients are always records 1 and 2, so both entries and both pointers of the other record
  // are set anew without a search. If record 2 sorts after record 1, record 1 gets next 2 and
  // previous 0, and record 2 gets previous 1 and next 0.
  if (c == 2) {
    const std::int64_t other = r == 1 ? 2 : 1;
    const Record o = w.client(other);
    const BlockKey okey = ch.keys == kNumberFile ? BlockKey::of(number_of(o))
                                                 : BlockKey{0, o.raw(client::kNameKey)};
    const std::int64_t first = other_first ? other : r, second = other_first ? r : other;
    plan.entries.push_back({1, BlockEntry{other_first ? okey : key, static_cast<double>(first)}});
    plan.entries.push_back({2, BlockEntry{other_first ? key : okey, static_cast<double>(second)}});
    plan.entry_count = 2;
    plan.neighbours.push_back({other, ch.next, other_first ? r : 0});
    plan.neighbours.push_back({other, ch.previous, other_first ? 0 : r});
    plan.previous = other_first ? other : 0;
    plan.next = other_first ? 0 : other;
    return plan;
  }
  if (pred == 0) {
    // The new head takes over entry 1. The old head loses that entry but stays reachable through
    // the new record's next pointer.
    const std::int64_t head = w.entry_record(ch.keys, 1);
    if (w.pointer(head, ch.previous, ch.previous_name) != 0) {
      w.damaged(kClientFile, head, std::string(ch.previous_name) + " is not 0 but key entry 1 names the record");
    }
    plan.entries.push_back({1, BlockEntry{key, static_cast<double>(r)}});
    plan.neighbours.push_back({head, ch.previous, r});
    plan.next = head;
    return plan;
  }
  const std::int64_t s = w.pointer(pred, ch.next, ch.next_name);
  plan.neighbours.push_back({pred, ch.next, r});
  // A new tail takes over the last entry in the same way, provided that entry names the old tail.
  if (s == 0) {
    const std::int64_t n = w.entries(ch.keys);
    if (w.entry_record(ch.keys, n) != pred) {
      w.damaged(kClientFile, pred, std::string("ends the chain but key entry ") + std::to_string(n) +
                                       " names record " + std::to_string(w.entry_record(ch.keys, n)));
    }
    plan.entries.push_back({w.entries(ch.keys), BlockEntry{key, static_cast<double>(r)}});
  } else {
    // Between two records just the pointers change; no entry is added or moved.
    plan.neighbours.push_back({s, ch.previous, r});
  }
  plan.previous = pred;
  plan.next = s;
  return plan;
}

// Sets the linked record's own two pointers in the caller's copy, so it has to run before that
// copy is staged.
void apply_pointers(Record& rec, const Chain& ch, const LinkPlan& plan) {
  rec.set_number(ch.next, static_cast<double>(plan.next));
  rec.set_number(ch.previous, static_cast<double>(plan.previous));
}

void journal_links(Work& w, const Chain& ch, const LinkPlan& plan) {
  // Entries are staged before the count that covers them, and the neighbours' pointers come last.
  for (const auto& [k, e] : plan.entries) w.set_entry(ch.keys, k, e.key, static_cast<std::int64_t>(e.record));
  if (plan.entry_count >= 0) w.set_entry_count(ch.keys, plan.entry_count);
  for (const auto& p : plan.neighbours) w.set_pointer(p.record, p.field, p.value);
}

// Whether, with two clients, the one that is not r comes first.
bool other_first_by_number(const Work& w, std::int64_t r, double t) {
  return number_of(w.client(r == 1 ? 2 : 1)) < t;
}
bool other_first_by_name(const Work& w, std::int64_t r, const std::string& key, double t) {
  return sorts_before(w.client(r == 1 ? 2 : 1), key, t);
}

std::string with_slash(const std::string& dir) {
  // An empty path stays empty and so means the current directory, not the root.
  if (dir.empty()) return dir;
  return dir.back() == '/' ? dir : dir + "/";
}

}  // namespace

void fail_client_writes_after(int writes) { g_fail_after = writes; }

ClientChains::ClientChains(const std::string& data_path, OpenMode mode) { open(data_path, mode); }

void ClientChains::open(const std::string& data_path, OpenMode mode) {
  dir_ = with_slash(data_path);
  mode_ = mode;
  clients_.open(dir_ + std::string(client::kFileName), mode);
  numbers_.open(dir_ + std::string(client::kKeyFileName), KeyKind::Number, mode);
  names_.open(dir_ + std::string(client::kNameKeyFileName), KeyKind::Text, mode);
}

void ClientChains::close() {
  clients_.close();
  numbers_.close();
  names_.close();
}

void ClientChains::reopen() {
  close();
  // A file first opened with Create is not asked to be created again on reopening; a read-only set
  // stays read-only.
  open(dir_, mode_ == OpenMode::ReadOnly ? OpenMode::ReadOnly : OpenMode::MustExist);
}

std::int64_t ClientChains::clients() const {
  return Work(clients_.file(), numbers_, names_).clients();
}

ClientFound ClientChains::find(double number) const {
  for (int attempt = 1;; ++attempt) {
    try {
      // Built anew on each attempt, because a Work keeps the records it has read and would show
      // the same state again.
      Work w(clients_.file(), numbers_, names_);
      return find_number(w, number);
    } catch (const Error& e) {
      // Without the lock, another station may be half-way through an add
      // (its new record counted, a neighbour not yet pointing back); such a
      // state is gone a moment later.  Under the lock, damage is damage.
      if (e.number() != kPastEnd || attempt >= kFindAttempts || lock_held(1)) throw;
    }
    // Four waits add up to 200 ms; the fifth failure is passed on.
    std::this_thread::sleep_for(std::chrono::milliseconds(20 * attempt));
  }
}

WriteOutcome ClientChains::add(const Record& content, std::string_view network_type,
                               std::int64_t* record) {
  if (network_type_value(network_type) > 0) reopen();
  Work w(clients_.file(), numbers_, names_);
  const double t = number_of(content);
  const ClientFound place = find_number(w, t);
  // Nothing is staged yet, so the files and `*record` stay unchanged.
  if (place.found) return WriteOutcome::AlreadyExists;

  Record rec = content;
  rec.bytes().resize(client::kRecordLength, ' ');
  // Computed from the name, so whatever key the content carries is replaced.
  const std::string key = name_key(rec.raw(client::kName));
  rec.set_text(client::kNameKey, key);
  const std::int64_t old_c = w.clients();
  // The new record goes directly behind the counted ones.
  const std::int64_t c = old_c + 1, r = c;

  // Both places are found before anything changes.
  const LinkPlan by_number = plan_link(w, kNumberChain, r, BlockKey::of(t), place.predecessor, c,
                                       c == 2 && other_first_by_number(w, r, t));
  // With one or two clients plan_link needs no predecessor.
  const std::int64_t name_pred = c > 2 ? name_predecessor(w, key, t, old_c) : 0;
  const LinkPlan by_name = plan_link(w, kNameChain, r, BlockKey{0, key}, name_pred, c,
                                     c == 2 && other_first_by_name(w, r, key, t));

  apply_pointers(rec, kNumberChain, by_number);
  apply_pointers(rec, kNameChain, by_name);
  // The record is written before it is counted. If the commit stops in between, the old count
  // still holds and the next add uses the same record number.
  w.put(kClientFile, r, rec);
  w.set_client_count(c);
  journal_links(w, kNumberChain, by_number);
  journal_links(w, kNameChain, by_name);
  w.commit(clients_.file(), numbers_.file(), names_.file());
  // Set after the commit, so a failed add reports no record number.
  if (record != nullptr) *record = r;
  return WriteOutcome::Written;
}

void ClientChains::change(std::int64_t r, const Record& content, std::string_view network_type) {
  if (network_type_value(network_type) > 0) reopen();
  Work w(clients_.file(), numbers_, names_);
  const std::int64_t c = w.clients();
  if (r < 1 || r > c) {
    fail(kPastEnd, clients_.file().path() + ": record " + std::to_string(r) +
                       " is not a client (clients 1-" + std::to_string(c) + ")");
  }
  const Record old = w.client(r);
  Record rec = old;
  // The caller's content replaces the bytes before 584. From there on, where the chain pointers
  // begin, the stored values stay, so stale pointers in the content cannot damage the chains.
  rec.put(0, content.bytes().substr(0, std::min<std::size_t>(content.size(), 584)));
  // The client number is kept as stored, which is why the number chain needs no work here.
  rec.put(client::kNumber.offset, old.raw(client::kNumber));
  const double t = number_of(old);
  const std::string k0 = old.raw(client::kNameKey);
  const std::string k1 = name_key(rec.raw(client::kName));
  rec.set_text(client::kNameKey, k1);
  // The place in the name chain depends on the key and the number. With both unchanged, rewriting
  // the one record is enough.
  if (k0 == k1) {
    w.put(kClientFile, r, rec);
    w.commit(clients_.file(), numbers_.file(), names_.file());
    return;
  }

  // R's neighbours in the name chain, checked against the chain itself.
  const std::int64_t v = w.pointer(old, r, client::kPreviousByName, "previous by name");
  const std::int64_t x = w.pointer(old, r, client::kNextByName, "next by name");
  const std::int64_t n = w.entries(kNameFile);
  if (n == 0) w.damaged(kNameFile, 1, "holds no entries for " + std::to_string(c) + " clients");
  if (v != 0 && w.pointer(v, client::kNextByName, "next by name") != r) {
    w.damaged(kClientFile, v, "next by name does not lead to record " + std::to_string(r));
  }
  if (x != 0 && w.pointer(x, client::kPreviousByName, "previous by name") != r) {
    w.damaged(kClientFile, x, "previous by name does not lead back to record " + std::to_string(r));
  }
  // Having no previous record and being named by entry 1 must go together; one without the other
  // is damage. The test after it does the same for the last entry.
  if ((v == 0) != (w.entry_record(kNameFile, 1) == r)) {
    if (v != 0) w.damaged(kNameFile, 2, "entry 1 names record " + std::to_string(r) + ", not the first of the name chain");
    w.damaged(kClientFile, r, "has no previous by name but is not the first of the name chain");
  }
  if ((x == 0) != (w.entry_record(kNameFile, n) == r)) {
    if (x != 0) {
      w.damaged(kNameFile, BlockIndex::record_of(n),
                "entry " + std::to_string(n) + " names record " + std::to_string(r) + ", not the last of the name chain");
    }
    w.damaged(kClientFile, r, "has no next by name but is not the last of the name chain");
  }

  // Both pointers are 0, which is right just for a sole client; its entry takes the new key in
  // place.
  if (v == 0 && x == 0) {
    if (c != 1) w.damaged(kClientFile, r, "is in no name chain with the other clients");
    w.put(kClientFile, r, rec);
    w.set_entry(kNameFile, 1, BlockKey{0, k1}, r);
    if (n != 1) w.set_entry_count(kNameFile, 1);
    w.commit(clients_.file(), numbers_.file(), names_.file());
    return;
  }

  // Every entry that names R moves to a neighbour: the next record, or the
  // previous one when R is the last.  Entries naming R hold its old key,
  // and the entries of that key follow each other from the first of them.
  const std::int64_t neighbour = x != 0 ? x : v;
  // The moved entries take the neighbour's key as well, since a search checks that an entry's key
  // matches its record.
  const BlockKey nkey{0, w.client(neighbour).raw(client::kNameKey)};
  std::vector<std::int64_t> naming;
  auto [match, p] = w.bisect(kNameFile, BlockKey{0, k0});
  if (match) {
    while (p > 1 && Work::compare(kNameFile, w.entry(kNameFile, p - 1).key, BlockKey{0, k0}) == 0) --p;
    for (std::int64_t k = p; k <= n && Work::compare(kNameFile, w.entry(kNameFile, k).key,
                                                     BlockKey{0, k0}) == 0;
         ++k) {
      if (w.entry_record(kNameFile, k) == r) naming.push_back(k);
    }
  }
  // The first and last entries are tested by position too, in case the search by key missed them.
  // The lookup in `naming` keeps a position from being listed twice, also when n is 1.
  for (std::int64_t k : {std::int64_t{1}, n}) {
    if (w.entry_record(kNameFile, k) == r &&
        std::find(naming.begin(), naming.end(), k) == naming.end()) {
      naming.push_back(k);
    }
  }
  // This can leave two entries naming the same record, which is why searches step back to the
  // first of equal keys.
  for (std::int64_t k : naming) w.set_entry(kNameFile, k, nkey, neighbour);
  // Closes the gap before the new place is sought. Otherwise the walk below would meet R at its
  // old position.
  if (v != 0) w.set_pointer(v, client::kNextByName, x);
  if (x != 0) w.set_pointer(x, client::kPreviousByName, v);

  // R's new place among the other c - 1 records.
  const std::int64_t pred = c > 2 ? name_predecessor(w, k1, t, c - 1) : 0;
  const LinkPlan plan = plan_link(w, kNameChain, r, BlockKey{0, k1}, pred, c,
                                  c == 2 && other_first_by_name(w, r, k1, t));
  // The record still carries its old name pointers up to this point; they are replaced before it
  // is staged.
  apply_pointers(rec, kNameChain, plan);
  w.put(kClientFile, r, rec);
  journal_links(w, kNameChain, plan);
  w.commit(clients_.file(), numbers_.file(), names_.file());
}

}  // namespace zelt::data
