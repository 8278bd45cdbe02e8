// Clearing the transaction code totals (menu choice 5) end to end: which
// totals are cleared, the date last cleared in the system log, and that
// every way out before the final "Y" leaves the files as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/build_tcode.h"
#include "foundation/mbf.h"
#include "tests/e2e/zeedetc_fixture.h"

namespace zelt::test {
namespace {

// Record length of zntcode.dta, so code n starts at byte 131 * (n - 1): code 4 at 393.
constexpr int kCode = 131;
constexpr int kLog = 70;

// The 8 bytes that a total takes up in a code record, as a string, so that the tests can splice
// them into an expected file image.
std::string mbf(double v) {
  auto b = mbf::encode_double(v);
  return std::string(b.begin(), b.end());
}

// An office with codes 1, 4 and 8 holding totals (8 code records).
struct CodeOffice {
  CodeOffice() {
    std::vector<data::build::CodeSpec> codes;
    for (int n : {1, 4, 8}) {
      data::build::CodeSpec c;
      c.number = n;
      c.alpha = "C" + std::to_string(n) + " ";
      c.lines = {"CODE " + std::to_string(n)};
      // Four different values per code (401 to 404 for code 4), so that clearing the wrong field
      // or the wrong record shows in the byte comparison.
      c.billable_month = 100 * n + 1;
      c.billable_year = 100 * n + 2;
      c.non_billable_month = 100 * n + 3;
      c.non_billable_year = 100 * n + 4;
      codes.push_back(c);
    }
    data::build::write_codes(office.data(), codes, 8);
    // Read only after write_codes, so that the images to compare with already hold the totals.
    codes_before = office.data_bytes("zntcode.dta");
    log_before = office.data_bytes("znlog.dta");
  }
  EdetcOffice office;
  std::string codes_before, log_before;
};

// The base gives each test an office of its own. CodeOffice stays a plain struct so that a test
// can also make further offices in a loop.
class Clearing : public ::testing::Test, public CodeOffice {};

TEST_F(Clearing, ClearsTheTotalsAskedForAndRecordsTheDate) {
  struct Case {
    const char* name;
    std::string keys;
    bool year_to_date;
    std::string message;  // at 600
  };
  const Case cases[] = {
      {"month only", "n{ENTER}{SNAP}y{ENTER}OK{ENTER}", false,
       "MONTH-TO-DATE TOTALS WILL BE CLEARED."},
      {"both", "Y{ENTER}{SNAP}Y{ENTER}ok{ENTER}", true, "MONTH-TO-DATE AND YEAR-TO-DATE TOTALS WILL BE CLEARED."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CodeOffice fresh;  // an office of its own for each case
    auto r = fresh.office.job(5, c.keys);
    ASSERT_EQ(r.status, 0) << r.err;
    auto shots = EdetcOffice::screens(r);
    ASSERT_GE(shots.size(), 1u);
    EXPECT_EQ(shots[0].trimmed_at(600, 78), c.message);
    EXPECT_EQ(shots[0].text_at(400, 33), "CLEAR YEAR-TO-DATE TOTALS? (Y/N):");
    EXPECT_EQ(shots[0].text_at(435, 1), c.year_to_date ? "Y" : "N") << "the answer is shown in upper case";

    // The expected file is the old image with zeros spliced in. Offsets 72 and 88 are the
    // month-to-date totals, 80 and 96 the year-to-date ones. For code 4 the month fields lie at
    // 393 + 72 = 465 and 481, the year fields at 473 and 489. The loop covers all 8 records, also
    // those given no totals, and every other byte must stay as it was.
    std::string expected = fresh.codes_before;
    for (int n = 1; n <= 8; ++n) {
      const std::size_t at = static_cast<std::size_t>(kCode) * (n - 1);
      expected.replace(at + 72, 8, mbf(0));
      expected.replace(at + 88, 8, mbf(0));
      if (c.year_to_date) {
        expected.replace(at + 80, 8, mbf(0));
        expected.replace(at + 96, 8, mbf(0));
      }
    }
    EXPECT_TRUE(SameBytes(fresh.office.data_bytes("zntcode.dta"), expected));
    std::string log = fresh.log_before;
    // The date takes bytes 48 to 55 of the first log record; comparing the whole file shows that
    // nothing else in the log changed.
    log.replace(48, 8, "03/31/25");
    EXPECT_TRUE(SameBytes(fresh.office.data_bytes("znlog.dta"), log));
  }
}

TEST_F(Clearing, EveryWayOutBeforeTheFinalYChangesNothing) {
  const std::string cases[] = {
      "{ESC}",                      // escape at the year-to-date question
      "Y{ENTER}{ESC}",              // escape at OK
      "Y{ENTER}N{ENTER}{ESC}",      // "N" at OK redraws, then escape
      "X{ENTER}Y{ENTER}{BS}{ESC}",  // refused answer, back-up from OK, escape
  };
  // The cases share one office, which works only because none of them may write: each is compared
  // with the images taken at construction.
  for (const std::string& keys : cases) {
    SCOPED_TRACE(keys);
    auto r = office.job(5, keys);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(SameBytes(office.data_bytes("zntcode.dta"), codes_before));
    EXPECT_TRUE(SameBytes(office.data_bytes("znlog.dta"), log_before));
  }
}

TEST_F(Clearing, NextRunShowsTheDateLastCleared) {
  auto r = office.job(5, "N{ENTER}Y{ENTER}{SNAP}OK{ENTER}");
  ASSERT_EQ(r.status, 0) << r.err;
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 1u);
  EXPECT_EQ(shots[0].text_at(800, 37), "< CLEARING TRANSACTION CODE TOTALS > ");
  EXPECT_EQ(shots[0].text_at(1000, 41), "TASK COMPLETE - ENTER 'OK' TO CONTINUE...");
  // Positions are row * 100 + column: the 41 characters of the prompt start at column 0 of row 10,
  // so the cursor waits right behind them at 1041.
  EXPECT_EQ(shots[0].cursor_row * 100 + shots[0].cursor_col, 1041);

  // "Ok" is not taken; "OK" is.
  r = office.job(5, "N{ENTER}{SNAP}{ESC}");
  ASSERT_EQ(r.status, 0) << r.err;
  shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 1u);
  // The date comes from the log that the first job wrote, so both jobs must run on the same
  // office.
  EXPECT_TRUE(shots[0].row(1).find("< CLEAR TRANSACTION CODE TOTALS - DATE LAST CLEARED: 03/31/25 >") !=
              std::string::npos)
      << shots[0].dump();
}

TEST_F(Clearing, TaskCompleteTakesOnlyOkInOneCase) {
  auto r = office.job(5, "N{ENTER}Y{ENTER}Ok{ENTER}{SNAP}oK{ENTER}{SNAP}ok{ENTER}");
  ASSERT_EQ(r.status, 0) << r.err;
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 2u);
  EXPECT_EQ(shots[0].cursor_row * 100 + shots[0].cursor_col, 1041) << "still asking after Ok";
  EXPECT_EQ(shots[1].cursor_row * 100 + shots[1].cursor_col, 1041) << "still asking after oK";
  EXPECT_EQ(shots[0].bells, 1) << "a refused answer rings";
  // Again 1 and not 2: the bells are counted per snapshot, not summed over the run.
  EXPECT_EQ(shots[1].bells, 1);
}

TEST_F(Clearing, ACodeFileShorterThanTheLogIsAnErrorWithItsPlace) {
  // The log says 8 codes; the file holds 3.
  write_file(office.data() + "zntcode.dta", codes_before.substr(0, 3 * kCode));
  auto r = office.job(5, "N{ENTER}Y{ENTER}{SNAP}{ENTER}");
  ASSERT_EQ(r.status, 0) << r.err;
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 1u);
  EXPECT_TRUE(shots[0].contains("ERROR # 62  encountered in LINE # 4502 ")) << shots[0].dump();
  EXPECT_TRUE(SameBytes(office.data_bytes("znlog.dta"), log_before)) << "the date is not written";
  // Record 1 is among the three left and holds totals, so clearing record by record until the
  // first missing one would show here.
  EXPECT_TRUE(SameBytes(office.data_bytes("zntcode.dta"), codes_before.substr(0, 3 * kCode))) << "no record cleared";
}

}  // namespace
}  // namespace zelt::test
