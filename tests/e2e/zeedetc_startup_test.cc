// Start-up and dispatch of zeedetc end to end: the extension of the master
// files and matrices to raised maxima, the refusal of a maximum below its
// count, the level file, a missing system log, and selections outside 1-7.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "datafiles/syslog.h"
#include "foundation/mbf.h"
#include "tests/e2e/zeedetc_fixture.h"

namespace zelt::test {
namespace {

const std::string kEndCategories = "{ESC}{ENTER}{ESC}";

std::string free_timekeeper() { return "*" + std::string(58, ' ') + "1"; }
// A matrix record marked with its timekeeper and item.
std::string marked(int t, int x) { return std::string(16, static_cast<char>(0x40 + 10 * t + x)); }

class Startup : public ::testing::Test {
 protected:
  EdetcOffice office;  // counts and maxima 4 timekeepers, 6 categories, 8 codes
  data::syslog::Counters counters() const { return data::syslog::SystemLog(office.data()).counters(); }
  void set_maxima(int t, int c, int k) const {
    data::syslog::SystemLog log(office.data());
    data::syslog::Counters n = log.counters();
    n.max_timekeepers = t;
    n.max_categories = c;
    n.max_codes = k;
    log.set_counters(n);
  }
};

TEST_F(Startup, RaisedMaximaExtendTheFilesAndTheMatrices) {
  for (int t = 1; t <= 4; ++t)
    for (int x = 1; x <= 6; ++x) office.write_record("zncprod.dta", 16, (t - 1) * 6 + x, marked(t, x));
  const std::string codes_before = office.data_bytes("zntcode.dta");
  set_maxima(6, 9, 10);

  auto r = office.job(3, "{SNAP}" + kEndCategories);
  ASSERT_EQ(r.status, 0) << r.err;

  const data::syslog::Counters c = counters();
  EXPECT_EQ(c.timekeepers, 6);
  EXPECT_EQ(c.categories, 9);
  EXPECT_EQ(c.codes, 10);
  EXPECT_TRUE(SameBytes(office.record("znlog.dta", 70, 4).substr(0, 48),
            "       6       6       9       9      10      10"));
  EXPECT_EQ(office.data_bytes("znempl.dta").size(), 6u * 60);
  EXPECT_TRUE(SameBytes(office.record("znempl.dta", 60, 6), free_timekeeper()));
  EXPECT_TRUE(SameBytes(office.data_bytes("znemplpr.dta"), std::string(6 * 720, '\0')));
  EXPECT_TRUE(SameBytes(office.record("zncat.dta", 30, 9), "*" + std::string(29, ' ')));
  EXPECT_EQ(office.data_bytes("zncatpr.dta").size(), 9u * 720);
  EXPECT_TRUE(SameBytes(office.data_bytes("zntcode.dta").substr(0, codes_before.size()), codes_before));
  EXPECT_EQ(office.data_bytes("zntcode.dta").size(), 10u * 131);

  // The matrix keeps every figure under its timekeeper and category.
  const std::string m = office.data_bytes("zncprod.dta");
  ASSERT_EQ(m.size(), 6u * 9 * 16);
  for (int t = 1; t <= 6; ++t)
    for (int x = 1; x <= 9; ++x) {
      const std::string want = t <= 4 && x <= 6 ? marked(t, x) : std::string(16, '\0');
      EXPECT_EQ(m.substr(((t - 1) * 9 + x - 1) * 16, 16), want) << t << "," << x;
    }
  EXPECT_EQ(office.data_bytes("zntprod.dta").size(), 6u * 10 * 16);

  // The screen of the job is drawn for the new maximum, and the menu gets
  // the new counts.
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 1u);
  EXPECT_EQ(shots[0].text_at(400, 9), "CATEGORY:");
  const SharedState s = office.inst.state();
  EXPECT_EQ(s.timekeeper_count, 6);
  EXPECT_EQ(s.category_count, 9);
  EXPECT_EQ(s.code_count, 10);
}

TEST_F(Startup, AMaximumBelowItsCountIsRefusedOnTheScreen) {
  set_maxima(3, 9, 8);
  const std::string cat_before = office.data_bytes("zncat.dta");
  const std::string matrix_before = office.data_bytes("zncprod.dta");
  auto r = office.job(3, "{SNAP}{ENTER}" + kEndCategories);
  ASSERT_EQ(r.status, 0) << r.err;
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 1u);
  EXPECT_EQ(shots[0].text_at(530, 20), "...PREPARING FILE...");
  EXPECT_EQ(shots[0].trimmed_at(800, 78), "MAXIMUM BELOW COUNT: TIMEKEEPERS - FILES NOT EXTENDED");
  EXPECT_EQ(shots[0].text_at(2200, 27), "DEPRESS ANY KEY TO CONTINUE");
  EXPECT_TRUE(SameBytes(office.data_bytes("zncat.dta"), cat_before));
  EXPECT_TRUE(SameBytes(office.data_bytes("zncprod.dta"), matrix_before));
  EXPECT_EQ(counters().categories, 6);

  // The files were not extended: a category past the six on file is refused
  // at the prompt like any number above the maximum, never read.
  r = office.job(3, "{ENTER}7{ENTER}{SNAP}" + kEndCategories);
  ASSERT_EQ(r.status, 0) << r.err;
  shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 1u);
  EXPECT_EQ(shots[0].trimmed_at(700, 78), "SYSTEM CONFIGURED FOR A MAXIMUM OF 6 CATEGORIES") << shots[0].dump();
  EXPECT_EQ(shots[0].bells, 1);
  EXPECT_TRUE(SameBytes(office.data_bytes("zncat.dta"), cat_before));
}

TEST_F(Startup, AnEmptyLevelFileGetsNineBlankRecords) {
  write_file(office.data() + "znlevel.dta", "");
  auto r = office.job(7, "{BS}{ESC}");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(SameBytes(office.data_bytes("znlevel.dta"), std::string(9 * 20, ' ')));

  // A level file with content is left as it is, however short.
  write_file(office.data() + "znlevel.dta", "PARTNER             ");
  r = office.job(7, "{SNAP}{BS}{ESC}");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(SameBytes(office.data_bytes("znlevel.dta"), "PARTNER             "));
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 1u);
  EXPECT_EQ(shots[0].text_at(521, 20), "PARTNER             ");
  EXPECT_EQ(shots[0].text_at(621, 20), std::string(20, ' ')) << "missing records show blank";
}

TEST_F(Startup, AMissingSystemLogIsErrorFiftyThree) {
  std::remove((office.data() + "znlog.dta").c_str());
  auto r = office.job(3, "{SNAP}{ENTER}");
  ASSERT_EQ(r.status, 0) << r.err;
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 1u);
  EXPECT_TRUE(shots[0].contains("ERROR # 53  encountered in LINE # 4101 ")) << shots[0].dump();
  EXPECT_FALSE(file_exists(office.data() + "znlog.dta")) << "never created";
}

TEST_F(Startup, SelectionsOutsideOneToSevenRunJobOne) {
  // The state as the menu hands it over, with selections the menu never sends.
  auto first = office.job(3, kEndCategories);
  ASSERT_EQ(first.status, 0) << first.err;
  auto first_screen = [&](int selection) {
    SharedState s = office.inst.state();
    s.selection = static_cast<std::int16_t>(selection);
    office.inst.set_state(s);
    // The script ends at the first screen of the job (exit status 3).
    auto r = office.inst.run("zeedetc", "{SNAP}");
    EXPECT_EQ(r.status, 3) << r.err;
    auto shots = EdetcOffice::screens(r);
    return shots.empty() ? std::vector<std::string>{} : shots[0].rows;
  };
  const std::vector<std::string> job1 = first_screen(1);
  ASSERT_EQ(job1.size(), 25u);
  EXPECT_EQ(first_screen(0), job1);
  EXPECT_EQ(first_screen(8), job1);
  EXPECT_NE(first_screen(3), job1);
}

}  // namespace
}  // namespace zelt::test
