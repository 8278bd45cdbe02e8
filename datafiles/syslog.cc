/*
 * Keeps the fixed-length records of the system log and resizes the two productivity matrices. The
 * log's setters read a whole record, change their own fields and write it back, so neighbouring
 * fields survive. Reading past the end gives blanks and writing fills any gap, so the setters also
 * work on a short log. Counters are checked strictly as text before they are handed out. Matrix
 * resizing does not touch the log: its caller passes the old and new sizes.
 */
#include "datafiles/syslog.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "foundation/dates.h"
#include "foundation/error.h"
#include "foundation/numtext.h"
#include "foundation/startup.h"

namespace zelt::data::syslog {

SystemLog::SystemLog(const std::string& data_path)
    : file_(data_path + kFileName, kRecordLength, OpenMode::MustExist) {}

// Goes through the private default constructor, as the public one insists on an existing log.
// Records 1 to 5 are laid down blank first, so that the setters change whole records. A month of 0
// leaves record 1 blank.
SystemLog SystemLog::create(const std::string& data_path, MonthYear current, const Counters& counters,
                            const std::string& version) {
  const std::string path = data_path + kFileName;
  if (file_exists(path)) remove_file(path);
  SystemLog log;
  log.file_.open(path, kRecordLength, OpenMode::Create);
  Record blank(kRecordLength);
  for (int n = 1; n <= kVersionRecord; ++n) log.file_.write(n, blank);
  if (current.month > 0) log.set_current_month(current.month, current.year);
  log.set_counters(counters);
  log.set_version(version);
  return log;
}

Record SystemLog::read(int n) const {
  const std::int64_t whole = file_.count();
  // The record after the last whole one may be cut short: reading it reports
  // the damage.  Records wholly past the end read as blanks.
  const bool cut_short = n == whole + 1 && file_.size_bytes() > whole * kRecordLength;
  // With 300 bytes, 4 records are whole and 20 bytes remain: record 5 goes on to file_.read, while
  // record 6 comes back as blanks.
  if (n > whole && !cut_short) return Record(kRecordLength);
  return file_.read(n);
}

void SystemLog::write(int n, const Record& rec) {
  // The records before n are written first, so that the file has no gap.
  if (n - 1 > file_.count()) file_.extend_to(n - 1, Record(kRecordLength));
  file_.write(n, rec);
}

namespace {

// The value of a counter as the counters are written: blanks, an optional
// sign, then digits, then blanks.  Nothing when the text is anything else
// (letters, a fraction, a blank field, a sign alone).
std::optional<std::int64_t> counter_value(const std::string& text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return std::nullopt;
  bool negative = false;
  if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
  // The counter fields are 8 characters wide, so v holds at most 8 digits and cannot overflow.
  std::int64_t v = 0;
  const std::size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') v = v * 10 + (text[i++] - '0');
  // Rejects a sign alone and anything but blanks after the digits: "12.5" fails at the point, "1
  // 2" at the 2.
  if (i == digits || text.find_first_not_of(' ', i) != std::string::npos) return std::nullopt;
  return negative ? -v : v;
}

}  // namespace

Counters SystemLog::counters() const {
  // A log that ends before record 4 has no counters yet: they read as 0.
  if (file_.size_bytes() <= static_cast<std::int64_t>(kCounterRecord - 1) * kRecordLength) return Counters{};
  // A log of 211 to 279 bytes holds only part of record 4, which read reports. Blank fields in a
  // record that is present are damage too, not 0.
  const Record r = read(kCounterRecord);
  // fail must not return: get dereferences v straight after calling damaged.
  auto damaged = [&](const char* field, const std::string& why) {
    fail(62, path() + ": record " + std::to_string(kCounterRecord) + " field " + field + ": " + why);
  };
  auto get = [&](const Field& f, const char* field) {
    const std::string text = r.raw(f);
    const std::optional<std::int64_t> v = counter_value(text);
    if (!v) damaged(field, "\"" + text + "\" is not a whole number");
    return *v;
  };
  auto count = [&](const Field& f, const char* field) {
    const std::int64_t v = get(f, field);
    if (v < 0 || v > kHighestMasterRecord)
      damaged(field, "the record count " + std::to_string(v) + " is outside 0 to " +
                         std::to_string(kHighestMasterRecord));
    return v;
  };
  Counters c;
  c.timekeepers = count(kTimekeeperCount, "timekeeper_count");
  c.max_timekeepers = get(kTimekeeperMax, "timekeeper_max");
  c.categories = count(kCategoryCount, "category_count");
  c.max_categories = get(kCategoryMax, "category_max");
  c.codes = count(kCodeCount, "code_count");
  c.max_codes = get(kCodeMax, "code_max");
  return c;
}

// One write stores all six together. The caller must keep each count within 0 to 999, or counters
// rejects the record on the next read.
void SystemLog::set_counters(const Counters& c) {
  Record r = read(kCounterRecord);
  r.set_number(kTimekeeperCount, static_cast<double>(c.timekeepers));
  r.set_number(kTimekeeperMax, static_cast<double>(c.max_timekeepers));
  r.set_number(kCategoryCount, static_cast<double>(c.categories));
  r.set_number(kCategoryMax, static_cast<double>(c.max_categories));
  r.set_number(kCodeCount, static_cast<double>(c.codes));
  r.set_number(kCodeMax, static_cast<double>(c.max_codes));
  write(kCounterRecord, r);
}

void SystemLog::set_counter(const Field& f, std::int64_t n) {
  Record r = read(kCounterRecord);
  r.set_number(f, static_cast<double>(n));
  write(kCounterRecord, r);
}

void SystemLog::set_timekeeper_count(std::int64_t n) { set_counter(kTimekeeperCount, n); }
void SystemLog::set_category_count(std::int64_t n) { set_counter(kCategoryCount, n); }
void SystemLog::set_code_count(std::int64_t n) { set_counter(kCodeCount, n); }

std::string SystemLog::current_month_text() const { return read(kMonthRecord).raw(kCurrentMonth); }

MonthYear SystemLog::current_month() const {
  MonthYear m = month_year_of(current_month_text());
  if (m.month < 0) m.month = 0;
  return m;
}

void SystemLog::set_current_month(int month, int year) {
  Record r = read(kMonthRecord);
  // The field is 16 characters wide, so bytes 5 to 15 are blanked with it; the clearing date at
  // byte 48 stays.
  r.set_text(kMonthMarker, month_year_text(month, year));
  write(kMonthRecord, r);
}

std::string SystemLog::date_cleared() const { return read(kMonthRecord).raw(kDateCleared); }

void SystemLog::set_date_cleared(const std::string& today) {
  Record r = read(kMonthRecord);
  r.set_text(kDateCleared, date_with_slashes(today));
  write(kMonthRecord, r);
}

std::string SystemLog::version() const { return read(kVersionRecord).raw(kVersion); }

void SystemLog::set_version(const std::string& marker) {
  Record r = read(kVersionRecord);
  r.set_text(kVersion, marker);
  write(kVersionRecord, r);
}

// --- Productivity matrices -------------------------------------------------

Record zero_matrix_record() { return Record(kMatrixRecordLength, '\0'); }

std::string rebuild_name(const std::string& path) {
  // Only a dot in the file name counts: "a/zncprod.dta" gives "a/zncprod.new", but in "a.b/matrix"
  // the last dot lies before the slash, so the result is "a.b/matrix.new".
  const auto dot = path.rfind('.');
  const auto slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".new";
  return path.substr(0, dot) + ".new";
}

ResizeOutcome resize_matrix(const std::string& path, std::int64_t t_old, std::int64_t n_old,
                            std::int64_t t_new, std::int64_t n_new) {
  const Record zero = zero_matrix_record();
  if (t_old <= 0 || n_old <= 0) {
    RecordFile f(path, kMatrixRecordLength, OpenMode::Create);
    const std::int64_t last = t_new * n_new;
    for (std::int64_t r = 1; r <= last; ++r) f.write(r, zero);
    return ResizeOutcome::Filled;
  }
  // Each side is compared, not just the product: 5 by 6 to 8 by 4 grows from 30 to 32 records but
  // shortens the rows. Past this line neither side has shrunk, so an equal product means equal
  // sizes.
  if (t_new < t_old || n_new < n_old) return ResizeOutcome::Refused;
  if (t_new * n_new <= t_old * n_old) return ResizeOutcome::Unchanged;

  const std::string new_path = rebuild_name(path);
  {
    // The enclosing block ends both RecordFile objects before replace_file works on their paths.
    RecordFile old_file(path, kMatrixRecordLength, OpenMode::Create);
    // A partial ".new" file left by an interrupted rebuild is overwritten.
    if (file_exists(new_path)) remove_file(new_path);
    RecordFile new_file(new_path, kMatrixRecordLength, OpenMode::Create);
    const std::int64_t old_records = old_file.count();
    for (std::int64_t t = 1; t <= t_new; ++t) {
      for (std::int64_t x = 1; x <= n_new; ++x) {
        // When rows grow from 10 to 12, timekeeper 2, item 1 moves from record 11 to 13. The test
        // x <= n_old is needed because timekeeper 1, item 11 also gives 11 here, a record that
        // belongs to timekeeper 2.
        const std::int64_t from = matrix_record(t, x, n_old);
        // A record the old file never had counts as a zero record.
        if (t <= t_old && x <= n_old && from <= old_records) {
          new_file.write(matrix_record(t, x, n_new), old_file.read(from));
        } else {
          new_file.write(matrix_record(t, x, n_new), zero);
        }
      }
    }
  }
  // Stations reading the matrix meanwhile find the old one or the new one,
  // never none.
  replace_file(new_path, path);
  return ResizeOutcome::Rebuilt;
}

}  // namespace zelt::data::syslog
