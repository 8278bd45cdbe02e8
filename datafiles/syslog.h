// The system log znlog.dta and the two productivity matrices.
//
// znlog.dta: 70-byte records in the data directory.
//   record 1  bytes 0-4    current month and year, "MM/YY"
//             bytes 5-15   blanks (written so by the conversion)
//             bytes 48-55  date the transaction code totals were last
//                          cleared, "MM/DD/YY"
//   record 4  six counters, each the number-to-text form of the number
//             right-aligned in 8 characters ("      60"):
//             0 timekeeper count, 8 timekeeper maximum, 16 category count,
//             24 category maximum, 32 code count, 40 code maximum
//   record 5  bytes 0-5    data version marker, "ZELT35"
// Every write reads the record first and changes only its own fields; the
// other bytes and records 2 and 3 are left as they are.  A counter of a
// record that is not in the file reads as 0.  The log is never created by
// opening it: a missing log is error 53, so that a mistyped data path does
// not turn into a new installation.
//
// zncprod.dta (timekeeper by category) and zntprod.dta (timekeeper by
// transaction code): 16-byte records of two MBF doubles.  Timekeeper t and
// item x is record (t - 1) * N + x, N being the item record count.  The
// zero record is 16 zero bytes.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/dates.h"
#include "foundation/record.h"
#include "foundation/record_file.h"

namespace zelt::data::syslog {

inline constexpr const char* kFileName = "znlog.dta";
inline constexpr int kRecordLength = 70;

// Record 1.
inline constexpr Field kCurrentMonth{0, 5, Kind::Left};
inline constexpr Field kMonthMarker{0, 16, Kind::Left};  // month and the 11 blanks
inline constexpr Field kDateCleared{48, 8, Kind::Left};
// Record 4.
inline constexpr Field kTimekeeperCount{0, 8, Kind::NumText};
inline constexpr Field kTimekeeperMax{8, 8, Kind::NumText};
inline constexpr Field kCategoryCount{16, 8, Kind::NumText};
inline constexpr Field kCategoryMax{24, 8, Kind::NumText};
inline constexpr Field kCodeCount{32, 8, Kind::NumText};
inline constexpr Field kCodeMax{40, 8, Kind::NumText};
// Record 5.
inline constexpr Field kVersion{0, 6, Kind::Left};
inline constexpr const char* kVersion35 = "ZELT35";
inline constexpr const char* kVersion34 = "ZELT34";

// The highest record number of the timekeeper, category and transaction
// code files: fees, cost/payment entries and the code indexes carry these
// numbers in three digits, and the record-number prompt takes three.
inline constexpr std::int64_t kHighestMasterRecord = 999;

inline constexpr int kMonthRecord = 1;
inline constexpr int kCounterRecord = 4;
inline constexpr int kVersionRecord = 5;

// The record counts and configured maxima of record 4.
struct Counters {
  std::int64_t timekeepers = 0;
  std::int64_t max_timekeepers = 0;
  std::int64_t categories = 0;
  std::int64_t max_categories = 0;
  std::int64_t codes = 0;
  std::int64_t max_codes = 0;
  bool operator==(const Counters&) const = default;
};

// Month and two-digit year of "MM/YY" (foundation/dates.h); 0 and 0 when
// there is none.
using zelt::MonthYear;

class SystemLog {
 public:
  // Opens data_path + "znlog.dta"; a missing file is error 53.
  explicit SystemLog(const std::string& data_path);
  // Creates a new log at data_path + "znlog.dta" (the set-up of an
  // installation and the tests): record 1 with the current month, records 2
  // and 3 blank, record 4 with the counters, record 5 with the marker.
  static SystemLog create(const std::string& data_path, MonthYear current, const Counters& counters,
                          const std::string& version = kVersion35);

  const std::string& path() const { return file_.path(); }

  // A record that is not in the file reads as 70 spaces; a record the file
  // holds only in part is error 62 naming the file and record.
  Record read(int n) const;
  // Writes record n; missing records before it are written as blanks first.
  void write(int n, const Record& rec);

  // The six counters of record 4.  Each must be a whole number as the
  // counters are written (blanks, an optional sign, digits); a record count
  // must lie in 0 .. kHighestMasterRecord.  Anything else is error 62 naming
  // the file, the record and the field, so that no job works from a count
  // it cannot trust.  The maxima are returned as they stand: whether one
  // can be used is the start-up extension's decision.
  Counters counters() const;
  // Stores the six counters (fields of record 4 only).
  void set_counters(const Counters& c);
  void set_timekeeper_count(std::int64_t n);
  void set_category_count(std::int64_t n);
  void set_code_count(std::int64_t n);

  MonthYear current_month() const;
  std::string current_month_text() const;  // the 5 characters as stored
  // The first 16 characters of record 1: "MM/YY" and 11 blanks.
  void set_current_month(int month, int year);

  std::string date_cleared() const;  // 8 characters, "MM/DD/YY"
  // today as MMDDYY; stored as MM/DD/YY.
  void set_date_cleared(const std::string& today_mmddyy);

  std::string version() const;  // the 6 characters of record 5
  void set_version(const std::string& marker);

 private:
  SystemLog() = default;
  void set_counter(const Field& f, std::int64_t n);
  RecordFile file_;
};

// --- Productivity matrices -------------------------------------------------

inline constexpr const char* kCategoryMatrixFileName = "zncprod.dta";
inline constexpr const char* kCodeMatrixFileName = "zntprod.dta";
inline constexpr int kMatrixRecordLength = 16;
inline constexpr Field kMatrixFirst{0, 8, Kind::Double};
inline constexpr Field kMatrixSecond{8, 8, Kind::Double};

Record zero_matrix_record();

// Record number of timekeeper t and item x in a matrix of row length n.
inline std::int64_t matrix_record(std::int64_t t, std::int64_t x, std::int64_t n) {
  return (t - 1) * n + x;
}

enum class ResizeOutcome {
  Filled,     // new data: records 1 to T' x N' written as zero records
  Unchanged,  // T' x N' not above T x N
  Rebuilt,    // copied row by row through the ".new" file
  Refused,    // a new size below an old one: the file is left alone
};

// Resizes the matrix at `path` from t_old timekeepers by n_old items to
// t_new by n_new.  With t_old or n_old 0 the records 1 to t_new x n_new are
// written as zero records.  Otherwise, when the product grows, the file is
// rebuilt through the ".new" file of the same name: every old record keeps
// its timekeeper and item, new places are zero records; then the old file
// is deleted and the new one renamed.  A new size below its old one would
// put the figures under other items, so it is refused and nothing changes.
ResizeOutcome resize_matrix(const std::string& path, std::int64_t t_old, std::int64_t n_old,
                            std::int64_t t_new, std::int64_t n_new);

// The ".new" name of a ".dta" file.
std::string rebuild_name(const std::string& path);

}  // namespace zelt::data::syslog
