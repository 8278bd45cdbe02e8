/*
 * Builds and tests the records of the timekeeper and category masters, shifts blocks within
 * productivity records, and extends the master files to the maximums set in the system log. An
 * extension compares counts with maximums, refuses what it cannot do, checks the records it would
 * overwrite, resizes the matrices, then writes free records and stores each new count. Since a
 * count follows its records, a run that breaks off in between leaves only free records past the
 * old count, which the next run accepts. The shared state takes its counts from the log at the
 * end.
 */
#include "datafiles/masters.h"

#include <algorithm>

#include "datafiles/data_io.h"
#include "datafiles/tcode.h"
#include "foundation/error.h"

namespace zelt::data::masters {

Record free_timekeeper() { return Record("*" + std::string(58, ' ') + "1"); }

// Starts from the free record and replaces the name, so whatever lies outside the name field is
// the same in both.
Record new_timekeeper() {
  Record r = free_timekeeper();
  r.set_text(kName, "");
  return r;
}

// The star in the first byte marks a free record. An empty record counts as in use.
bool is_free(const Record& master) { return master.size() > 0 && master.bytes()[0] == '*'; }

Record free_category() { return Record("*" + std::string(29, ' ')); }
Record new_category() { return Record(kCategoryLength, ' '); }

namespace {
// Offsets within one block. The nine items follow each other without gaps, and the last ends at
// byte 60.
constexpr std::array<Field, kBlockItems> kBlockFields{{
    {0, 4, Kind::Single},
    {4, 8, Kind::Double},
    {12, 8, Kind::Double},
    {20, 8, Kind::Double},
    {28, 8, Kind::Double},
    {36, 4, Kind::Single},
    {40, 8, Kind::Double},
    {48, 4, Kind::Single},
    {52, 8, Kind::Double},
}};

std::string block(const Record& rec, int b) { return rec.slice((b - 1) * kBlockLength, kBlockLength); }
}  // namespace

// Blocks and items both count from 1. Item 3 of block 2 lies 12 bytes past the first block. An
// item outside the table makes at() throw.
Field productivity_field(int b, int item) {
  Field f = kBlockFields.at(static_cast<std::size_t>(item - 1));
  f.offset += (b - 1) * kBlockLength;
  return f;
}

Record empty_productivity() { return Record(kProductivityLength, '\0'); }

// Moves the first s blocks to the end of the record and leaves zero bytes before them. With s = 2,
// block 1 becomes the last but one and block 2 the last; s = 0 gives an empty record.
Record productivity_keep_first(const Record& rec, int s) {
  Record out = empty_productivity();
  for (int b = 1; b <= s && b <= kBlocks; ++b) out.put((kBlocks - s + b - 1) * kBlockLength, block(rec, b));
  return out;
}

// Moves the blocks after the first k to the front and leaves zero bytes behind them. With k = 2,
// block 3 becomes block 1; when k reaches kBlocks the result is empty.
Record productivity_drop_first(const Record& rec, int k) {
  Record out = empty_productivity();
  for (int b = k + 1; b <= kBlocks; ++b) out.put((b - k - 1) * kBlockLength, block(rec, b));
  return out;
}

bool ensure_level_file(const std::string& data_path) {
  RecordFile f(data_path + kLevelFileName, kLevelLength, OpenMode::Create);
  // Opening may have just created the file, so its size decides: with fewer than 2 bytes it is
  // filled with blank levels, otherwise it is left alone.
  if (f.size_bytes() >= 2) return false;
  const Record blank(kLevelLength, ' ');
  for (int n = 1; n <= kLevels; ++n) f.write(n, blank);
  return true;
}

Record read_record(const RecordFile& f, std::int64_t n) { return read_present(f, n); }

// Both files use the same record number, so the figures are cleared along with the master and do
// not pass to the next user of that number.
void free_timekeeper(RecordFile& timekeepers, RecordFile& productivity, std::int64_t n) {
  timekeepers.write(n, free_timekeeper());
  productivity.write(n, empty_productivity());
}

void free_category(RecordFile& categories, RecordFile& productivity, std::int64_t n) {
  categories.write(n, free_category());
  productivity.write(n, empty_productivity());
}

std::string Extension::message() const {
  if (!refused) return {};
  auto names = [](bool timekeepers, bool categories, bool codes) {
    std::string items;
    auto add = [&](bool on, const char* name) {
      if (!on) return;
      if (!items.empty()) items += ", ";
      items += name;
    };
    add(timekeepers, "TIMEKEEPERS");
    add(categories, "CATEGORIES");
    add(codes, "CODES");
    return items;
  };
  // Maximums that are too high take precedence, and any that are too low then go unnamed. Without
  // one too high, a refusal comes from a shrinking matrix, which needs a maximum below its count,
  // so the second list is never empty.
  if (timekeepers_above || categories_above || codes_above)
    return "MAXIMUM ABOVE " + std::to_string(syslog::kHighestMasterRecord) + ": " +
           names(timekeepers_above, categories_above, codes_above) + " - FILES NOT EXTENDED";
  return "MAXIMUM BELOW COUNT: " + names(timekeepers_below, categories_below, codes_below) +
         " - FILES NOT EXTENDED";
}

namespace {

// A matrix from t_old x n_old to t_new x n_new keeps its layout only when
// neither dimension shrinks.
bool would_shrink(std::int64_t t_old, std::int64_t n_old, std::int64_t t_new, std::int64_t n_new) {
  // A matrix with a zero dimension has no cells to lose, so it never counts as shrinking. Going
  // from 10 x 5 to 12 x 4 does, although one side grows.
  return t_old > 0 && n_old > 0 && (t_new < t_old || n_new < n_old);
}

// The records of the master file at `path` past `count` that an extension
// to `max` would overwrite must be free: they are left by an extension that
// ended before it stored its count.  A record in use there means the count
// in the log is wrong, error 62 naming the log's field.
void check_past_count(const syslog::SystemLog& log, const char* field, const std::string& path, int length,
                      std::int64_t count, std::int64_t max, bool (*free)(const Record&)) {
  if (max <= count || !file_exists(path)) return;
  const RecordFile f(path, length, OpenMode::ReadOnly);
  // Only records the extension would write matter. With count 10, maximum 15 and 12 records in the
  // file, records 11 and 12 are checked.
  const std::int64_t last = std::min(f.count(), max);
  for (std::int64_t r = count + 1; r <= last; ++r) {
    if (free(f.read(r))) continue;
    fail(62, log.path() + ": record " + std::to_string(syslog::kCounterRecord) + " field " + field +
                 ": the count " + std::to_string(count) + " is below record " + std::to_string(r) + " of " +
                 path + ", which is in use");
  }
}

void extend_master(const std::string& master_path, int master_length, const Record& free_rec,
                   const std::string& productivity_path, std::int64_t count, std::int64_t max) {
  RecordFile master(master_path, master_length, OpenMode::Create);
  RecordFile prod(productivity_path, kProductivityLength, OpenMode::Create);
  const Record empty = empty_productivity();
  // The master and productivity files grow in step, record for record. Free records left past the
  // count are simply written again.
  for (std::int64_t r = count + 1; r <= max; ++r) {
    master.write(r, free_rec);
    prod.write(r, empty);
  }
}

}  // namespace

Extension extend_master_files(const std::string& data_path, SharedState& state) {
  syslog::SystemLog log(data_path);
  Extension x;
  // The counters are copied before any change, and c refers to that copy, so the steps below keep
  // seeing the old counts while the log is updated.
  x.before = log.counters();
  const syslog::Counters& c = x.before;
  x.timekeepers_below = c.max_timekeepers < c.timekeepers;
  x.categories_below = c.max_categories < c.categories;
  x.codes_below = c.max_codes < c.codes;
  x.needed = c.max_timekeepers > c.timekeepers || c.max_categories > c.categories || c.max_codes > c.codes;
  x.timekeepers_above = c.max_timekeepers > syslog::kHighestMasterRecord;
  x.categories_above = c.max_categories > syslog::kHighestMasterRecord;
  x.codes_above = c.max_codes > syslog::kHighestMasterRecord;

  // Any setting other than "N" means that the matrix is kept.
  const bool category_matrix = state.category_productivity != "N";
  const bool code_matrix = state.code_productivity != "N";
  if (x.needed) {
    // A maximum below its count refuses the run only through a matrix that is kept. With
    // timekeepers going from 10 to 12 and categories from 5 to 4, the category matrix would
    // shrink; if it is switched off, the timekeepers are extended and the categories stay at 5.
    x.refused = (category_matrix && would_shrink(c.timekeepers, c.categories, c.max_timekeepers, c.max_categories)) ||
                (code_matrix && would_shrink(c.timekeepers, c.codes, c.max_timekeepers, c.max_codes)) ||
                x.timekeepers_above || x.categories_above || x.codes_above;
  }
  if (x.needed && !x.refused) {
    // All three files are checked before the first write, so a wrong count in the log stops the
    // run with nothing changed.
    check_past_count(log, "timekeeper_count", data_path + kTimekeeperFileName, kTimekeeperLength, c.timekeepers,
                     c.max_timekeepers, is_free);
    check_past_count(log, "category_count", data_path + kCategoryFileName, kCategoryLength, c.categories,
                     c.max_categories, is_free);
    check_past_count(log, "code_count", data_path + tcode::kFileName, tcode::kRecordLength, c.codes, c.max_codes,
                     tcode::is_free);
    // The matrices need the old dimensions as well as the new, and are resized before any count in
    // the log moves.
    if (category_matrix) {
      x.category_matrix = syslog::resize_matrix(data_path + syslog::kCategoryMatrixFileName, c.timekeepers,
                                                c.categories, c.max_timekeepers, c.max_categories);
    }
    if (code_matrix) {
      x.code_matrix = syslog::resize_matrix(data_path + syslog::kCodeMatrixFileName, c.timekeepers, c.codes,
                                            c.max_timekeepers, c.max_codes);
    }
    if (c.max_timekeepers > c.timekeepers) {
      extend_master(data_path + kTimekeeperFileName, kTimekeeperLength, free_timekeeper(),
                    data_path + kTimekeeperProductivityFileName, c.timekeepers, c.max_timekeepers);
      // Stored only once all the new records are written, so the log does not count records that
      // are missing.
      log.set_timekeeper_count(c.max_timekeepers);
    }
    if (c.max_codes > c.codes) {
      RecordFile codes(data_path + tcode::kFileName, tcode::kRecordLength, OpenMode::Create);
      tcode::extend_codes(codes, c.codes, c.max_codes);
      log.set_code_count(c.max_codes);
    }
    if (c.max_categories > c.categories) {
      extend_master(data_path + kCategoryFileName, kCategoryLength, free_category(),
                    data_path + kCategoryProductivityFileName, c.categories, c.max_categories);
      log.set_category_count(c.max_categories);
    }
  }
  // Read again from the log, so the shared state is also brought up to date when nothing was
  // extended or the run was refused.
  x.after = log.counters();
  state.timekeeper_count = static_cast<std::int16_t>(x.after.timekeepers);
  state.category_count = static_cast<std::int16_t>(x.after.categories);
  state.code_count = static_cast<std::int16_t>(x.after.codes);
  return x;
}

}  // namespace zelt::data::masters
