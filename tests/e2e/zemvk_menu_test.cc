// zemvk's client/case integration menu (main menu choice 8) end to end: the
// screen, "r" and "R", refused choices, and the record counts taken from
// the system log at start.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/e2e.h"

namespace zelt::test {
namespace {

class MvkMenu : public ::testing::Test {
 protected:
  RunResult menu(const std::string& keys) const {
    return inst.run("zelt3", "8{ENTER}" + keys + "0{ENTER}Y{ENTER}");
  }
  Installation inst;
};

TEST_F(MvkMenu, ShowsItsLinesAndLeavesWithEitherR) {
  for (const char* leave : {"r", "R", "{ESC}"}) {
    SCOPED_TRACE(leave);
    auto r = menu(std::string("{SNAP}") + leave);
    ASSERT_EQ(r.status, 0) << r.err;
    const Snapshot& s = r.nth("zemvk");
    EXPECT_NE(s.row(1).find("< MORVIK CLIENT/CASE INTEGRATION >"), std::string::npos) << s.dump();
    EXPECT_EQ(s.trimmed_at(400, 78), "  1) MERGE MORVIK CLIENT/CASE CHANGES");
    EXPECT_EQ(s.trimmed_at(500, 78), "  2) INITIAL TRANSFER OF ALL ZELT CLIENT/CASE INFORMATION TO MORVIK");
    EXPECT_EQ(s.trimmed_at(600, 78), "  R) RETURN TO SYSTEM MENU");
    EXPECT_EQ(s.trimmed_at(700, 78), "");
    EXPECT_EQ(s.text_at(800, 25), "SELECT OPTION (1-2 or R):");
    EXPECT_EQ(s.cursor(), 826);
    // zemvk handed over to the menu, which shows its own screen again.
    EXPECT_GE(r.of("zesub").size(), 2u);
    EXPECT_EQ(r.of("zemvk").size(), 2u) << "one snapshot asked for, one at the hand-over";
  }
}

TEST_F(MvkMenu, RefusedChoicesLeaveTheMenuUp) {
  // "3", "0", a letter and back-up: the menu stays and asks again.
  auto r = menu("3{SNAP}0{SNAP}x{SNAP}{BS}{SNAP}R");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto shots = r.of("zemvk");
  ASSERT_GE(shots.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shots[i].text_at(800, 25), "SELECT OPTION (1-2 or R):");
    EXPECT_EQ(shots[i].cursor(), 826);
  }
  EXPECT_EQ(inst.state().selection, 0) << "selection set to 0 by the menu";
}

TEST_F(MvkMenu, TakesTheRecordCountsFromTheSystemLog) {
  // The state handed on by zemvk holds system log record 4's counts, not
  // the zeros the start-up program left.
  auto r = menu("R");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(inst.made_by_setup());
  const std::string log = read_file(inst.data_file("znlog.dta"));
  ASSERT_GE(log.size(), 4u * 70);
  const std::string rec4 = log.substr(3 * 70, 70);
  const SharedState st = inst.state();
  EXPECT_EQ(st.timekeeper_count, std::stoi(rec4.substr(0, 8)));
  EXPECT_EQ(st.category_count, std::stoi(rec4.substr(16, 8)));
  EXPECT_EQ(st.code_count, std::stoi(rec4.substr(32, 8)));
  EXPECT_GT(st.timekeeper_count + st.category_count + st.code_count, 0);
}

}  // namespace
}  // namespace zelt::test
