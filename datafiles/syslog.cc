#include "datafiles/syslog.h"

#include <cmath>
#include <cstdio>

#include "foundation/dates.h"
#include "foundation/error.h"
#include "foundation/numtext.h"
#include "foundation/startup.h"

namespace zelt::data::syslog {

SystemLog::SystemLog(const std::string& data_path)
    : file_(data_path + kFileName, kRecordLength, OpenMode::MustExist) {}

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
  if (n > file_.count()) return Record(kRecordLength);
  return file_.read(n);
}

void SystemLog::write(int n, const Record& rec) {
  // The records before n are written first, so that the file has no gap.
  if (n - 1 > file_.count()) file_.extend_to(n - 1, Record(kRecordLength));
  file_.write(n, rec);
}

Counters SystemLog::counters() const {
  const Record r = read(kCounterRecord);
  auto get = [&](const Field& f) { return static_cast<std::int64_t>(std::floor(r.number(f))); };
  Counters c;
  c.timekeepers = get(kTimekeeperCount);
  c.max_timekeepers = get(kTimekeeperMax);
  c.categories = get(kCategoryCount);
  c.max_categories = get(kCategoryMax);
  c.codes = get(kCodeCount);
  c.max_codes = get(kCodeMax);
  return c;
}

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
  if (t_new < t_old || n_new < n_old) return ResizeOutcome::Refused;
  if (t_new * n_new <= t_old * n_old) return ResizeOutcome::Unchanged;

  const std::string new_path = rebuild_name(path);
  {
    RecordFile old_file(path, kMatrixRecordLength, OpenMode::Create);
    // A partial ".new" file left by an interrupted rebuild is overwritten.
    if (file_exists(new_path)) remove_file(new_path);
    RecordFile new_file(new_path, kMatrixRecordLength, OpenMode::Create);
    const std::int64_t old_records = old_file.count();
    for (std::int64_t t = 1; t <= t_new; ++t) {
      for (std::int64_t x = 1; x <= n_new; ++x) {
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
