// Programs started in ways the menu would not start them: hand-written
// state files and state files the programs cannot use.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "foundation/lock.h"
#include "foundation/shared_state.h"
#include "tests/support/e2e.h"

namespace zelt::test {
namespace {

// The state file can be read but not replaced: the name of the temporary
// file written beside it is longer than a file name may be.
TEST(Robustness, AStateFileThatCannotBeWrittenIsNamedOnTheWayBackToTheMenu) {
  Installation inst;
  const std::string state = inst.file("zestate" + std::string(239, 'x') + ".dta");
  SharedState st;
  st.data_path = "data/";
  st.report_printer = 1;
  st.statement_printer = 1;
  write_file(state, st.serialize());

  RunOptions opts;
  opts.cwd = inst.dir();
  opts.env = inst.env;
  opts.env["ZELT_STATE"] = state;
  opts.keys = "{ESC}";  // leaves the printer selection for the menu
  RunResult r = run_program("zeselect", opts);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("the shared state file " + state + " cannot be written"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("is installed"), std::string::npos) << "the menu is there: " << r.err;
  EXPECT_EQ(read_file(state), st.serialize()) << "the state file is left whole";
}

// On a network another station may change a code while this one rebuilds
// an index of codes: the rebuild waits for the system lock, so it reads the
// codes as the other station left them and no change is lost from the
// index.  Here the test is the other station: it holds the lock while the
// job ends, changes the code of record 1 and lets go.
TEST(Robustness, CodeIndexesAreRebuiltUnderTheSystemLockOnANetwork) {
  struct Case {
    const char* job;  // menu choice
    const char* data;
    std::size_t offset;  // of the code in record 1
    const char* before;
    const char* after;
    const char* index;
  };
  const Case cases[] = {
      {"2", "zntcode.dta", 1, "OFF", "NEW", "zntcode.key"},
      {"1", "znempl.dta", 20, "AB ", "ZZ ", "znempl.key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    Installation inst(/*demo=*/true);
    write_file(inst.file("zestation.dta"),
               read_file(inst.file("zestation.dta")) + "network_type=1\n");
    const std::string data = inst.data_file(c.data);
    ASSERT_EQ(read_file(data).substr(c.offset, 3), c.before);

    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(::chdir(inst.dir().c_str()), 0);  // the lock file is in the program directory
    SystemLock other_station(1, "1");
    RunResult r;
    std::thread station(
        [&] { r = inst.run("zelt3", std::string(c.job) + "{ENTER}{ESC}{ENTER}{ESC}0{ENTER}Y{ENTER}"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::string bytes = read_file(data);
    bytes.replace(c.offset, 3, c.after);
    write_file(data, bytes);
    other_station.release();
    station.join();
    ASSERT_EQ(::chdir(here), 0);

    EXPECT_EQ(r.status, 0) << r.err;
    const std::string index = read_file(inst.data_file(c.index));
    EXPECT_NE(index.find(std::string(c.after) + "  1"), std::string::npos) << index;
    EXPECT_EQ(index.find(std::string(c.before) + "  1"), std::string::npos) << index;
  }
}

}  // namespace
}  // namespace zelt::test
