// zelt3 end to end: the start of a run.
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "foundation/shared_state.h"
#include "tests/support/e2e.h"

namespace zelt::test {
namespace {

// Starts zelt3 and checks how a run begins: which state the menu is handed, and what ends the run
// before the menu appears. ZELT_BIN points zelt3 at a ProgramFolder, so the menu can be replaced
// by a script or left out. The other inputs varied are the state path, the command line and the
// size of the terminal, and the outcome is read from the exit status and the text written.
TEST(Zelt3, HandsTheMenuAFreshEmptyState) {
  Installation inst;
  // What an earlier run left behind must not reach the new run's menu.
  SharedState old;
  old.report_printer = 9;
  old.data_path = "elsewhere/";
  old.other_lines.push_back("menu_filled=Y");
  inst.set_state(old);

  ProgramFolder bin;
  // The script copies the state while the menu's turn lasts, so the comparison sees what was
  // handed over, whatever happens to the file afterwards.
  write_script(bin.path() + "/zesub",
               "#!/bin/sh\n# test stand-in for the menu: keeps the state it was handed\n"
               "cp \"$ZELT_STATE\" \"$(dirname \"$0\")/handed.state\"\n");
  inst.env["ZELT_BIN"] = bin.path();
  RunResult r = inst.run("zelt3", "");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(file_exists(bin.path() + "/handed.state"));
  EXPECT_EQ(read_file(bin.path() + "/handed.state"), SharedState{}.serialize());
  ASSERT_EQ(r.snaps.size(), 1u);
  EXPECT_EQ(r.snaps[0].program, "zelt3");
}

TEST(Zelt3, AMissingMenuProgramEndsTheRunWithItsPath) {
  Installation inst;
  ProgramFolder bin;  // empty: no zesub
  inst.env["ZELT_BIN"] = bin.path();
  RunResult r = inst.run("zelt3", "");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(bin.path() + "/zesub"), std::string::npos) << r.err;
}

TEST(Zelt3, AStateFileItCannotWriteIsNamedWithWhatToDo) {
  Installation inst;
  // The folders above the file do not exist, so the write fails whatever rights the user has.
  const std::string state = inst.dir() + "/no/such/zestate.dta";
  RunOptions opts;
  opts.cwd = inst.dir();
  opts.env = inst.env;
  opts.env["ZELT_STATE"] = state;
  RunResult r = run_program("zelt3", opts);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("the shared state file " + state + " cannot be written (error 76"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find(".tmp"), std::string::npos) << "names no temporary file: " << r.err;
  EXPECT_NE(r.err.find("ZELT_STATE"), std::string::npos) << r.err;
}

TEST(Zelt3, CommandLine) {
  Installation inst;
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
  };
  const Case cases[] = {
      {{"--help"}, 0, "80 columns and 25 rows"},
      {{"--version"}, 0, "zelt3 (ZELT for Linux)"},
      {{"-x"}, 2, ""},
      {{"a", "b"}, 2, ""},
  };
  for (const Case& c : cases) {
    RunResult r = inst.run("zelt3", "", c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0];
    EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
  }
}

// On a real terminal smaller than the screen zelt3 refuses to start.
TEST(Zelt3, RefusesATerminalSmallerThanTheScreen) {
  Installation inst;
  struct winsize ws{};
  // One row short of the 25 needed, while 80 columns are just enough, so the height alone must
  // cause the refusal.
  ws.ws_row = 24;
  ws.ws_col = 80;
  int master = -1;
  // The child gets a terminal of this size as its standard input and output; the test reads the
  // other end through master.
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  ASSERT_GE(pid, 0);
  // The child leaves through _exit, so it never goes on with the tests or runs their exit
  // handlers. 126 and 127 tell a failed chdir or execl apart from the expected status 1.
  if (pid == 0) {
    if (chdir(inst.dir().c_str()) != 0) _exit(126);
    setenv("ZELT_STATE", inst.state_path().c_str(), 1);
    std::string exe = bin_dir() + "/zelt3";
    execl(exe.c_str(), "zelt3", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string out;
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Without this a silent program would block read, and the loop would never get to waitpid or the
  // deadline.
  fcntl(master, F_SETFL, O_NONBLOCK);
  for (;;) {
    char buf[512];
    ssize_t n = read(master, buf, sizeof buf);
    if (n > 0) out.append(buf, static_cast<std::size_t>(n));
    if (waitpid(pid, &status, WNOHANG) == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      FAIL() << "zelt3 did not end; it wrote: " << out;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  char buf[512];
  // Text written between the last read and the exit is still waiting in the terminal, so it is
  // drained before master is closed.
  for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  close(master);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(out.find("80 columns and 25 rows"), std::string::npos) << out;
  EXPECT_FALSE(file_exists(inst.state_path())) << "nothing was started";
}

}  // namespace
}  // namespace zelt::test
