/*
 * Drives the retry prompt, the error screen, the closer registry and program_main() from the
 * outside. The in-process tests feed keys through a scripted TestBackend and swap the menu starter
 * for one that throws MenuStarted, so reaching the menu shows up as an exception. Tests whose code
 * ends the process run it in a death-test child and judge it by exit status, standard error and,
 * for the frame, a screen snapshot file. Screen, settings, handler, starter and closers are
 * process-wide, so a test sets up what it needs first and the fixture puts handler, starter and
 * closers back afterwards.
 */
#include "foundation/trap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

#include "foundation/editor.h"
#include "foundation/error.h"
#include "foundation/program.h"
#include "foundation/report_settings.h"
#include "foundation/trap_test_screen.h"

namespace zelt {
namespace {

using namespace testing_screen;
namespace fs = std::filesystem;

class TrapTest : public ::testing::Test {
 protected:
  // Runs after a failed test too, so that no handler, starter or closer is carried into the next
  // one. A null starter brings back the real way to the menu.
  void TearDown() override {
    close_all_files();
    set_program_starter(nullptr);
    set_retry_handler(nullptr);
  }
};

TEST_F(TrapTest, RetryPromptTextAndPlace) {
  struct Case {
    const char* destination;
    int number;
    int row;  // the prompt's row (cursor on row 10 before)
    const char* text;
  } cases[] = {
      {"P", 24, 22, "PRINTER NOT READY... DEPRESS ANY KEY TO CONTINUE"},
      {"P", 27, 22, "PRINTER NOT READY... DEPRESS ANY KEY TO CONTINUE"},
      {"D", 25, 11, "PRINTER NOT READY... DEPRESS ANY KEY TO CONTINUE"},
      {"S", 72, 11, "PRINTER NOT READY OR DISK MEDIA ERROR... DEPRESS ANY KEY TO CONTINUE"},
  };
  // Positions are row * 100 + column: writing at 1005 leaves the cursor on row 10, so a prompt "on
  // the next line" belongs on row 11, while destination "P" fixes it at row 22.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // The script holds a single key, so a prompt that waited twice would find no key and fail the
    // test with KeysRanOut.
    TestBackend& b = install_test_screen(" ");
    report_settings().destination = c.destination;
    term::screen().write_at(1005, "PRINTING");
    std::string shown;
    int colour = -1;
    // The hook runs inside wait_key(), before the key is handed out. That is the one moment the
    // prompt is sure to be on the screen, since at the printer it is gone once retry_prompt()
    // returns.
    b.before_key = [&] {
      shown = row(c.row);
      colour = term::screen().cell(c.row, 0).fg;
    };
    term::escape_flag() = true;  // an earlier escape does not end the retry
    retry_prompt(Error(c.number));  // a key: returns, the operation is repeated
    EXPECT_EQ(shown, c.text);
    EXPECT_EQ(colour, 15);  // highlight
    // At the printer the prompt is cleared again; elsewhere it stays.
    EXPECT_EQ(row(c.row), c.row == 22 ? "" : c.text);
    EXPECT_FALSE(term::escape_flag());
  }
}

TEST_F(TrapTest, RetryIgnoresCode31AndEscapeGoesToTheMenu) {
  // The script becomes the key codes 31 and 27. The first wait gets 31 and must wait again; the
  // second gets the escape key.
  TestBackend& b = install_test_screen("\x1f\x1b");
  bool closed = false;
  CloseOnTrap file([&] { closed = true; });
  report_settings().destination = "P";
  try {
    retry_prompt(Error(25));
    // Reached only if retry_prompt() returns, which would mean that escape was taken as a request
    // to repeat the operation.
    ADD_FAILURE() << "the escape key did not leave the retry prompt";
  } catch (const MenuStarted& m) {
    EXPECT_EQ(m.program, "zesub");
  }
  EXPECT_EQ(b.waits.size(), 2u);  // code 31 was passed over
  EXPECT_TRUE(closed);
  // The message is placed at 1529, row 15 and column 29, hence the 29 leading blanks. The empty
  // row 22 checked below shows that the screen was cleared of the prompt first.
  EXPECT_EQ(row(15), std::string(29, ' ') + "...RELOADING MENU...");
  EXPECT_EQ(term::screen().cell(15, 29).fg, 15);
  EXPECT_EQ(row(22), "");
}

// A key repeats the operation: with_retry runs it again and it carries on.
TEST_F(TrapTest, KeyRepeatsTheFailedOperation) {
  install_test_screen("x");
  install_trap();
  int attempts = 0;
  // The first run throws error 24, the installed prompt takes the "x" and returns, and the second
  // run yields 7. The count of 2 proves that the whole operation was run again, not resumed.
  int result = with_retry([&] {
    if (++attempts == 1) throw Error(24, "printer");
    return 7;
  });
  EXPECT_EQ(result, 7);
  EXPECT_EQ(attempts, 2);
}

TEST_F(TrapTest, GeneralErrorScreen) {
  for (int key : {32, 27}) {  // the escape key continues as well
    SCOPED_TRACE(key);
    TestBackend& b = install_test_screen();
    // The key is given as a number, and there is just one: a second pause on the way to the menu
    // would run out of keys.
    b.keys = {key};
    report_settings().destination = "D";
    std::vector<std::string> rows;
    std::string error_line;
    int highlight_row2 = -1;
    b.before_key = [&] {
      // Row r is stored at index r - 1, so rows[1] is screen row 2 and rows[21] is row 22. The 25
      // entries asserted below also show that the hook ran once.
      for (int r = 1; r <= 25; ++r) rows.push_back(row(r));
      // row() trims trailing blanks, so the blank after the line number can be seen only by
      // reading the raw text: 39 characters from row 2, column 0, the last of them the blank.
      error_line = term::screen().text_at(200, 39);
      highlight_row2 = term::screen().cell(2, 0).fg;
    };
    bool closed = false;
    CloseOnTrap file([&] { closed = true; });
    try {
      general_error(Error(53, "znclient.dta", 2140));
    } catch (const MenuStarted&) {
    }
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[0], "");
    EXPECT_EQ(rows[1], "ERROR # 53  encountered in LINE # 2140");  // trailing space trimmed
    EXPECT_EQ(error_line, "ERROR # 53  encountered in LINE # 2140 ");
    EXPECT_EQ(highlight_row2, 15);
    EXPECT_EQ(rows[2], "");
    EXPECT_EQ(rows[3], "");
    EXPECT_EQ(rows[4], "Refer to the HELP Section in your HVN manual");
    EXPECT_EQ(rows[21], "DEPRESS ANY KEY TO CONTINUE");
    // The destination was "D" before the error, so this shows that the way to the menu sets it
    // back to the printer.
    EXPECT_EQ(report_settings().destination, "P");
    EXPECT_TRUE(closed);
    EXPECT_EQ(row(15), std::string(29, ' ') + "...RELOADING MENU...");
    // Constrains the flag for the space key alone; after the escape key either value is accepted.
    EXPECT_FALSE(term::escape_flag() && key == ' ');
  }
}

// The error screen itself fails (the keyboard here): still the menu.
TEST_F(TrapTest, FailureOnTheErrorScreenStillEndsInTheMenu) {
  TestBackend& b = install_test_screen();
  // Thrown from within wait_key(), so the second error arises while the first is being shown.
  // general_error() may not return, and so must still reach the starter.
  b.before_key = [] { throw Error(57, "keyboard"); };
  EXPECT_THROW(general_error(Error(61)), MenuStarted);
  EXPECT_EQ(row(15), std::string(29, ' ') + "...RELOADING MENU...");
}

TEST_F(TrapTest, CloseAllRunsNewestFirstAndPassesOverFailures) {
  std::string order;
  // Registration order is a, b, c, d, so newest first gives "dcba". Both b and d throw, one an
  // Error and one a plain standard exception, and neither may stop the closers after it.
  auto a = std::make_unique<CloseOnTrap>([&] { order += "a"; });
  CloseOnTrap b([&] {
    order += "b";
    throw Error(61);
  });
  { CloseOnTrap gone([&] { order += "x"; }); }  // closed by its owner already
  CloseOnTrap c([&] { order += "c"; });
  CloseOnTrap d([&] {
    order += "d";
    throw std::runtime_error("not an error of the system");
  });
  close_all_files();
  EXPECT_EQ(order, "dcba");
  // The four objects are still alive here; the registry was emptied by the first call, so nothing
  // is left to run and their destructors later find no closer of theirs.
  close_all_files();  // nothing twice
  EXPECT_EQ(order, "dcba");
}

TEST(TrapDeathTest, MenuThatCannotBeStartedEndsWithAMessage) {
  GTEST_FLAG_SET(death_test_style, "fast");
  // The process number keeps test runs going on at the same time out of each other's folder. The
  // name is formed before the child is forked, and the pattern below looks for it in the path the
  // message gives.
  fs::path empty = fs::temp_directory_path() / ("zelt_nomenu_" + std::to_string(::getpid()));
  fs::create_directories(empty);
  // The environment changes stay in the child. Order matters there: install_test_screen() puts in
  // the throwing starter, so the real one must be restored after it, and the empty ZELT_BIN folder
  // then gives it no "zesub" to start.
  EXPECT_EXIT(
      {
        ::setenv("ZELT_BIN", empty.c_str(), 1);
        ::setenv("ZELT_STATE", (empty / "zestate.dta").c_str(), 1);
        install_test_screen();
        set_program_starter(nullptr);
        return_to_menu();
      },
      ::testing::ExitedWithCode(1), "zelt_nomenu_.*/zesub");
  fs::remove_all(empty);
}

// ---------------------------------------------------------------- frame

ProgramInfo test_info() {
  // Settings not named here keep their defaults, under which the frame needs a state file and goes
  // to the menu when the job is over.
  ProgramInfo info;
  info.name = "zetest";
  info.description = "a program of the tests";
  info.usage = "started by the tests";
  return info;
}
// Stands in as the job wherever the frame must answer by itself: entering it kills the test.
void never_run() { std::abort(); }

TEST(ProgramMain, CommandLine) {
  // An option counts only when it stands alone, so "--help more" is refused with status 2 just
  // like an unknown option or a stray word.
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"--help"}, 0}, {{"--version"}, 0}, {{"-x"}, 2}, {{"--help", "more"}, 2}, {{"file"}, 2},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = {"zetest"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    // The pointers refer into the strings of words, so they are taken only after the last
    // insertion; growing the vector later would leave them dangling.
    for (std::string& w : words) argv.push_back(w.data());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    int status = program_main(static_cast<int>(argv.size()), argv.data(), test_info(), never_run);
    std::string out = ::testing::internal::GetCapturedStdout();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status) << c.args[0];
    if (c.args[0] == "--version") {
      EXPECT_NE(out.find("zetest"), std::string::npos);
    }
    if (c.args[0] == "--help" && status == 0) {
      EXPECT_NE(out.find("a program of the tests"), std::string::npos);
    }
    if (status == 2) {
      EXPECT_NE(err.find("usage: zetest"), std::string::npos);
    }
  }
}

// A program that takes arguments (the conversion's "-A") gets them; the
// frame still answers --help itself.
void show_arguments() {
  // Written to standard error because that is the stream a death test matches. The brackets show
  // where each argument begins and ends, and that the program's own name is not among them.
  for (const std::string& a : program_arguments()) std::fprintf(stderr, "[%s]", a.c_str());
  std::fflush(stderr);
}

TEST(ProgramMainDeathTest, ProgramThatTakesArgumentsGetsThem) {
  GTEST_FLAG_SET(death_test_style, "fast");
  ProgramInfo info = test_info();
  // Without state and trap the job runs with no state file, and its return ends the program with
  // status 0 instead of starting the menu.
  info.needs_state = false;
  info.install_trap = false;
  info.takes_arguments = true;
  std::string name = "zetest", a = "-a", b = "more";
  char* argv[] = {name.data(), a.data(), b.data(), nullptr};
  EXPECT_EXIT(
      {
        if (std::freopen("/dev/null", "r", stdin) == nullptr) std::exit(90);  // headless
        std::exit(program_main(3, argv, info, show_arguments));
      },
      ::testing::ExitedWithCode(0), "\\[-a\\]\\[more\\]");
  std::string help = "--help";
  char* help_argv[] = {name.data(), help.data(), nullptr};
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(program_main(2, help_argv, info, never_run), 0);
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("a program of the tests"), std::string::npos);
}

TEST(ProgramMain, MissingStateFileSaysWhatToDo) {
  // The folder is never created, so the state file cannot exist. The frame must give up with
  // status 1 before the job, and its message must name the path it tried.
  fs::path missing = fs::temp_directory_path() / "zelt_no_such_dir" / "zestate.dta";
  ::setenv("ZELT_STATE", missing.c_str(), 1);
  char name[] = "zetest";
  char* argv[] = {name, nullptr};
  ::testing::internal::CaptureStderr();
  int status = program_main(1, argv, test_info(), never_run);
  std::string err = ::testing::internal::GetCapturedStderr();
  ::unsetenv("ZELT_STATE");
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.find(missing.string()), std::string::npos) << err;
  EXPECT_NE(err.find("zelt3"), std::string::npos) << err;
}

// The whole frame in a child: the state's key codes 0 fall back to the
// defaults, the colours come from the state, and an Error leaving the job
// shows the error screen and goes to the menu.
void failing_job() {
  // The state file of SetUp() stores 0 for all four keys, so the numbers printed are the
  // fallbacks: 8, 9, 22 and 27 in this order.
  const term::KeyCodes& k = term::key_codes();
  std::fprintf(stderr, "keys %d %d %d %d\n", k.back, k.forward, k.insert, k.escape);
  // Sets the place that the error screen reports as the line number, here 4101.
  set_place(4101);
  fail(53, "znlog.dta");
}
void finished_job() {}
// Takes the place of the menu start and, as a starter must, does not return. Status 7 tells this
// ending from others, and _exit() leaves at once without running exit handlers.
[[noreturn]] void report_menu_start(const std::string& name) {
  std::fprintf(stderr, "started %s\n", name.c_str());
  std::fflush(stderr);
  ::_exit(7);
}

class ProgramFrameDeathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "fast");
    dir_ = fs::temp_directory_path() / ("zelt_frame_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // The colours differ from the 15 / 7 / 0 of the in-process screen, so finding them in the
    // snapshot proves that they were read from this file.
    std::ofstream(dir_ / "zestate.dta") << "station_number=5\nescape_key=0\nforward_key=0\n"
                                           "insert_key=0\nback_key=0\nhighlight_colour=14\n"
                                           "normal_colour=3\nbackground_colour=1\n";
    std::ofstream(dir_ / "keys.txt") << "{SNAP} ";
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Meant to be called inside EXPECT_EXIT: the environment, the redirected standard input and the
  // starter are changed for the child alone. Status 90 marks a key file that could not be opened,
  // apart from the expected 7.
  void run(void (*job)()) {
    ::setenv("ZELT_STATE", (dir_ / "zestate.dta").c_str(), 1);
    ::setenv("ZELT_SCREEN", (dir_ / "snap.txt").c_str(), 1);
    if (std::freopen((dir_ / "keys.txt").c_str(), "r", stdin) == nullptr) ::_exit(90);
    set_program_starter(&report_menu_start);
    char name[] = "zetest";
    char* argv[] = {name, nullptr};
    program_main(1, argv, test_info(), job);
  }
  // Seen by both processes: the child writes its snapshot here and the parent reads it once the
  // child has ended.
  fs::path dir_;
};

TEST_F(ProgramFrameDeathTest, ErrorLeavingTheJobShowsTheScreenThenTheMenu) {
  EXPECT_EXIT(run(&failing_job), ::testing::ExitedWithCode(7),
              "keys 8 9 22 27\n(.|\n)*started zesub");
  std::ifstream in(dir_ / "snap.txt");
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_GE(lines.size(), 53u);
  EXPECT_EQ(lines[2].substr(0, 39), "ERROR # 53  encountered in LINE # 4101 ");
  EXPECT_EQ(lines[22].substr(0, 27), "DEPRESS ANY KEY TO CONTINUE");
  EXPECT_EQ(lines[26], "--- fg");
  EXPECT_EQ(lines[28][0], 'E');  // highlight 14
  EXPECT_EQ(lines[48][0], 'E');  // the pause prompt on row 22
  EXPECT_EQ(lines[53][0], '1');  // background 1
}

void job_out_of_memory() {
  set_place(4101);
  // Not an Error, so the frame has to turn it into one; number 7 and the place set above must both
  // reach the screen.
  throw std::bad_alloc();
}

TEST_F(ProgramFrameDeathTest, OutOfMemoryIsError7) {
  EXPECT_EXIT(run(&job_out_of_memory), ::testing::ExitedWithCode(7), "started zesub");
  std::ifstream in(dir_ / "snap.txt");
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_GE(lines.size(), 3u);
  // One character shorter than with error 53, since the number has one digit.
  EXPECT_EQ(lines[2].substr(0, 38), "ERROR # 7  encountered in LINE # 4101 ");
}

TEST_F(ProgramFrameDeathTest, JobThatReturnsGoesToTheMenu) {
  // A normal return also ends in the starter, so status 7 is expected here without any error
  // screen.
  EXPECT_EXIT(run(&finished_job), ::testing::ExitedWithCode(7), "started zesub");
}

}  // namespace
}  // namespace zelt
