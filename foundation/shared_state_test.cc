/*
 * Checks that the shared state record survives being written as text and read back, and that one
 * program can hand it to the next. The record tests stay in memory with serialize() and parse(),
 * and compare texts because the record has no equality operator. The file tests work in a
 * temporary folder, so a real state file in the current directory is not touched. The hand-over
 * runs in a forked child, since a successful start replaces the process that asks for it.
 */
#include "foundation/shared_state.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "foundation/error.h"
#include "tests/support/e2e.h"

namespace zelt {
namespace {

namespace fs = std::filesystem;

// The sample sits at the edges: both 16-bit limits, a negative number, a path with a space and
// control characters. Fields left out keep their defaults, so empty and zero lines are tested too.
SharedState filled() {
  SharedState s;
  s.station_number = 123;
  s.network_type = "1";
  s.selection = -4;
  s.today = "031524";
  s.highlight_colour = "15";
  s.data_path = "/srv/zelt data/";
  s.client_number_format = 6.2f;
  s.account_format = 0.7f;
  s.timekeeper_count = 32767;
  s.code_count = -32768;
  s.printer_device = "LPT2:";
  // The literal is split after \x1B because a hex escape swallows every hex digit that follows,
  // and E is one. The length 10 counts ESC, E, %, 2, 0, CR, LF, DEL and the two UTF-8 bytes of the
  // last letter. The text %20 must come back as three characters, not as a space.
  s.printer_setup = std::string("\x1B" "E%20\r\n\x7F" "Ä", 10);
  s.printer_control = "100%";
  s.statement_printer = 15;
  return s;
}

TEST(SharedState, WritesEveryFieldInItsOrder) {
  SharedState s = filled();
  const std::string text = s.serialize();
  // In the printer_setup line the sample's "%" becomes %25, so %20 is written as %2520, while the
  // two bytes above 7F pass unchanged.
  const std::string expected =
      "station_number=123\n"
      "network_type=1\n"
      "selection=-4\n"
      "today=031524\n"
      "highlight_colour=15\n"
      "normal_colour=\n"
      "background_colour=\n"
      "back_key=0\n"
      "forward_key=0\n"
      "insert_key=0\n"
      "escape_key=0\n"
      "conversion_flag=0\n"
      "begin_month=0\n"
      "data_path=/srv/zelt data/\n"
      "client_term=\n"
      "client_number_format=6.2\n"
      "timekeeper_term=\n"
      "timekeeper_count=32767\n"
      "code_count=-32768\n"
      "category_count=0\n"
      "category_productivity=\n"
      "code_productivity=\n"
      "ledger_interface=\n"
      "ledger_path=\n"
      "account_format=0.7\n"
      "client_setting_flag=\n"
      "sales_tax=\n"
      "archive_path=\n"
      "client_defaults=\n"
      "report_printer=0\n"
      "printer_device=LPT2:\n"
      "network_printing=\n"
      "top_margin=0\n"
      "printer_control=100%25\n"
      "printer_setup=%1BE%2520%0D%0A%7F\xC3\x84\n"
      "left_margin=0\n"
      "statement_printer=15\n";
  EXPECT_EQ(text, expected);
}

TEST(SharedState, ReadsBackWhatItWrote) {
  SharedState s = filled();
  s.other_lines = {"menu_colour_scheme=2", "no equals sign"};
  SharedState t = SharedState::parse(s.serialize());
  // Equal texts alone would not show a field that serialize() leaves out both times, so the
  // delicate fields are also compared directly.
  EXPECT_EQ(t.serialize(), s.serialize());
  EXPECT_EQ(t.printer_setup, s.printer_setup);
  EXPECT_EQ(t.client_number_format, 6.2f);
  EXPECT_EQ(t.account_format, 0.7f);
  EXPECT_EQ(t.code_count, -32768);
  EXPECT_EQ(t.other_lines, s.other_lines);
}

TEST(SharedState, FormatsReadBackAsTheSameSingle) {
  for (float f : {0.0f, 6.2f, 0.7f, 11.2f, 9.0f, 12.345678f, 1e-7f, 3.4e38f, -2.5f}) {
    SharedState s;
    s.account_format = f;
    // The comparison is exact, with no tolerance: the decimal text must carry enough digits to
    // give the same single again, even near the ends of its range.
    EXPECT_EQ(SharedState::parse(s.serialize()).account_format, f) << f;
  }
}

// Lines of other programs and lines that hold no value of their field are
// kept, unchanged and in their order, after the known fields.
TEST(SharedState, KeepsLinesItDoesNotKnow) {
  // Four lines name a known field but hold no value for it: letters, a number out of range, a
  // trailing x and a leading space.
  const std::string text =
      "zesub_last_choice=7\n"
      "selection=3\r\n"
      "station_number=abc\n"
      "top_margin=40000\n"
      "garbage without equals\n"
      "\n"
      "client_number_format=6.2x\n"
      "client_term=CLIENT\n"
      "escape_key= 27\n"
      "data_path=a%zz%4\n"
      "selection=5\n";
  SharedState s = SharedState::parse(text);
  EXPECT_EQ(s.selection, 5);  // the later line wins
  EXPECT_EQ(s.station_number, 0);
  // 40000 is above the 16-bit limit of 32767; the field keeps its default instead of wrapping
  // round to -25536.
  EXPECT_EQ(s.top_margin, 0);
  EXPECT_EQ(s.client_term, "CLIENT");
  EXPECT_EQ(s.data_path, "a%zz%4");  // a "%" without two hex digits is itself
  // The blank line is dropped, and selection=3 is not kept because it was a valid value, merely
  // overtaken later.
  EXPECT_EQ(s.other_lines,
            (std::vector<std::string>{"zesub_last_choice=7", "station_number=abc",
                                      "top_margin=40000", "garbage without equals",
                                      "client_number_format=6.2x", "escape_key= 27"}));
  const std::string out = s.serialize();
  // statement_printer is the last known field, so the kept lines must begin directly after it.
  EXPECT_NE(out.find("statement_printer=0\nzesub_last_choice=7\nstation_number=abc\n"),
            std::string::npos);
  // The output now holds both station_number=0 and station_number=abc. The second is refused again
  // on reading, so another round trip changes nothing.
  EXPECT_EQ(SharedState::parse(out).serialize(), out);
}

class StateFileTest : public ::testing::Test {
 protected:
  // Must stay declared before dir_, which is initialised from it.
  test::TempDir tmp_;
  const std::string dir_ = tmp_.path();
};

TEST_F(StateFileTest, SaveAndLoad) {
  const std::string path = dir_ + "/zestate.dta";
  SharedState s = filled();
  s.save(path);
  EXPECT_EQ(test::read_file(path), s.serialize());
  EXPECT_EQ(SharedState::load(path).serialize(), s.serialize());
  s.selection = 9;
  s.save(path);  // replaces the earlier state
  EXPECT_EQ(SharedState::load(path).selection, 9);
  // One entry in the folder means that the temporary file save() writes through is gone after the
  // rename.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  try {
    SharedState::load(dir_ + "/none.dta");
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), 53);
    EXPECT_NE(e.detail().find("none.dta"), std::string::npos);
  }
  try {
    s.save(dir_ + "/no/such/zestate.dta");
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    // A missing folder is 76, unlike the 53 for a missing file in an existing folder.
    EXPECT_EQ(e.number(), 76);
  }
}

TEST_F(StateFileTest, PathsFromTheEnvironment) {
  const char* saved_state = std::getenv("ZELT_STATE");
  const char* saved_bin = std::getenv("ZELT_BIN");
  // The values are copied because later setenv and unsetenv calls may invalidate the pointers
  // getenv returned. After that the pointers serve only to tell unset from empty.
  std::string keep_state = saved_state ? saved_state : "", keep_bin = saved_bin ? saved_bin : "";

  ::unsetenv("ZELT_STATE");
  EXPECT_EQ(state_file_path(), "zestate.dta");
  ::setenv("ZELT_STATE", "/x/state.txt", 1);
  EXPECT_EQ(state_file_path(), "/x/state.txt");

  ::unsetenv("ZELT_BIN");
  EXPECT_EQ(program_folder(), fs::canonical("/proc/self/exe").parent_path().string());
  ::setenv("ZELT_BIN", "/opt/zelt/bin", 1);
  EXPECT_EQ(program_folder(), "/opt/zelt/bin");

  // The environment belongs to the whole test process, so it is put back for the tests that
  // follow.
  if (saved_state) ::setenv("ZELT_STATE", keep_state.c_str(), 1); else ::unsetenv("ZELT_STATE");
  if (saved_bin) ::setenv("ZELT_BIN", keep_bin.c_str(), 1); else ::unsetenv("ZELT_BIN");
}

// The started program is found in ZELT_BIN under its lower-case name, runs
// with that name as argv[0] and finds the state written for it.  A shell
// linked under the program's name stands in for it and reads its commands
// from standard input.
TEST_F(StateFileTest, StartProgramHandsOverTheState) {
  fs::create_symlink("/bin/sh", dir_ + "/zesub");
  {
    // The inner block closes the stream, so the commands are on disk before the child reads them.
    std::ofstream(dir_ + "/commands") << "echo \"$0\" > \"$OUT/argv0\"\n"
                                      << "cp \"$ZELT_STATE\" \"$OUT/state\"\n";
  }
  std::fflush(stdout);  // what the test printed so far is not the child's to repeat
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The shell takes over this redirected standard input when it replaces the child. Exit codes
    // 10 and 11 tell a failed redirection from a failed start.
    if (!std::freopen((dir_ + "/commands").c_str(), "r", stdin)) std::_Exit(10);
    ::setenv("ZELT_BIN", dir_.c_str(), 1);
    ::setenv("ZELT_STATE", (dir_ + "/zestate.dta").c_str(), 1);
    ::setenv("OUT", dir_.c_str(), 1);
    // Fills only the child's copy; the parent's state stays as it was.
    state() = filled();
    try {
      start_program("ZESUB");
    } catch (...) {
    }
    // Leaves at once, so that the child never goes on to run the remaining tests or the parent's
    // exit handlers.
    std::_Exit(11);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  // The shell ends with the status of its last command, so 0 also means that cp found the state
  // file.
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(test::read_file(dir_ + "/argv0"), "zesub\n");
  EXPECT_EQ(test::read_file(dir_ + "/state"), filled().serialize());
}

// No fork is needed here: the folder is empty, so the start fails before the process is replaced.
TEST_F(StateFileTest, MissingProgramIsError53NamingIt) {
  const char* saved_bin = std::getenv("ZELT_BIN");
  std::string keep_bin = saved_bin ? saved_bin : "";
  ::setenv("ZELT_BIN", dir_.c_str(), 1);
  try {
    start_program("ZEVERWRT");
    ADD_FAILURE() << "returned";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), 53);
    EXPECT_EQ(e.detail(), dir_ + "/zeverwrt");
  }
  if (saved_bin) ::setenv("ZELT_BIN", keep_bin.c_str(), 1); else ::unsetenv("ZELT_BIN");
}

}  // namespace
}  // namespace zelt
