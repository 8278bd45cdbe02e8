// Every executable of the system answers --help and --version and refuses
// an argument it does not take, with the exit statuses of the system.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/e2e.h"

namespace zelt::test {
namespace {

TEST(CommandLine, EveryProgramAnswersHelpAndVersionAndRefusesOthers) {
  TempDir dir;
  const char* programs[] = {"zelt3",   "zesub",   "zeedetc", "zeselect", "zeverwrt",
                            "zesetup", "zedump",  "zeaccounts"};
  for (const char* p : programs) {
    SCOPED_TRACE(p);
    RunOptions opts;
    opts.cwd = dir.path();
    opts.args = {"--help"};
    RunResult help = run_program(p, opts);
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_NE(help.out.find(p), std::string::npos) << "the help names the program: " << help.out;

    opts.args = {"--version"};
    RunResult version = run_program(p, opts);
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out.rfind(std::string(p) + " (ZELT for Linux) ", 0), 0u) << version.out;

    opts.args = {"--no-such-option"};
    RunResult bad = run_program(p, opts);
    EXPECT_EQ(bad.status, 2) << bad.out << bad.err;
    EXPECT_FALSE(bad.err.empty()) << "a bad command line is explained on standard error";
  }
}

}  // namespace
}  // namespace zelt::test
