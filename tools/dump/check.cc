#include "tools/dump/check.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "datafiles/chain.h"
#include "datafiles/data_io.h"
#include "foundation/error.h"
#include "foundation/numtext.h"
#include "foundation/record_file.h"
#include "tools/dump/aliases.h"

namespace zelt::dump {
namespace {

// Where the faults found on a thread of the checker's own go until they are
// put after the others (none: straight to the checker's list).
thread_local std::vector<Fault>* side_faults = nullptr;

std::string num(double v) {
  std::string t = number_to_text(v, Precision::Double);
  return t[0] == ' ' ? t.substr(1) : t;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// The whole part of a pointer field; negative or fractional values are kept
// visible so that they can be reported.
std::int64_t whole(double v) { return data::whole_pointer(v); }

// The bytes of a field of a whole record, without a copy.
std::string_view field_bytes(const Record& r, const Field& f) {
  return std::string_view(r.bytes()).substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
}

// A chain walk over next pointers read beforehand (next_of(p): the whole
// part of member p's next field), stopping as a strict data::ChainWalk does:
// at 0, at a pointer outside 1 .. highest, after more steps than members.
template <class NextOf>
class LinkWalk {
 public:
  using Stop = data::ChainWalk::Stop;
  LinkWalk(const NextOf& next_of, std::int64_t start, std::int64_t highest)
      : next_of_(next_of), highest_(highest), upcoming_(start) {}
  bool next() {
    if (stop_ != Stop::Running) return false;
    const std::int64_t p = upcoming_;
    if (p == 0) {
      stop_ = Stop::End;
      return false;
    }
    if (p < 1 || p > highest_) {
      bad_ = p;
      stop_ = Stop::OutOfRange;
      return false;
    }
    if (++steps_ > highest_) {
      bad_ = p;
      stop_ = Stop::Circle;
      return false;
    }
    pointer_ = p;
    upcoming_ = next_of_(p);
    return true;
  }
  std::int64_t pointer() const { return pointer_; }
  std::int64_t record() const { return pointer_; }
  Stop stop() const { return stop_; }
  std::int64_t bad_pointer() const { return bad_; }

 private:
  const NextOf& next_of_;
  std::int64_t highest_;
  std::int64_t upcoming_;
  std::int64_t pointer_ = 0, steps_ = 0, bad_ = 0;
  Stop stop_ = Stop::Running;
};

// A walk as the checker reads a chain: only 0 ends it.
data::ChainWalk strict_walk(const RecordFile& f, const data::ChainLayout& layout, std::int64_t first,
                            std::int64_t highest) {
  return data::ChainWalk(f, layout, first, false, highest, data::ChainWalk::Reading::Strict);
}

// Reads records 1 .. n of `f` from its start in large sequential reads into
// one reused buffer, calling each(record number, record) for every whole
// record; the number of whole records read (fewer than n when the file has
// become shorter meanwhile).  Nothing of the file is held beyond the buffer.
template <class Each>
std::int64_t scan_records(const RecordFile& f, std::int64_t n, Each each) {
  const auto length = static_cast<std::size_t>(f.record_length());
  const std::size_t per_read = std::max<std::size_t>(1, (std::size_t{1} << 20) / length);
  std::vector<Record> batch(per_read, Record(length, '\0'));
  std::int64_t done = 0;
  while (done < n) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(n - done, static_cast<std::int64_t>(per_read)));
    const std::size_t got = f.read_many(done + 1, batch.data(), want);
    for (std::size_t i = 0; i < got; ++i) each(done + 1 + static_cast<std::int64_t>(i), batch[i]);
    done += static_cast<std::int64_t>(got);
    if (got < want) break;
  }
  return done;
}

class Checker {
 public:
  explicit Checker(const Installation& inst) : inst_(inst) {}

  std::vector<Fault> run() {
    check_program_files();
    check_system_log();
    check_codes();
    check_timekeepers();
    check_clients();
    check_fees();
    check_costs();
    check_ledger();
    check_allocations();
    check_client_rates();
    check_archives();
    check_exchange();
    return std::move(faults_);
  }

 private:
  void fault(const std::string& file, std::int64_t record, const std::string& field, const std::string& msg) {
    (side_faults != nullptr ? *side_faults : faults_).push_back(Fault{file, record, field, msg});
  }

  std::string data(const std::string& name) const { return inst_.data_path + name; }

  // A file read for the checks: read from the disk once, whole, however
  // many checks read its records.
  const RecordFile& loaded(const std::string& path, int length) {
    std::unique_ptr<RecordFile>& slot = opened_[path];
    if (!slot) slot = std::make_unique<RecordFile>(path, length, OpenMode::ReadOnly);
    if (!slot->loaded()) slot->load();
    return *slot;
  }
  // A file read for the checks in record order (scan_records): opened once,
  // never held in memory whole.
  const RecordFile& opened(const std::string& path, int length) {
    std::unique_ptr<RecordFile>& slot = opened_[path];
    if (!slot) slot = std::make_unique<RecordFile>(path, length, OpenMode::ReadOnly);
    return *slot;
  }
  // The checks that read a file are done with it.
  void unload(std::string path) { opened_.erase(path); }  // a copy: the file named goes

  // Opens a file for reading; a missing file is a fault and gives nothing.
  // `load`: held whole in memory for the checks that read its records in
  // any order; otherwise only opened.
  const RecordFile* open(const std::string& dir, const std::string& name, int length, bool load = true) {
    const std::string path = dir + name;
    if (!file_exists(path)) {
      fault(name, 0, "", "the file is missing");
      return nullptr;
    }
    const RecordFile& f = load ? loaded(path, length) : opened(path, length);
    if (f.size_bytes() % length != 0)
      fault(name, 0, "", "the file ends with " + std::to_string(f.size_bytes() % length) +
                             " bytes of a partial record");
    return &f;
  }

  // A file whose record 1 counts the entries in records 2 .. count + 1.
  void check_counted(const std::string& name, const RecordFile& f, const Field& counter) {
    if (f.count() == 0) return;  // no header yet: an empty file
    const std::int64_t n = whole(f.read(1).number(counter));
    if (n + 1 != f.count())
      fault(name, 1, "count", "the header counts " + std::to_string(n) + " entries but the file holds " +
                                  std::to_string(f.count() - 1));
  }

  // ------------------------------------------------------------ program dir

  void check_program_files() {
    const std::string& dir = inst_.program_dir;
    if (auto f = open(dir, cf::kReportPrinterFileName, cf::report_printer::kLength); f && f->count() != 15)
      fault(cf::kReportPrinterFileName, 0, "", "holds " + std::to_string(f->count()) + " printer records, 15 expected");
    if (auto f = open(dir, cf::kStatementPrinterFileName, cf::statement_printer::kLength); f && f->count() != 15)
      fault(cf::kStatementPrinterFileName, 0, "",
            "holds " + std::to_string(f->count()) + " printer records, 15 expected");
    if (auto f = open(dir, cf::kHeaderFileName, cf::kHeaderLength); f && f->count() != cf::kHeaderRecords)
      fault(cf::kHeaderFileName, 0, "",
            "holds " + std::to_string(f->count()) + " records, " + std::to_string(cf::kHeaderRecords) + " expected");
    if (auto f = open(dir, cf::kTerminalFileName, cf::kTerminalLength); f && f->count() > 0) {
      const std::int64_t n = whole(f->read(1).number(cf::kTerminalCount));
      if (n + 1 != f->count())
        fault(cf::kTerminalFileName, 1, "terminal_count",
              "counts " + std::to_string(n) + " terminals but the file holds " + std::to_string(f->count() - 1));
    }
  }

  // ------------------------------------------------------------- system log

  void check_system_log() {
    auto log = open(inst_.data_path, sl::kFileName, sl::kRecordLength);
    if (!log) return;
    if (log->read(5).raw(sl::kVersion) != sl::kVersion35)
      fault(sl::kFileName, 5, "version", "is " + quoted(log->read(5).raw(sl::kVersion)) + ", not \"ZELT35\"");
    const std::string month = log->read(1).raw(sl::kCurrentMonth);
    const int mm = std::atoi(month.substr(0, 2).c_str());
    if (month.size() != 5 || month[2] != '/' || mm < 1 || mm > 12)
      fault(sl::kFileName, 1, "current_month", "is " + quoted(month) + ", not MM/YY");

    const Record r4 = log->read(4);
    counts_.timekeepers = whole(r4.number(sl::kTimekeeperCount));
    counts_.max_timekeepers = whole(r4.number(sl::kTimekeeperMax));
    counts_.categories = whole(r4.number(sl::kCategoryCount));
    counts_.max_categories = whole(r4.number(sl::kCategoryMax));
    counts_.codes = whole(r4.number(sl::kCodeCount));
    counts_.max_codes = whole(r4.number(sl::kCodeMax));
    have_counts_ = true;

    struct Master {
      const char* count_name;
      const char* max_name;
      std::int64_t count, max;
      std::vector<std::pair<const char*, int>> files;
    };
    const Master masters[] = {
        {"timekeeper_count", "timekeeper_max", counts_.timekeepers, counts_.max_timekeepers,
         {{m::kTimekeeperFileName, m::kTimekeeperLength}, {m::kTimekeeperProductivityFileName, m::kProductivityLength}}},
        {"category_count", "category_max", counts_.categories, counts_.max_categories,
         {{m::kCategoryFileName, m::kCategoryLength}, {m::kCategoryProductivityFileName, m::kProductivityLength}}},
        {"code_count", "code_max", counts_.codes, counts_.max_codes, {{tc::kFileName, tc::kRecordLength}}},
    };
    for (const Master& ms : masters) {
      if (ms.max < ms.count)
        fault(sl::kFileName, 4, ms.max_name,
              "the maximum " + std::to_string(ms.max) + " is below the record count " + std::to_string(ms.count));
      for (const auto& [name, length] : ms.files)
        if (auto f = open(inst_.data_path, name, length); f && f->count() != ms.count)
          fault(sl::kFileName, 4, ms.count_name,
                "counts " + std::to_string(ms.count) + " records but " + name + " holds " +
                    std::to_string(f->count()));
    }
    if (counts_.codes > tc::kHighestCode)
      fault(sl::kFileName, 4, "code_count", "is above " + std::to_string(tc::kHighestCode));

    // A matrix, where it is kept, covers every timekeeper and item.
    const std::pair<const char*, std::int64_t> matrices[] = {{sl::kCategoryMatrixFileName, counts_.categories},
                                                             {sl::kCodeMatrixFileName, counts_.codes}};
    for (const auto& [name, items] : matrices) {
      if (!file_exists(data(name))) continue;
      RecordFile f(data(name), sl::kMatrixRecordLength, OpenMode::ReadOnly);
      if (f.count() < counts_.timekeepers * items)
        fault(name, 0, "",
              "holds " + std::to_string(f.count()) + " records, fewer than " + std::to_string(counts_.timekeepers) +
                  " timekeepers x " + std::to_string(items) + " items");
    }
    if (auto f = open(inst_.data_path, m::kLevelFileName, m::kLevelLength); f && f->count() < m::kLevels)
      fault(m::kLevelFileName, 0, "", "holds " + std::to_string(f->count()) + " levels, 9 expected");
  }

  // ------------------------------------------------------------ code index

  // The index at `name` must hold exactly `expected` (code, record) pairs,
  // sorted by code; `what` names the data records in the messages.
  void check_code_index(const std::string& name, std::vector<data::CodeEntry> expected, const char* what,
                        const std::string& data_file, const std::string& code_field) {
    auto f = open(inst_.data_path, name, ci::kRecordLength);
    if (!f) return;
    std::int64_t n = 0;
    if (f->count() >= 1) n = whole(f->read(1).number(ci::kCount));
    if (n < 0 || n + 1 > f->count()) {
      fault(name, 1, "entries",
            "counts " + std::to_string(n) + " entries but the file holds " + std::to_string(std::max<std::int64_t>(f->count() - 1, 0)));
      n = std::max<std::int64_t>(0, std::min<std::int64_t>(n, f->count() - 1));
    }
    std::vector<data::CodeEntry> actual;
    for (std::int64_t i = 1; i <= n; ++i) {
      const Record rec = f->read(i + 1);
      data::CodeEntry e{rec.raw(ci::kCode), whole(rec.number(ci::kRecord))};
      if (!actual.empty() && e.code < actual.back().code)
        fault(name, i + 1, "code", quoted(e.code) + " is out of order after " + quoted(actual.back().code));
      actual.push_back(e);
    }
    if (static_cast<std::int64_t>(expected.size()) != n)
      fault(name, 1, "entries",
            "counts " + std::to_string(n) + " entries but " + std::to_string(expected.size()) + " " + what +
                " carry a code");
    // Compare as sorted lists of pairs: equal codes may stand in any order.
    auto less = [](const data::CodeEntry& a, const data::CodeEntry& b) {
      return a.code != b.code ? a.code < b.code : a.record < b.record;
    };
    std::vector<data::CodeEntry> got = actual;
    std::sort(got.begin(), got.end(), less);
    std::sort(expected.begin(), expected.end(), less);
    std::vector<data::CodeEntry> missing, extra;
    std::set_difference(expected.begin(), expected.end(), got.begin(), got.end(), std::back_inserter(missing), less);
    std::set_difference(got.begin(), got.end(), expected.begin(), expected.end(), std::back_inserter(extra), less);
    for (const auto& e : extra) {
      const auto at = std::find(actual.begin(), actual.end(), e) - actual.begin();
      fault(name, at + 2, "record",
            "entry (" + quoted(e.code) + ", " + std::to_string(e.record) + ") matches no record of the data file");
    }
    for (const auto& e : missing)
      fault(data_file, e.record, code_field, quoted(e.code) + " has no entry in " + name);
  }

  void check_codes() {
    if (!have_counts_) return;
    auto codes = open(inst_.data_path, tc::kFileName, tc::kRecordLength);
    auto desc = open(inst_.data_path, tc::kDescFileName, tc::kDescRecordLength);
    std::int64_t allocated = 0;
    if (desc && desc->count() > 0) {
      allocated = whole(desc->read(1).number(tc::kDescHeaderCount));
      if (allocated + 1 != desc->count())
        fault(tc::kDescFileName, 1, "allocated",
              "counts " + std::to_string(allocated) + " lines but the file holds " + std::to_string(desc->count() - 1));
    }
    if (!codes) return;
    const std::int64_t count = std::min(counts_.codes, codes->count());
    std::map<std::string, std::int64_t> alphas;
    std::vector<data::CodeEntry> expected;
    for (std::int64_t n = 1; n <= count; ++n) {
      const Record rec = codes->read(n);
      if (tc::is_free(rec)) continue;
      if (tc::kTypes.find(rec.raw(tc::kType)[0]) == std::string_view::npos)
        fault(tc::kFileName, n, "type", quoted(rec.raw(tc::kType)) + " is no transaction type");
      const std::string alpha = rec.raw(tc::kAlpha);
      if (alpha != "   ") {
        expected.push_back({alpha, n});
        if (auto [it, fresh] = alphas.emplace(alpha, n); !fresh)
          fault(tc::kFileName, n, "alpha_code", quoted(alpha) + " is also the code of record " + std::to_string(it->second));
      }
      if (rec.raw(tc::kLine1Length) != tc::line_length_text(rec.raw(tc::kLine1)))
        fault(tc::kFileName, n, "line_1_length",
              quoted(rec.raw(tc::kLine1Length)) + " does not match the line (" +
                  quoted(tc::line_length_text(rec.raw(tc::kLine1))) + ")");
      // Continuation lines: inside the allocated records, no circle.
      std::int64_t p = whole(rec.number(tc::kLine2Pointer));
      std::string from_file = tc::kFileName, from_field = "line_2_record";
      std::int64_t from = n;
      std::set<std::int64_t> seen;
      for (int line = 2; p != 0 && line <= tc::kMaxLines; ++line) {
        if (p < 2 || p > allocated + 1 || !desc || p > desc->count()) {
          fault(from_file, from, from_field,
                "points to record " + std::to_string(p) + ", outside the allocated lines 2-" +
                    std::to_string(allocated + 1));
          break;
        }
        if (!seen.insert(p).second) {
          fault(from_file, from, from_field, "leads back to record " + std::to_string(p));
          break;
        }
        from_file = tc::kDescFileName;
        from_field = "next_line";
        from = p;
        p = whole(desc->read(p).number(tc::kDescNext));
      }
    }
    check_code_index(tc::kKeyFileName, expected, "transaction codes", tc::kFileName, "alpha_code");
  }

  void check_timekeepers() {
    if (!have_counts_ || !file_exists(data(m::kTimekeeperFileName))) return;
    const RecordFile& tk = loaded(data(m::kTimekeeperFileName), m::kTimekeeperLength);
    const std::int64_t count = std::min(counts_.timekeepers, tk.count());
    std::vector<data::CodeEntry> expected;
    for (std::int64_t t = 1; t <= count; ++t) {
      const Record rec = tk.read(t);
      if (m::is_free(rec)) continue;
      const char level = rec.raw(m::kLevel)[0];
      if (level < '1' || level > '9') fault(m::kTimekeeperFileName, t, "level", quoted(rec.raw(m::kLevel)) + " is not 1-9");
      if (rec.raw(m::kInitials) != "   ") expected.push_back({rec.raw(m::kInitials), t});
    }
    check_code_index(m::kTimekeeperKeyFileName, expected, "timekeepers", m::kTimekeeperFileName, "initials");
  }

  // --------------------------------------------------------------- clients

  struct ChainSpec {
    const char* chain;  // "number" or "name"
    Field next, previous;
    const char* next_name;
    const char* previous_name;
  };

  // Walks one client chain from `first`; returns the records in chain order.
  // `before(a, b)`: record a must come strictly before record b.
  std::vector<std::int64_t> walk_clients(std::int64_t first, const ChainSpec& spec,
                                         const std::string& start_file, std::int64_t start_record,
                                         const std::string& start_field,
                                         const std::function<bool(const Record&, const Record&)>& before,
                                         const std::function<std::string(const Record&)>& show) {
    const std::int64_t count = clients_;
    std::vector<std::int64_t> order;
    std::vector<char> seen(static_cast<std::size_t>(count + 1), 0);
    std::string from_file = start_file, from_field = start_field;
    std::int64_t from = start_record;
    std::int64_t prev = 0;
    const Record* prev_rec = nullptr;  // record prev, in client_recs_
    for (std::int64_t r = first; r != 0;) {
      if (r < 1 || r > count) {
        fault(from_file, from, from_field,
              "points to record " + std::to_string(r) + ", outside the clients 1-" + std::to_string(count));
        break;
      }
      if (seen[r]) {
        fault(from_file, from, from_field,
              "leads back to record " + std::to_string(r) + ": the " + spec.chain + " chain runs in a circle");
        break;
      }
      seen[r] = 1;
      const Record& rec = client(r);
      if (whole(rec.number(spec.previous)) != prev)
        fault(std::string(c::kFileName), r, spec.previous_name,
              "is " + num(rec.number(spec.previous)) + " but the record follows " +
                  (prev == 0 ? std::string("nothing (first of the chain)") : "record " + std::to_string(prev)));
      if (prev != 0 && !before(*prev_rec, rec))
        fault(std::string(c::kFileName), r, spec.chain == std::string("number") ? "client_number" : "name_key",
              show(rec) + " is out of order after " + show(*prev_rec) + " (record " + std::to_string(prev) + ")");
      order.push_back(r);
      from_file = std::string(c::kFileName);
      from_field = spec.next_name;
      from = r;
      prev = r;
      prev_rec = &rec;
      r = whole(rec.number(spec.next));
    }
    if (static_cast<std::int64_t>(order.size()) < count) {
      std::int64_t first_missing = 0;
      for (std::int64_t r = 1; r <= count && first_missing == 0; ++r)
        if (!seen[r]) first_missing = r;
      if (order.empty())
        fault(start_file, start_record, start_field,
              std::string("the ") + spec.chain + " chain reaches no client");
      else
        fault(std::string(c::kFileName), order.back(), spec.next_name,
              std::string("the ") + spec.chain + " chain ends here; " +
                  std::to_string(count - static_cast<std::int64_t>(order.size())) +
                  " clients are not reached (the first is record " + std::to_string(first_missing) + ")");
    }
    return order;
  }

  // Entries of a client key file: sorted, naming records that hold their
  // keys, in chain order, first and last entry at the chain's ends.
  void check_client_keys(const BlockIndex& key, const std::string& name,
                         const std::vector<std::int64_t>& chain,
                         const std::function<bool(const Record&, const data::BlockKey&)>& holds,
                         const std::function<std::string(const data::BlockKey&)>& show) {
    const std::int64_t n = key.entry_count();
    if (n == 0) return;
    if (BlockIndex::record_of(n) > key.file().count()) {
      fault(name, 1, "entries",
            "counts " + std::to_string(n) + " entries but the file ends at record " + std::to_string(key.file().count()));
      return;
    }
    std::vector<std::int64_t> position(static_cast<std::size_t>(clients_ + 1), -1);
    for (std::size_t i = 0; i < chain.size(); ++i) position[chain[i]] = static_cast<std::int64_t>(i);
    std::int64_t last_pos = -1;
    data::BlockKey last_key;
    for (std::int64_t k = 1; k <= n; ++k) {
      const data::BlockEntry e = key.fetch(k);
      const std::int64_t rec_no = BlockIndex::record_of(k);
      const std::string field = "entry " + std::to_string(k);
      if (k > 1 && key.compare(e.key, last_key) < 0)
        fault(name, rec_no, field + " key", show(e.key) + " is out of order after " + show(last_key));
      last_key = e.key;
      const std::int64_t r = whole(e.record);
      if (r < 1 || r > clients_) {
        fault(name, rec_no, field + " record",
              "names record " + num(e.record) + ", outside the clients 1-" + std::to_string(clients_));
        continue;
      }
      if (!holds(client(r), e.key))
        fault(name, rec_no, field + " key", show(e.key) + " is not the key of record " + std::to_string(r));
      const std::int64_t pos = position[r];
      if (pos < 0) continue;  // the chain fault has been reported
      if (pos < last_pos)
        fault(name, rec_no, field + " record",
              "names record " + std::to_string(r) + ", which the chain reaches before the record of entry " +
                  std::to_string(k - 1));
      last_pos = pos;
      if (k == 1 && pos != 0)
        fault(name, rec_no, field + " record", "names record " + std::to_string(r) + ", not the first of the chain");
      if (k == n && pos != static_cast<std::int64_t>(chain.size()) - 1)
        fault(name, rec_no, field + " record", "names record " + std::to_string(r) + ", not the last of the chain");
    }
  }

  void check_clients() {
    auto key_file = open(inst_.data_path, std::string(c::kKeyFileName), BlockIndex::kRecordLength);
    auto client_file = open(inst_.data_path, std::string(c::kFileName), c::kRecordLength, false);
    auto name_file = open(inst_.data_path, std::string(c::kNameKeyFileName), BlockIndex::kRecordLength);
    if (!key_file || !client_file) return;
    BlockIndex key(data(std::string(c::kKeyFileName)), data::KeyKind::Number, OpenMode::ReadOnly);
    key.load();
    counters_ = data::read_counters(key);
    have_counters_ = true;
    const std::string kname(c::kKeyFileName);
    clients_ = counters_.clients;
    if (clients_ != client_file->count()) {
      fault(kname, 1, "clients",
            "counts " + std::to_string(clients_) + " clients but " + std::string(c::kFileName) + " holds " +
                std::to_string(client_file->count()));
      clients_ = std::min(clients_, client_file->count());
    }
    // Every check of the clients reads them from here: the file is read
    // once.
    client_recs_.assign(static_cast<std::size_t>(std::max<std::int64_t>(clients_, 0)), Record());
    const auto got = static_cast<std::int64_t>(client_file->read_many(1, client_recs_.data(), client_recs_.size()));
    // A file cut short meanwhile: the records it no longer holds as one
    // record read finds them.
    for (std::int64_t r = got + 1; r <= clients_; ++r) client_recs_[static_cast<std::size_t>(r - 1)] = client_file->read(r);
    unload(client_file->path());
    const std::pair<std::string, std::pair<std::int64_t, int>> counted[] = {
        {std::string(fe::kFileName), {counters_.fees, fe::kRecordLength}},
        {std::string(fd::kFileName), {counters_.fee_descriptions, fd::kRecordLength}},
        {std::string(co::kFileName), {counters_.costs, co::kRecordLength}},
    };
    const char* counter_names[] = {"fees", "fee_descriptions", "costs"};
    for (int i = 0; i < 3; ++i) {
      const auto& [file, what] = counted[i];
      if (auto f = open(inst_.data_path, file, what.second, false); f && f->count() != what.first)
        fault(kname, 1, counter_names[i],
              "counts " + std::to_string(what.first) + " records but " + file + " holds " + std::to_string(f->count()));
    }
    // The fee chains are proved sound on a thread of their own while the
    // client chains are checked; check_fees takes the result.
    if (clients_ > 0 && fee_files_exist()) fee_proof_ = std::async(std::launch::async, [this] { return prove_fees(); });
    if (clients_ == 0) {
      if (key.entry_count() != 0)
        fault(kname, 1, "entries", "counts " + std::to_string(key.entry_count()) + " entries but there are no clients");
      return;
    }

    // The name keys, the number chain and the name chain are checked side
    // by side, each on a thread of its own; their faults are then listed in
    // that order, as when one is checked after the other.
    std::vector<Fault> key_faults, number_faults, name_faults;
    auto name_keys = std::async(std::launch::async, [&] {
      side_faults = &key_faults;
      // Name keys follow the names.
      for (std::int64_t r = 1; r <= clients_; ++r) {
        const Record& rec = client(r);
        if (field_bytes(rec, c::kNameKey) != data::name_key(rec.raw(c::kName)))
          fault(std::string(c::kFileName), r, "name_key",
                quoted(rec.raw(c::kNameKey)) + " does not match the name (" +
                    quoted(data::name_key(rec.raw(c::kName))) + ")");
      }
    });
    auto name_side = std::async(std::launch::async, [&] {
      side_faults = &name_faults;
      check_name_chain(name_file != nullptr);
    });
    struct Listed {  // the number chain's faults go to number_faults meanwhile
      explicit Listed(std::vector<Fault>* to) { side_faults = to; }
      ~Listed() { side_faults = nullptr; }
    };
    std::optional<Listed> listed(std::in_place, &number_faults);

    // Number chain.
    if (key.entry_count() < 1) {
      fault(kname, 1, "entries", "no entries for " + std::to_string(clients_) + " clients");
    } else {
      const std::int64_t first = whole(key.fetch(1).record);
      const ChainSpec spec{"number", c::kNextByNumber, c::kPreviousByNumber, "next_by_number", "previous_by_number"};
      const auto chain = walk_clients(first, spec, kname, 2, "entry 1 record",
          [](const Record& a, const Record& b) { return a.number(c::kNumber) < b.number(c::kNumber); },
          [](const Record& r) { return num(r.number(c::kNumber)); });
      number_of_.assign(static_cast<std::size_t>(clients_ + 1), 0);
      for (std::int64_t r = 1; r <= clients_; ++r) number_of_[r] = client(r).number(c::kNumber);
      check_client_keys(key, kname, chain,
          [](const Record& r, const data::BlockKey& k) { return r.number(c::kNumber) == k.number; },
          [](const data::BlockKey& k) { return num(k.number); });
    }

    listed.reset();
    name_keys.get();
    name_side.get();
    for (std::vector<Fault>* side : {&key_faults, &number_faults, &name_faults})
      faults_.insert(faults_.end(), std::make_move_iterator(side->begin()), std::make_move_iterator(side->end()));
  }

  // The name chain and its key file; only the clients read by check_clients
  // and the key file's own reads.
  void check_name_chain(bool have_name_file) {
    if (!have_name_file) return;
    const std::string nname(c::kNameKeyFileName);
    BlockIndex names(data(nname), data::KeyKind::Text, OpenMode::ReadOnly);
    names.load();
    if (names.entry_count() < 1) {
      fault(nname, 1, "entries", "no entries for " + std::to_string(clients_) + " clients");
      return;
    }
    const ChainSpec spec{"name", c::kNextByName, c::kPreviousByName, "next_by_name", "previous_by_name"};
    const auto chain = walk_clients(whole(names.fetch(1).record), spec, nname, 2, "entry 1 record",
        [](const Record& a, const Record& b) {
          const std::string_view ka = field_bytes(a, c::kNameKey), kb = field_bytes(b, c::kNameKey);
          return ka != kb ? ka < kb : a.number(c::kNumber) < b.number(c::kNumber);
        },
        [](const Record& r) { return quoted(r.raw(c::kNameKey)) + " " + num(r.number(c::kNumber)); });
    check_client_keys(names, nname, chain,
        [](const Record& r, const data::BlockKey& k) { return r.raw(c::kNameKey) == k.text; },
        [](const data::BlockKey& k) { return quoted(k.text); });
  }

  // Client record r (1 .. clients_), as read once by check_clients.
  const Record& client(std::int64_t r) const { return client_recs_[static_cast<std::size_t>(r - 1)]; }

  // ------------------------------------------------------------ fee chains

  // How the faults of one kind of chain name its members.
  struct ChainTerms {
    std::string file;       // the members' file
    const char* noun;       // "fee": "points to fee 7"
    const char* plural;     // "fees": "outside the fees 1-40"
    const char* next_name;  // the members' next field
  };
  struct ChainEnd {
    std::int64_t last = 0, length = 0;
  };

  // Walks one owner's chain from `first` (read from the owner's field
  // `start_field`).  A pointer outside the members, or one that leads to a
  // member some chain already holds (`owner`, by pointer), is reported from
  // the field that holds it and ends the walk; `taken(holder)` says whose it
  // is.  visit(walk) is called for every member in chain order.
  // `walk` is a data::ChainWalk over the members' file or a LinkWalk over
  // their next pointers read beforehand; `lowest` .. `highest` are the
  // pointers that name members.
  template <class Walk, class Taken, class Visit>
  ChainEnd walk_owned(Walk walk, std::int64_t lowest, std::int64_t highest, const ChainTerms& t,
                      const std::string& start_file, std::int64_t start_record, const std::string& start_field,
                      std::vector<std::int64_t>& owner, std::int64_t holder, const Taken& taken, Visit visit) {
    ChainEnd end;
    std::string from_file = start_file, from_field = start_field;
    std::int64_t from = start_record;
    while (walk.next()) {
      const std::int64_t p = walk.pointer();
      if (owner[p] != 0) {
        fault(from_file, from, from_field,
              "leads to " + std::string(t.noun) + " " + std::to_string(p) + ", " + taken(owner[p]));
        return end;
      }
      owner[p] = holder;
      visit(walk);
      end.last = p;
      ++end.length;
      from_file = t.file;
      from_field = t.next_name;
      from = walk.record();
    }
    if (walk.stop() == data::ChainWalk::Stop::OutOfRange)
      fault(from_file, from, from_field,
            "points to " + std::string(t.noun) + " " + std::to_string(walk.bad_pointer()) + ", outside the " +
                t.plural + " " + std::to_string(lowest) + "-" + std::to_string(highest));
    return end;
  }

  // Whose a member is that a chain of clients already holds.
  static std::string in_client_chain(std::int64_t holder) {
    return "already in the chain of client record " + std::to_string(holder);
  }

  // The fields of a fee the chain checks read, read in one pass over the
  // fee file.
  struct FeeLinks {
    double client_number = 0, client_record = 0;
    std::int64_t next = 0, first_description = 0;
  };

  // One pass over the fees in record order that proves the chain checks
  // below would find nothing: every fee 1 .. nfees is the member its
  // client's chain (client_record) reaches next, each chain therefore runs
  // through its client's fees in ascending order without a circle or a
  // stray, the client numbers match, the chains end at the clients' last
  // fee with their fee counts, and the description chains, walked fee after
  // fee, stay inside the lines and never meet.  Any doubt gives false, and
  // the chains are then walked client by client to name every fault.
  bool fee_chains_sound(const RecordFile& fees, std::int64_t nfees, const std::vector<std::int64_t>& line_next) const {
    const std::int64_t ndesc = static_cast<std::int64_t>(line_next.size()) - 1;
    std::vector<std::int64_t> upcoming(static_cast<std::size_t>(clients_ + 1)), seen(upcoming.size(), 0),
        last(upcoming.size(), 0);
    std::vector<double> number(upcoming.size(), 0);
    for (std::int64_t r = 1; r <= clients_; ++r) {
      upcoming[static_cast<std::size_t>(r)] = whole(client(r).number(c::kFirstFee));
      number[static_cast<std::size_t>(r)] = client(r).number(c::kNumber);
    }
    std::vector<char> line_used(static_cast<std::size_t>(ndesc + 1), 0);
    bool sound = true;
    const std::int64_t got = scan_records(fees, nfees, [&](std::int64_t p, const Record& rec) {
      if (!sound) return;
      const std::int64_t r = whole(rec.number(fe::kClientRecord));
      if (r < 1 || r > clients_ || upcoming[static_cast<std::size_t>(r)] != p ||
          rec.number(fe::kClientNumber) != number[static_cast<std::size_t>(r)]) {
        sound = false;
        return;
      }
      upcoming[static_cast<std::size_t>(r)] = whole(rec.number(fe::kNext));
      ++seen[static_cast<std::size_t>(r)];
      last[static_cast<std::size_t>(r)] = p;
      std::int64_t steps = 0;
      for (std::int64_t l = whole(rec.number(fe::kFirstDescription)); l != 0 && sound;
           l = line_next[static_cast<std::size_t>(l)]) {
        if (l < 1 || l > ndesc || line_used[static_cast<std::size_t>(l)] || ++steps > ndesc) {
          sound = false;
          return;
        }
        line_used[static_cast<std::size_t>(l)] = 1;
      }
    });
    if (!sound || got != nfees) return false;
    for (std::int64_t r = 1; r <= clients_; ++r) {
      const Record& owner = client(r);
      const auto i = static_cast<std::size_t>(r);
      if (upcoming[i] != 0 || whole(owner.number(c::kLastFee)) != last[i] ||
          whole(owner.number(c::kFeeCount)) != seen[i])
        return false;
    }
    return true;
  }

  // The description lines' next pointers and the proof of sound fee chains.
  struct FeeProof {
    std::int64_t nfees = 0, ndesc = 0;
    std::vector<std::int64_t> line_next;  // of lines 1 .. ndesc
    bool sound = false;
  };
  // Reads the fee and description files through descriptors of its own, so
  // that it can run beside the client checks once the clients are read.
  FeeProof prove_fees() const {
    const RecordFile fees(data(std::string(fe::kFileName)), fe::kRecordLength, OpenMode::ReadOnly);
    const RecordFile desc(data(std::string(fd::kFileName)), fd::kRecordLength, OpenMode::ReadOnly);
    FeeProof proof;
    proof.nfees = std::min(counters_.fees, fees.count());
    proof.ndesc = std::min(counters_.fee_descriptions, desc.count());
    // Records the files no longer hold when they are read keep zero fields,
    // as a record past the end reads.
    proof.line_next.assign(static_cast<std::size_t>(proof.ndesc + 1), 0);
    scan_records(desc, proof.ndesc, [&](std::int64_t p, const Record& rec) {
      proof.line_next[static_cast<std::size_t>(p)] = whole(rec.number(fd::kNext));
    });
    proof.sound = fee_chains_sound(fees, proof.nfees, proof.line_next);
    return proof;
  }
  bool fee_files_exist() const {
    return file_exists(data(std::string(fe::kFileName))) && file_exists(data(std::string(fd::kFileName)));
  }

  void check_fees() {
    if (!have_counters_ || clients_ == 0 || !fee_files_exist()) return;
    FeeProof proof = fee_proof_.valid() ? fee_proof_.get() : prove_fees();
    if (proof.sound) return;
    const RecordFile& fees = opened(data(std::string(fe::kFileName)), fe::kRecordLength);
    const std::int64_t nfees = proof.nfees, ndesc = proof.ndesc;
    const std::vector<std::int64_t> line_next = std::move(proof.line_next);
    std::vector<FeeLinks> fee(static_cast<std::size_t>(nfees + 1));
    scan_records(fees, nfees, [&](std::int64_t p, const Record& rec) {
      fee[static_cast<std::size_t>(p)] = {rec.number(fe::kClientNumber), rec.number(fe::kClientRecord),
                                          whole(rec.number(fe::kNext)), whole(rec.number(fe::kFirstDescription))};
    });
    unload(fees.path());

    std::vector<std::int64_t> owner(static_cast<std::size_t>(nfees + 1), 0);
    std::vector<std::int64_t> line_owner(static_cast<std::size_t>(ndesc + 1), 0);
    const std::string cname(c::kFileName), fname(fe::kFileName), dname(fd::kFileName);
    const ChainTerms terms{fname, "fee", "fees", "next_fee"};
    const ChainTerms line_terms{dname, "line", "lines", "next_line"};
    auto fee_next = [&](std::int64_t p) { return fee[static_cast<std::size_t>(p)].next; };
    auto line_after = [&](std::int64_t p) { return line_next[static_cast<std::size_t>(p)]; };
    for (std::int64_t r = 1; r <= clients_; ++r) {
      const Record& client = this->client(r);
      const double number = client.number(c::kNumber);
      const auto [last, length] = walk_owned(
          LinkWalk(fee_next, whole(client.number(c::kFirstFee)), nfees), 1, nfees, terms, cname, r, "first_fee",
          owner, r,
          [r](std::int64_t holder) {
            return "which " + (holder == r ? std::string("this chain has already passed (a circle)")
                                           : "lies in the chain of client record " + std::to_string(holder));
          },
          [&](const auto& w) {
            const std::int64_t p = w.pointer();
            const FeeLinks& f = fee[static_cast<std::size_t>(p)];
            if (f.client_number != number)
              fault(fname, p, "client_number",
                    "is " + num(f.client_number) + " but the fee lies in the chain of client " + num(number) +
                        " (record " + std::to_string(r) + ")");
            if (whole(f.client_record) != r)
              fault(fname, p, "client_record",
                    "is " + num(f.client_record) + " but the fee lies in the chain of record " + std::to_string(r));
            if (f.first_description != 0)
              walk_owned(
                  LinkWalk(line_after, f.first_description, ndesc), 1, ndesc, line_terms, fname, p,
                  "first_description", line_owner, p,
                  [](std::int64_t holder) { return "already used by fee " + std::to_string(holder); },
                  [](const auto&) {});
          });
      if (whole(client.number(c::kLastFee)) != last)
        fault(cname, r, "last_fee",
              "is " + num(client.number(c::kLastFee)) + " but the fee chain ends at " + std::to_string(last));
      if (whole(client.number(c::kFeeCount)) != length)
        fault(cname, r, "fee_count",
              quoted(client.raw(c::kFeeCount)) + " but the fee chain holds " + std::to_string(length) + " fees");
    }
    report_strays(fname, owner, "fee records lie in no client's chain");
  }

  // One fault for the records no chain reached (owner 0), naming the first.
  void report_strays(const std::string& file, const std::vector<std::int64_t>& owner, const std::string& what,
                     std::int64_t lowest = 1) {
    std::int64_t strays = 0, first = 0;
    for (std::size_t i = static_cast<std::size_t>(lowest); i < owner.size(); ++i)
      if (owner[i] == 0 && strays++ == 0) first = static_cast<std::int64_t>(i);
    if (strays > 0) fault(file, first, "", std::to_string(strays) + " " + what + " (the first is this one)");
  }

  void check_costs() {
    if (!have_counters_ || !file_exists(data(std::string(co::kFileName))) || number_of_.empty()) return;
    const RecordFile& costs = loaded(data(std::string(co::kFileName)), co::kRecordLength);
    std::vector<double> numbers(number_of_.begin() + 1, number_of_.end());
    std::sort(numbers.begin(), numbers.end());
    const std::int64_t n = std::min(counters_.costs, costs.count());
    for (std::int64_t p = 1; p <= n; ++p) {
      const double number = costs.read(p).number(co::kClientNumber);
      if (!std::binary_search(numbers.begin(), numbers.end(), number))
        fault(std::string(co::kFileName), p, "client_number", num(number) + " is no client's number");
    }
  }

  // ---------------------------------------------------------------- ledger

  void check_ledger() {
    auto ledger = open(inst_.data_path, std::string(lg::kFileName), lg::kRecordLength);
    if (!ledger) return;
    const std::string lname(lg::kFileName);
    check_counted(lname, *ledger, lg::kCount);
    if (number_of_.empty()) return;
    const std::int64_t last_record = ledger->count();
    std::vector<std::int64_t> owner(static_cast<std::size_t>(std::max<std::int64_t>(last_record + 1, 2)), 0);
    const std::string cname(c::kFileName);
    const ChainTerms terms{lname, "record", "entries", "next_entry"};
    for (std::int64_t r = 1; r <= clients_; ++r) {
      const Record& client = this->client(r);
      std::int64_t prev = 0;
      walk_owned(strict_walk(*ledger, data::kLedgerChain, whole(client.number(c::kFirstLedger)), last_record),
                 data::kLedgerChain.lowest, last_record, terms, cname, r, "first_ledger", owner, r,
                 &Checker::in_client_chain, [&](const data::ChainWalk& w) {
                   const std::int64_t p = w.pointer();
                   const Record& e = w.member();
                   if (e.number(lg::kClientNumber) != client.number(c::kNumber))
                     fault(lname, p, "client_number",
                           "is " + num(e.number(lg::kClientNumber)) + " but the entry lies in the chain of client " +
                               num(client.number(c::kNumber)));
                   if (whole(e.number(lg::kPrevious)) != prev)
                     fault(lname, p, "previous_entry",
                           "is " + num(e.number(lg::kPrevious)) + " but the entry follows " + std::to_string(prev));
                   prev = p;
                 });
      if (whole(client.number(c::kLastLedger)) != prev)
        fault(cname, r, "last_ledger",
              "is " + num(client.number(c::kLastLedger)) + " but the ledger chain ends at " + std::to_string(prev));
    }
    report_strays(lname, owner, "ledger entries lie in no client's chain", 2);
  }

  void check_allocations() {
    auto alloc = open(inst_.data_path, std::string(al::kFileName), al::kRecordLength);
    if (!alloc) return;
    const std::string aname(al::kFileName);
    check_counted(aname, *alloc, al::kCount);
    if (number_of_.empty()) return;
    const std::int64_t entries = std::max<std::int64_t>(alloc->count() - 1, 0);
    std::vector<std::int64_t> owner(static_cast<std::size_t>(entries + 1), 0);
    const std::string cname(c::kFileName);
    const ChainTerms terms{aname, "entry", "entries", "next_allocation"};
    for (std::int64_t r = 1; r <= clients_; ++r) {
      const Record& client = this->client(r);
      const std::int64_t last =
          walk_owned(strict_walk(*alloc, data::kAllocationChain, whole(client.number(c::kFirstAllocation)), entries),
                     data::kAllocationChain.lowest, entries, terms, cname, r, "first_allocation", owner, r,
                     &Checker::in_client_chain, [&](const data::ChainWalk& w) {
                       const Record& e = w.member();
                       if (e.number(al::kClientNumber) != client.number(c::kNumber))
                         fault(aname, w.record(), "client_number",
                               "is " + num(e.number(al::kClientNumber)) +
                                   " but the entry lies in the chain of client " + num(client.number(c::kNumber)));
                     })
              .last;
      if (whole(client.number(c::kLastAllocation)) != last)
        fault(cname, r, "last_allocation",
              "is " + num(client.number(c::kLastAllocation)) + " but the allocation chain ends at entry " +
                  std::to_string(last));
    }
  }

  // ------------------------------------------------------- rates, archives

  // An installation without client rates may have no rate file at all: the
  // conversion removes an empty one and every program that reads the table
  // creates it empty on first open.
  void check_client_rates() {
    if (!file_exists(inst_.data_path + cf::kClientRateFileName)) return;
    auto rates = open(inst_.data_path, cf::kClientRateFileName, cf::kClientRateLength);
    if (!rates) return;
    check_counted(cf::kClientRateFileName, *rates, cf::kRateCount);
    double prev = -1e300;
    for (std::int64_t r = 2; r <= rates->count(); ++r) {
      const double number = rates->read(r).number(cf::kRateClient);
      if (number < prev)
        fault(cf::kClientRateFileName, r, "client_number", num(number) + " is out of order after " + num(prev));
      prev = number;
    }
  }

  void check_archives() {
    for (const std::string& name : {std::string(ar::kFeeFileName), std::string(ar::kCostFileName)})
      if (auto f = open(inst_.archive_path, name, ar::kRecordLength)) check_counted(name, *f, Field{0, 8, Kind::NumText});
  }

  // --------------------------------------------------- exchange files

  // The files exist only while an exchange with the case-management product
  // is under way: the count of znfeekey.mvk within znfee.mvk, description
  // chains that stay inside znfdesc1.mvk without a circle, whole client/case
  // lines.
  void check_exchange() {
    const std::string key_name(xk::kFileName), fee_name(xf::kFileName), desc_name(xd::kFileName);
    if (file_exists(data(fee_name))) {
      RecordFile fees(data(fee_name), xf::kRecordLength, OpenMode::ReadOnly);
      if (fees.size_bytes() % xf::kRecordLength != 0)
        fault(fee_name, 0, "", "the file ends with " + std::to_string(fees.size_bytes() % xf::kRecordLength) +
                                   " bytes of a partial record");
      if (file_exists(data(key_name))) {
        RecordFile key(data(key_name), xk::kRecordLength, OpenMode::ReadOnly);
        const double n = key.count() >= 1 ? text_to_number(key.read(1).raw(xk::kCount)) : 0;
        if (n > static_cast<double>(fees.count()))
          fault(key_name, 1, "transactions",
                "counts " + num(n) + " transactions but " + fee_name + " holds " + std::to_string(fees.count()));
      }
      std::optional<RecordFile> lines;
      if (file_exists(data(desc_name))) lines.emplace(data(desc_name), xd::kRecordLength, OpenMode::ReadOnly);
      for (std::int64_t i = 1; i <= fees.count(); ++i) {
        const auto first = static_cast<std::int64_t>(fees.read(i).number(xf::kFirstDescription));
        if (first == 0) continue;
        if (!lines) {
          fault(fee_name, i, "first_description", "names line " + std::to_string(first) + " but " + desc_name +
                                                      " is missing");
          continue;
        }
        const data::ExchangeDescription d = data::read_exchange_description(*lines, first);
        if (d.broken) fault(fee_name, i, "first_description", "the description chain is broken: " + d.why);
      }
    }
    for (auto name : {xl::kFromMorvikFileName, xl::kToMorvikFileName}) {
      const std::string file(name);
      if (!file_exists(data(file))) continue;
      data::ClientCaseLines lines(data(file), OpenMode::ReadOnly);
      const std::int64_t n = lines.count();
      for (std::int64_t r = 1; r <= n; ++r) {
        const auto line = lines.read(r);
        if (!line) {
          fault(file, r, "", "the last line is shorter than " + std::to_string(xl::kTextLength) + " characters");
        } else if (line->raw(xl::kLineEnd) != "\r\n") {
          fault(file, r, "", "the line does not end with CR LF at byte " + std::to_string(xl::kTextLength) +
                                 ": the lines are out of step");
          break;
        }
      }
    }
  }

  const Installation& inst_;
  std::vector<Fault> faults_;
  std::vector<Record> client_recs_;  // records 1 .. clients_ of the client file
  std::map<std::string, std::unique_ptr<RecordFile>> opened_;
  sl::Counters counts_;
  bool have_counts_ = false;
  data::ClientCounters counters_;
  bool have_counters_ = false;
  std::int64_t clients_ = 0;
  std::vector<double> number_of_;  // client number of each record, from 1
  std::future<FeeProof> fee_proof_;  // last: waited for before the rest goes
};

}  // namespace

std::string describe(const Fault& f) {
  std::string s = f.file;
  if (f.record > 0) s += " record " + std::to_string(f.record);
  if (!f.field.empty()) s += " field " + f.field;
  return s + ": " + f.message;
}

std::vector<Fault> check_installation(const Installation& inst) {
  return Checker(inst).run();
}

}  // namespace zelt::dump
