/*
 * Checks the bytes of the master, productivity and level records, then the extension that grows
 * the files to their configured maxima. The extension tests that start from existing files build
 * an Installation, whose log, files and matrices agree with one set of counts, run
 * extend_master_files on it and read the files back. Each old file is filled with one letter, so
 * old records stand out from the free and zero records added. Counters literals give count then
 * maximum, for timekeepers, categories and codes in turn.
 */
#include "datafiles/masters.h"

#include <gtest/gtest.h>

#include "datafiles/build_masters.h"
#include "datafiles/tcode.h"
#include "foundation/error.h"
#include "foundation/mbf.h"
#include "tests/support/bytes.h"
#include "tests/support/errors.h"
#include "tests/support/e2e.h"

namespace zelt::data::masters {
namespace {

using syslog::Counters;
using syslog::ResizeOutcome;
using test::read_file;
using test::TempDir;
using test::write_file;

TEST(MasterRecords, FreeAndNewRecordsByteForByte) {
  EXPECT_EQ(free_timekeeper().bytes(), "*" + std::string(58, ' ') + "1");
  EXPECT_EQ(new_timekeeper().bytes(), std::string(59, ' ') + "1");
  EXPECT_EQ(free_category().bytes(), "*" + std::string(29, ' '));
  EXPECT_EQ(new_category().bytes(), std::string(30, ' '));
  EXPECT_EQ(empty_productivity().bytes(), std::string(720, '\0'));

  // Free is the first byte only, whatever the rest holds.
  build::TimekeeperSpec s{7, "*LEFT THE OFFICE", "LO", {15000, 0, 0, 0, 0, 999999}, '4'};
  // The name is padded to 20 characters and the initials to 3. The last rate, 999999, fills all
  // six characters, so it touches both the 0 before it and the level digit after it.
  const Record t = build::timekeeper_record(s);
  EXPECT_TRUE(is_free(t));
  EXPECT_EQ(t.bytes(), "*LEFT THE OFFICE    LO  15000     0     0     0     0999999" "4");
  EXPECT_EQ(t.number(kRates[0]), 15000);
  EXPECT_FALSE(is_free(new_timekeeper()));
}

TEST(Productivity, BlockFieldsAndShifts) {
  // An offset is (block - 1) * 60 plus the item's place in the block: block 12, item 8 gives 660 +
  // 48 = 708.
  EXPECT_EQ(productivity_field(1, 1).offset, 0);
  EXPECT_EQ(productivity_field(1, 9).offset, 52);
  EXPECT_EQ(productivity_field(12, 8).offset, 11 * 60 + 48);
  EXPECT_EQ(productivity_field(2, 6).kind, Kind::Single);

  // Block b marked with the value b in its first number.
  Record r = empty_productivity();
  for (int b = 1; b <= kBlocks; ++b) r.set_number(productivity_field(b, 1), b);
  auto blocks = [](const Record& x) {
    std::vector<double> v;
    for (int b = 1; b <= kBlocks; ++b) v.push_back(x.number(productivity_field(b, 1)));
    return v;
  };
  // With s = 6, 12 - 6 = 6 empty blocks come ahead of old blocks 1 to 6; dropping k = 6 instead
  // brings old blocks 7 to 12 to the front.
  EXPECT_EQ(blocks(productivity_keep_first(r, 6)), (std::vector<double>{0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(blocks(productivity_drop_first(r, 6)), (std::vector<double>{7, 8, 9, 10, 11, 12, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(blocks(productivity_drop_first(r, 1)), (std::vector<double>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0}));
  // Dropped blocks come back as zero bytes, not as copies.
  EXPECT_EQ(productivity_keep_first(r, 6).slice(0, 360), std::string(360, '\0'));
}

TEST(Levels, EmptyFileGetsNineBlankRecordsOtherwiseLeftAlone) {
  struct Case {
    std::string before;
    std::string after;
  };
  const std::string nine_blank(180, ' ');
  // One byte is below the 2-byte limit, so "x" gives way to the blanks. "PARTNER" is shorter than
  // one 20-byte record, yet its 7 bytes count as content and stay.
  for (const Case& c : {Case{"", nine_blank}, Case{"x", nine_blank}, Case{"PARTNER", "PARTNER"}}) {
    TempDir d;
    // The empty case writes no file at all, so it covers a level file that does not exist yet.
    if (!c.before.empty()) write_file(d.file(kLevelFileName), c.before);
    EXPECT_EQ(ensure_level_file(d.path() + "/"), c.after == nine_blank) << c.before;
    EXPECT_EQ(read_file(d.file(kLevelFileName)), c.after) << c.before;
  }
}

TEST(MasterFiles, ReadPastTheEndAndFreeing) {
  TempDir d;
  RecordFile cats(d.file(kCategoryFileName), kCategoryLength);
  RecordFile prod(d.file(kCategoryProductivityFileName), kProductivityLength);
  cats.write(1, Record(std::string("TAX") + std::string(27, ' ')));
  prod.write(1, Record(std::string(720, 'p')));
  free_category(cats, prod, 1);
  EXPECT_EQ(read_record(cats, 1).bytes(), free_category().bytes());
  EXPECT_EQ(read_record(prod, 1).bytes(), empty_productivity().bytes());
  test::expect_past_end([&] { read_record(cats, 2); }, kCategoryFileName);
}

// --- Extension -------------------------------------------------------------

// An installation with the given counts, every file holding `counts`
// records of recognisable bytes, and the maxima of `maxima`.
struct Installation {
  // dir must stay declared before path: members are initialised in this order, and path is built
  // from dir.
  TempDir dir;
  std::string path = dir.path() + "/";
  SharedState state;

  // The file sizes follow the counts; the maxima go into the log alone. The counts in state are
  // not set here, so the tests can see extend_master_files take them from the log.
  Installation(const Counters& c, bool category_matrix = true, bool code_matrix = true) {
    syslog::SystemLog::create(path, {3, 25}, c);
    fill(kTimekeeperFileName, kTimekeeperLength, c.timekeepers, 't');
    fill(kTimekeeperProductivityFileName, kProductivityLength, c.timekeepers, 'p');
    fill(kCategoryFileName, kCategoryLength, c.categories, 'c');
    fill(kCategoryProductivityFileName, kProductivityLength, c.categories, 'q');
    fill(tcode::kFileName, tcode::kRecordLength, c.codes, 'k');
    // One 16-byte record for each pair of timekeeper and item: 30 by 20 makes 600 records. The
    // size must fit the counts, as a rebuild finds old records by position.
    if (category_matrix) fill(syslog::kCategoryMatrixFileName, 16, c.timekeepers * c.categories, 'm');
    if (code_matrix) fill(syslog::kCodeMatrixFileName, 16, c.timekeepers * c.codes, 'n');
    state.category_productivity = category_matrix ? "Y" : "N";
    state.code_productivity = code_matrix ? "Y" : "N";
  }
  void fill(const char* name, int len, std::int64_t n, char c) {
    write_file(path + name, std::string(static_cast<std::size_t>(n * len), c));
  }
  std::string bytes(const char* name) const { return read_file(path + name); }
  Counters counters() const { return syslog::SystemLog(path).counters(); }
};

TEST(Extension, MoreTimekeepersAppendsToBothFilesOnly) {
  Installation inst({30, 60, 20, 20, 10, 10});
  const std::string cats = inst.bytes(kCategoryFileName);
  const std::string codes = inst.bytes(tcode::kFileName);
  const std::string code_matrix = inst.bytes(syslog::kCodeMatrixFileName);
  const Extension x = extend_master_files(inst.path, inst.state);
  EXPECT_TRUE(x.needed);
  EXPECT_FALSE(x.refused);
  EXPECT_EQ(x.message(), "");

  const std::string t = inst.bytes(kTimekeeperFileName);
  ASSERT_EQ(t.size(), 60u * 60);
  EXPECT_EQ(t.substr(0, 30 * 60), std::string(30 * 60, 't'));
  for (int r = 31; r <= 60; ++r) ASSERT_EQ(t.substr((r - 1) * 60, 60), free_timekeeper().bytes()) << r;
  const std::string p = inst.bytes(kTimekeeperProductivityFileName);
  ASSERT_EQ(p.size(), 60u * 720);
  EXPECT_EQ(p.substr(30 * 720), std::string(30 * 720, '\0'));

  EXPECT_EQ(inst.bytes(kCategoryFileName), cats);
  EXPECT_EQ(inst.bytes(tcode::kFileName), codes);
  EXPECT_EQ(inst.counters(), (Counters{60, 60, 20, 20, 10, 10}));
  EXPECT_EQ(inst.state.timekeeper_count, 60);
  EXPECT_EQ(inst.state.category_count, 20);
  EXPECT_EQ(inst.state.code_count, 10);
  // Both matrices get the new timekeeper rows; the old rows stay first.
  EXPECT_EQ(x.category_matrix, ResizeOutcome::Rebuilt);
  EXPECT_EQ(x.code_matrix, ResizeOutcome::Rebuilt);
  const std::string m = inst.bytes(syslog::kCodeMatrixFileName);
  ASSERT_EQ(m.size(), 60u * 10 * 16);
  // The row length stays 10, so old timekeepers keep records 1 to 300 and the first new row starts
  // at 301. That makes the old matrix a plain prefix of the new one.
  EXPECT_EQ(m.substr(0, code_matrix.size()), code_matrix);
}

// Codes go from 10 to 12, so each row of the code matrix has to be laid out again, while the
// category matrix stays at 5 * 4 = 20 records.
TEST(Extension, OnlyCodesRebuildsTheCodeMatrixOnly) {
  Installation inst({5, 5, 4, 4, 10, 12});
  const std::string cat_matrix = inst.bytes(syslog::kCategoryMatrixFileName);
  const Extension x = extend_master_files(inst.path, inst.state);
  EXPECT_EQ(x.category_matrix, ResizeOutcome::Unchanged);
  EXPECT_EQ(x.code_matrix, ResizeOutcome::Rebuilt);
  EXPECT_EQ(inst.bytes(syslog::kCategoryMatrixFileName), cat_matrix);
  EXPECT_EQ(inst.bytes(syslog::kCodeMatrixFileName).size(), 5u * 12 * 16);
  const std::string codes = inst.bytes(tcode::kFileName);
  ASSERT_EQ(codes.size(), 12u * 131);
  EXPECT_EQ(codes.substr(10 * 131, 131), tcode::free_record().bytes());
  EXPECT_EQ(inst.counters().codes, 12);
  EXPECT_EQ(inst.state.code_count, 12);
}

TEST(Extension, NewInstallationFillsEverythingFromZero) {
  TempDir d;
  const std::string path = d.path() + "/";
  // Counts of 0 lead resize_matrix to its Filled result: there are no old rows to copy, so 6 * 4 =
  // 24 and 6 * 9 = 54 zero records are written.
  const Extension x = build::new_master_files(path, {3, 25}, {0, 6, 0, 4, 0, 9});
  EXPECT_EQ(x.category_matrix, ResizeOutcome::Filled);
  EXPECT_EQ(x.code_matrix, ResizeOutcome::Filled);
  EXPECT_EQ(read_file(d.file(syslog::kCategoryMatrixFileName)), std::string(6 * 4 * 16, '\0'));
  EXPECT_EQ(read_file(d.file(syslog::kCodeMatrixFileName)), std::string(6 * 9 * 16, '\0'));
  EXPECT_EQ(read_file(d.file(kCategoryFileName)).size(), 4u * 30);
  EXPECT_EQ(read_file(d.file(kLevelFileName)), std::string(180, ' '));
  EXPECT_EQ(syslog::SystemLog(path).counters(), (Counters{6, 6, 4, 4, 9, 9}));
}

TEST(Extension, UnkeptMatrixIsNeitherCreatedNorChanged) {
  // The "N" flag must hold back the category matrix although the maxima call for 3 * 2 records;
  // the code matrix shows that the extension did run.
  Installation inst({0, 3, 0, 2, 0, 2}, /*category_matrix=*/false, /*code_matrix=*/true);
  extend_master_files(inst.path, inst.state);
  EXPECT_FALSE(test::file_exists(inst.path + syslog::kCategoryMatrixFileName));
  EXPECT_EQ(inst.bytes(syslog::kCodeMatrixFileName).size(), 3u * 2 * 16);
}

TEST(Extension, MaximumBelowCountRefusesWhenAKeptMatrixWouldBreak) {
  // Categories configured below their count while timekeepers grow: the
  // category matrix cannot be laid out again, so nothing is touched.
  Installation inst({5, 8, 6, 4, 3, 3});
  // The category matrix would go from 5 by 6 to 8 by 4: the product rises from 30 to 32, but the
  // rows get shorter, which resize_matrix refuses.
  const std::string t = inst.bytes(kTimekeeperFileName);
  const std::string m = inst.bytes(syslog::kCategoryMatrixFileName);
  const Extension x = extend_master_files(inst.path, inst.state);
  EXPECT_TRUE(x.refused);
  EXPECT_TRUE(x.categories_below);
  EXPECT_FALSE(x.timekeepers_below);
  EXPECT_EQ(x.message(), "MAXIMUM BELOW COUNT: CATEGORIES - FILES NOT EXTENDED");
  EXPECT_EQ(inst.bytes(kTimekeeperFileName), t);
  EXPECT_EQ(inst.bytes(syslog::kCategoryMatrixFileName), m);
  EXPECT_EQ(inst.counters(), (Counters{5, 8, 6, 4, 3, 3}));
  // The counts in state are set from the log even when the extension is refused.
  EXPECT_EQ(inst.state.category_count, 6);

  // Without that matrix the timekeepers are extended; the categories keep
  // their count (files never shrink).
  Installation plain({5, 8, 6, 4, 3, 3}, /*category_matrix=*/false, /*code_matrix=*/false);
  const Extension y = extend_master_files(plain.path, plain.state);
  EXPECT_FALSE(y.refused);
  EXPECT_EQ(plain.counters(), (Counters{8, 8, 6, 4, 3, 3}));
  EXPECT_EQ(plain.bytes(kCategoryFileName).size(), 6u * 30);
}

TEST(Extension, NothingToDoWritesNothing) {
  // The category maximum 1 is below the count 2, but no maximum exceeds its count. needed stays
  // false, and the low maximum alone causes no refusal.
  Installation inst({4, 4, 2, 1, 3, 3});
  const std::string log = inst.bytes(syslog::kFileName);
  const Extension x = extend_master_files(inst.path, inst.state);
  EXPECT_FALSE(x.needed);
  EXPECT_FALSE(x.refused);
  EXPECT_EQ(inst.bytes(syslog::kFileName), log);
  EXPECT_EQ(inst.state.timekeeper_count, 4);
}

TEST(Extension, MissingSystemLogIsError53) {
  TempDir d;
  SharedState s;
  try {
    extend_master_files(d.path() + "/", s);
    FAIL() << "extended without a log";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), 53);
  }
  // The failed open must not leave a new log behind, and no master file may be started before the
  // log is open.
  EXPECT_FALSE(test::file_exists(d.file(syslog::kFileName)));
  EXPECT_FALSE(test::file_exists(d.file(kTimekeeperFileName)));
}

}  // namespace
}  // namespace zelt::data::masters
