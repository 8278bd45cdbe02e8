// Level descriptions (menu choice 7) end to end: the nine-field form at its
// positions, the input loop (back-up, escape to "OK? (Y/N):", "N" starting
// again), and znlevel.dta byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "datafiles/build_masters.h"
#include "tests/e2e/zeedetc_fixture.h"

namespace zelt::test {
namespace {

constexpr int kLevel = 20;

std::string padded(const std::string& s) { return s + std::string(kLevel - s.size(), ' '); }

class Levels : public ::testing::Test {
 protected:
  Levels() {
    data::build::write_levels(office.data(), {"PARTNER", "ASSOCIATE", "PARALEGAL", "CLERK", "", "", "", "",
                                              "INTERN"});
    before = office.data_bytes("znlevel.dta");
  }
  std::string level(int i) const { return office.record("znlevel.dta", kLevel, i); }
  EdetcOffice office;
  std::string before;
};

TEST_F(Levels, FormShowsEveryLevelAtItsPosition) {
  auto r = office.job(7, "{SNAP}{ESC}{SNAP}N{ENTER}{BS}{ESC}");
  ASSERT_EQ(r.status, 0) << r.err;
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 2u);
  const Snapshot& s = shots[0];
  EXPECT_TRUE(s.row(1).find("< EDIT TIMEKEEPER LEVEL DESCRIPTIONS >") != std::string::npos) << s.dump();
  EXPECT_EQ(s.trimmed_at(400, 78), "") << "no key label";
  const char* values[] = {"PARTNER", "ASSOCIATE", "PARALEGAL", "CLERK", "", "", "", "", "INTERN"};
  for (int i = 1; i <= 9; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.text_at(400 + 100 * i, 20), "LEVEL " + std::to_string(i) + " DESCRIPTION:");
    EXPECT_EQ(s.text_at(421 + 100 * i, 20), padded(values[i - 1]));
  }
  EXPECT_EQ(s.cursor_row * 100 + s.cursor_col, 521);
  // Escape at field 1 goes straight to the question at the message line.
  EXPECT_EQ(shots[1].text_at(1600, 10), "OK? (Y/N):");
  EXPECT_EQ(shots[1].cursor_row * 100 + shots[1].cursor_col, 1611);
  // "N" at OK, back-up past field 1: nothing written.
  EXPECT_TRUE(SameBytes(office.data_bytes("znlevel.dta"), before));
}

TEST_F(Levels, BackUpFromFieldOneWritesNothing) {
  // Levels 1 and 2 typed over, level 3 backed up to 2, 2 to 1, 1 out.
  auto r = office.job(7, "SENIOR{ENTER}JUNIOR{ENTER}{BS}{BS}{BS}{ESC}");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(SameBytes(office.data_bytes("znlevel.dta"), before));
}

TEST_F(Levels, NAtOkStartsAgainWithTheValuesAndYWritesThem) {
  // Level 1 typed, escape to OK, "N": field 1 again, holding the typed value.
  auto r = office.job(7,
                      "SENIOR{ENTER}{ESC}N{ENTER}{SNAP}{ENTER}{ENTER}*RETIRED{ENTER}{ESC}Y{ENTER}"
                      "{ESC}");
  ASSERT_EQ(r.status, 0) << r.err;
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 1u);
  EXPECT_EQ(shots[0].text_at(521, 20), padded("SENIOR"));
  EXPECT_EQ(shots[0].cursor_row * 100 + shots[0].cursor_col, 521);

  EXPECT_EQ(level(1), padded("SENIOR"));
  EXPECT_EQ(level(2), padded("ASSOCIATE"));
  EXPECT_EQ(level(3), padded("*RETIRED"));
  EXPECT_TRUE(SameBytes(office.data_bytes("znlevel.dta").substr(3 * kLevel), before.substr(3 * kLevel)));
}

}  // namespace
}  // namespace zelt::test
