// Programs started in ways the menu would not start them: hand-written
// state files and state files the programs cannot use.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace zelt::test
