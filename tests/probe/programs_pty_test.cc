// The whole chain of programs (zelt3, the menu, a job) on a pseudo-terminal:
// keys typed in one burst across a hand-over, and a window that becomes
// too small during a run.
#include <string>

#include <gtest/gtest.h>

#include "tests/probe/pty_terminal.h"
#include "tests/support/e2e.h"

namespace {

using zelt::test::Installation;
using zelt::test::Launch;
using zelt::test::Terminal;

Launch run_of(const Installation& inst) {
  Launch l;
  l.program = zelt::test::bin_dir() + "/zelt3";
  l.cwd = inst.dir();
  l.env = inst.env;
  l.env["ZELT_BIN"] = zelt::test::bin_dir();
  l.env["ZELT_STATE"] = inst.state_path();
  return l;
}

TEST(ProgramsOnATerminal, KeysTypedInOneBurstReachTheNextProgram) {
  Installation inst;
  ASSERT_TRUE(inst.made_by_setup());
  Terminal t;
  t.start(run_of(inst));
  ASSERT_TRUE(t.wait_for(0, "< ZELT MAIN MENU >", 5000)) << t.dump();
  t.send("10\r");
  ASSERT_TRUE(t.wait_for(0, "< CHANGE PRINTER SELECTION >", 5000)) << t.dump();
  // Escape leaves the printer selection; 3 and Enter, typed straight after
  // it, choose the categories at the menu.
  t.send("\0333\r");
  EXPECT_TRUE(t.wait_for(0, "< ADD/CHANGE/DELETE CATEGORY >", 5000)) << t.dump();
}

TEST(ProgramsOnATerminal, AWindowTooSmallDuringARunWaitsAndGoesOn) {
  Installation inst;
  ASSERT_TRUE(inst.made_by_setup());
  Terminal t;
  t.start(run_of(inst));
  ASSERT_TRUE(t.wait_for(0, "< ZELT MAIN MENU >", 5000)) << t.dump();
  t.resize(20, 70);
  ASSERT_TRUE(t.wait_for(0, "ENLARGE THE WINDOW TO AT LEAST 80 COLUMNS AND 25 ROWS (NOW 70 x 20)"))
      << t.dump();
  // The choice typed meanwhile waits with the menu.
  t.send("10\r");
  t.settle(300);
  EXPECT_FALSE(t.shows("CHANGE PRINTER SELECTION")) << t.dump();
  t.resize(25, 80);
  ASSERT_TRUE(t.wait_for(0, "< CHANGE PRINTER SELECTION >", 5000)) << t.dump();
  EXPECT_TRUE(t.wait_until([&] { return t.shows("REPORT PRINTER:"); })) << t.dump();
}

}  // namespace
