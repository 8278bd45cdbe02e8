/*
 * Checks the system log and the resizing of matrix files against files in a temporary directory. A
 * typical test puts known bytes in place, calls SystemLog or resize_matrix, and compares the raw
 * bytes of the file as well as the values read back, so a field at a wrong offset cannot hide
 * behind a reader that makes the same mistake. The matrix tests number records row by row from 1
 * and mark record r with the value r, which shows where each one ended up after a rebuild.
 */
#include "datafiles/syslog.h"

#include <gtest/gtest.h>

#include "foundation/error.h"
#include "foundation/mbf.h"
#include "tests/support/e2e.h"

namespace zelt::data::syslog {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

std::string data_path(const TempDir& d) { return d.path() + "/"; }

TEST(SystemLog, MissingLogIsError53AndIsNotCreated) {
  TempDir d;
  try {
    SystemLog log(data_path(d));
    // FAIL returns from the test, so the check after the catch is reached only when the
    // constructor threw.
    FAIL() << "opened a missing log";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), 53);
  }
  EXPECT_FALSE(test::file_exists(d.file(kFileName)));
}

TEST(SystemLog, CountersAreRightAlignedTextAndOtherBytesStay) {
  TempDir d;
  // Five records of distinct filler, so that any byte written outside the
  // counter fields shows.
  std::string bytes;
  for (char c : std::string("abcde")) bytes += std::string(kRecordLength, c);
  write_file(d.file(kFileName), bytes);

  SystemLog log(data_path(d));
  log.set_counters({30, 60, 15, 999, 0, 120});
  const std::string after = read_file(d.file(kFileName));
  ASSERT_EQ(after.size(), bytes.size());
  // Record 4 follows three whole records and was filled with 'd'. Its six counters take 8 bytes
  // each, 48 in all; the rest must keep the filler.
  const std::string r4 = after.substr(3 * kRecordLength, kRecordLength);
  EXPECT_EQ(r4.substr(0, 48), "      30      60      15     999       0     120");
  EXPECT_EQ(r4.substr(48), std::string(kRecordLength - 48, 'd'));
  EXPECT_EQ(after.substr(0, 3 * kRecordLength), bytes.substr(0, 3 * kRecordLength));
  EXPECT_EQ(after.substr(4 * kRecordLength), bytes.substr(4 * kRecordLength));

  EXPECT_EQ(log.counters(), (Counters{30, 60, 15, 999, 0, 120}));
  log.set_category_count(999);
  // The category count is the third counter, bytes 16 to 23 of record 4, and held 15 until now.
  EXPECT_EQ(read_file(d.file(kFileName)).substr(3 * kRecordLength + 16, 8), "     999");
  EXPECT_EQ(log.counters().categories, 999);
}

TEST(SystemLog, ShortLogReadsZeroCountersAndIsFilledWithoutAGap) {
  TempDir d;
  // With a single record in the file, neither the counters in record 4 nor the version in record 5
  // exist yet.
  write_file(d.file(kFileName), "03/25" + std::string(kRecordLength - 5, ' '));
  SystemLog log(data_path(d));
  EXPECT_EQ(log.counters(), Counters{});
  EXPECT_EQ(log.version(), "      ");
  log.set_code_count(60);
  const std::string after = read_file(d.file(kFileName));
  // Setting one counter has to bring the file up to record 4. The first four counters there become
  // spaces (32 bytes) and 60 lands in the fifth.
  ASSERT_EQ(after.size(), 4u * kRecordLength);
  EXPECT_EQ(after.substr(kRecordLength, 2 * kRecordLength), std::string(2 * kRecordLength, ' '));
  EXPECT_EQ(after.substr(3 * kRecordLength, 40), std::string(32, ' ') + "      60");
}

TEST(SystemLog, MonthDateAndVersionFields) {
  TempDir d;
  SystemLog log = SystemLog::create(data_path(d), {3, 25}, {}, kVersion35);
  EXPECT_EQ(log.current_month_text(), "03/25");
  EXPECT_EQ(log.current_month().month, 3);
  EXPECT_EQ(log.current_month().year, 25);
  log.set_date_cleared("033125");
  EXPECT_EQ(log.date_cleared(), "03/31/25");
  log.set_current_month(12, 2024);

  const std::string f = read_file(d.file(kFileName));
  ASSERT_EQ(f.size(), 5u * kRecordLength);
  // Of the year 2024 only the last two digits are stored, and the bytes after the month stay
  // spaces.
  EXPECT_EQ(f.substr(0, 16), "12/24           ");
  EXPECT_EQ(f.substr(48, 8), "03/31/25");
  EXPECT_EQ(f.substr(4 * kRecordLength, 6), "ZELT35");

  // A log without a current month reads as month 0.
  TempDir e;
  EXPECT_EQ(SystemLog::create(data_path(e), {}, {}).current_month().month, 0);
}

// --- Matrices ------------------------------------------------------------

// The record holding the doubles r and -r.
std::string marked(double r) {
  // The two halves differ in sign, so a copy that swapped them or doubled one would not match.
  auto a = mbf::encode_double(r);
  auto b = mbf::encode_double(-r);
  return std::string(a.begin(), a.end()) + std::string(b.begin(), b.end());
}

// A matrix of t x n records, record r marked with r.
void write_matrix(const std::string& path, int t, int n) {
  RecordFile f(path, kMatrixRecordLength);
  for (int r = 1; r <= t * n; ++r) f.write(r, Record(marked(r)));
}

std::string zero16() { return std::string(16, '\0'); }

// n counts from 1: record 2 starts at byte 16.
std::string rec(const std::string& file, std::int64_t n) {
  return file.substr(static_cast<std::size_t>((n - 1) * kMatrixRecordLength), kMatrixRecordLength);
}

TEST(Matrix, MoreTimekeepersKeepsTheFirstRows) {
  TempDir d;
  const std::string path = d.file(kCategoryMatrixFileName);
  write_matrix(path, 15, 60);
  EXPECT_EQ(resize_matrix(path, 15, 60, 30, 60), ResizeOutcome::Rebuilt);
  const std::string f = read_file(path);
  ASSERT_EQ(f.size(), 1800u * 16);
  // The row length stays 60, so the old 15 x 60 = 900 records keep their numbers and the 15 new
  // rows follow as zeros.
  for (int r = 1; r <= 900; ++r) ASSERT_EQ(rec(f, r), marked(r)) << r;
  for (int r = 901; r <= 1800; ++r) ASSERT_EQ(rec(f, r), zero16()) << r;
  EXPECT_FALSE(test::file_exists(rebuild_name(path)));
}

TEST(Matrix, LongerRowsMoveEveryRecordToItsItem) {
  TempDir d;
  const std::string path = d.file(kCodeMatrixFileName);
  write_matrix(path, 15, 30);
  // A partial file of an interrupted rebuild is overwritten.
  write_file(d.file("zntprod.new"), std::string(5000, 'x'));
  EXPECT_EQ(resize_matrix(path, 15, 30, 15, 60), ResizeOutcome::Rebuilt);
  const std::string f = read_file(path);
  ASSERT_EQ(f.size(), 900u * 16);
  for (int t = 1; t <= 15; ++t) {
    for (int x = 1; x <= 60; ++x) {
      // Item x of row t used to be record (t - 1) * 30 + x. Item 1 of row 2 is thus old record 31,
      // which now has to open a row of 60; items 31 to 60 have no old figures and must be zero.
      const std::string want = x <= 30 ? marked((t - 1) * 30 + x) : zero16();
      ASSERT_EQ(rec(f, matrix_record(t, x, 60)), want) << t << "," << x;
    }
  }
}

TEST(Matrix, NewDataUnchangedAndShrinking) {
  TempDir d;
  const std::string path = d.file(kCategoryMatrixFileName);
  // New data: zero records 1 to T' x N' over whatever stood there; the
  // records beyond stay.
  write_file(path, std::string(16 * 10, 'q'));
  EXPECT_EQ(resize_matrix(path, 0, 0, 2, 3), ResizeOutcome::Filled);
  EXPECT_EQ(read_file(path), std::string(16 * 6, '\0') + std::string(16 * 4, 'q'));

  // These 20 records replace all ten left by the fill above.
  write_matrix(path, 4, 5);
  const std::string before = read_file(path);
  EXPECT_EQ(resize_matrix(path, 4, 5, 4, 5), ResizeOutcome::Unchanged);
  // A dimension below its old size would move figures to other items.
  EXPECT_EQ(resize_matrix(path, 4, 5, 10, 4), ResizeOutcome::Refused);
  EXPECT_EQ(resize_matrix(path, 4, 5, 3, 9), ResizeOutcome::Refused);
  EXPECT_EQ(read_file(path), before);
}

TEST(Matrix, RebuildName) {
  EXPECT_EQ(rebuild_name("data/zncprod.dta"), "data/zncprod.new");
  // A dot in the directory part is not an extension, so the suffix is added to the whole name.
  EXPECT_EQ(rebuild_name("d.x/zncprod"), "d.x/zncprod.new");
}

}  // namespace
}  // namespace zelt::data::syslog
