#include "foundation/report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "foundation/error.h"
#include "tests/support/e2e.h"
#include "foundation/error_table.h"
#include "foundation/report_settings.h"
#include "foundation/shared_state.h"
#include "foundation/trap.h"
#include "foundation/trap_test_screen.h"

namespace zelt::report {
namespace {

using namespace testing_screen;
namespace fs = std::filesystem;

std::string slurp(const fs::path& p) { return test::read_file(p.string()); }

// Runs in a fresh program directory with a data directory "data/".
class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = fs::current_path();
    dir_ = fs::temp_directory_path() /
           ("zelt_report_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
    fs::current_path(dir_);
    state() = SharedState{};
    state().data_path = (dir_ / "data").string() + "/";
    page_state() = PageState{};
  }
  void TearDown() override {
    close_all_files();
    set_program_starter(nullptr);
    set_retry_handler(nullptr);
    ::unsetenv("ZELT_LPT1");
    fs::current_path(saved_);
    fs::remove_all(dir_);
  }
  TestBackend& screen(const std::string& script = {}) {
    TestBackend& b = install_test_screen(script);
    report_settings().report_file = "REPORT01.TXT";
    return b;
  }
  // Settings of a report saved to data/<name>.
  void save_to(const std::string& name, const std::string& form_feed,
               const std::string& headings = "Y") {
    ReportSettings& rs = report_settings();
    rs.destination = "S";
    rs.form_feed = form_feed;
    rs.display = "N";
    rs.headings = headings;
    rs.pages = "C";
    rs.report_file = name;
    rs.path_prefix = state().data_path;
  }

  // Settings of a printed report, the printer LPT1: being the file `out`.
  void print_to(const fs::path& out, const std::string& pages) {
    ::setenv("ZELT_LPT1", out.c_str(), 1);
    state().printer_device = "LPT1:";
    ReportSettings& rs = report_settings();
    rs.destination = "P";
    rs.display = "N";
    rs.pages = pages;
    rs.form_feed = "N";
  }

  fs::path saved_, dir_;
};

// ---------------------------------------------------------------- dialog

TEST_F(ReportTest, SaveDialogPositions) {
  TestBackend& b = screen("s\ntk\ny\nn\ny\n");
  DialogOutcome out = ask_destination({2000, true, false});
  EXPECT_FALSE(out.escape || out.back_up);
  std::vector<int> want = {2043, 2044, 2017, 2018, 2019, 2076, 2077, 2074, 2075, 2075, 2076};
  EXPECT_EQ(b.waits, want);
  const ReportSettings& rs = report_settings();
  EXPECT_EQ(rs.destination, "S");
  EXPECT_EQ(rs.report_file, "tk");  // as typed; shown in capitals
  EXPECT_EQ(rs.path_prefix, state().data_path);
  EXPECT_EQ(rs.form_feed, "Y");
  EXPECT_EQ(rs.display, "N");
  EXPECT_EQ(rs.headings, "Y");
  EXPECT_EQ(rs.pages, "C");
  EXPECT_EQ(rs.previous_destination, "S");
  EXPECT_TRUE(fs::exists(dir_ / "data" / "tk"));  // made by the path test
  EXPECT_EQ(row(20), "PATH & FILENAME: TK" + std::string(39, ' ') + "HEADINGS? (Y/N): Y");
  EXPECT_EQ(term::screen().cell(20, 75).fg, 15);
}

TEST_F(ReportTest, DisplayAndPrintAnswers) {
  struct Case {
    const char* script;
    const char* destination;
    const char* pages;
    const char* display;
    std::vector<int> waits;
    const char* line;  // row 20 at the end
  } cases[] = {
      {"x\nd\n\n", "D", "S", "Y", {2043, 2044, 2043, 2044, 2035}, "DISPLAY SINGLE PAGES"},
      {"d\nc\n", "D", "C", "Y", {2043, 2044, 2035, 2036}, "DISPLAY CONTINUOUS PAGES"},
      {"p\ns\n", "P", "S", "N", {2043, 2044, 2035, 2036}, "PRINT SINGLE PAGES"},
      {"P\n\n", "P", "C", "N", {2043, 2044, 2035},
       "PRINT CONTINUOUS PAGES             < PREPARE THE PRINTER >"},
      {"d\nq\ns\n", "D", "S", "Y", {2043, 2044, 2035, 2036, 2035, 2036}, "DISPLAY SINGLE PAGES"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    TestBackend& b = screen(c.script);
    report_settings().form_feed = "Y";
    report_settings().headings = "N";
    ask_destination({2000, false, false});
    const ReportSettings& rs = report_settings();
    EXPECT_EQ(b.waits, c.waits);
    EXPECT_EQ(rs.destination, c.destination);
    EXPECT_EQ(rs.pages, c.pages);
    EXPECT_EQ(rs.display, c.display);
    EXPECT_EQ(rs.form_feed, "N");
    EXPECT_EQ(rs.headings, "Y");
    EXPECT_EQ(row(20), c.line);
    if (std::string(c.line).ends_with(">")) {
      EXPECT_EQ(term::screen().cell(20, 35).fg, 15);  // "< PREPARE THE PRINTER >"
      EXPECT_EQ(term::screen().cell(20, 6).fg, 7);
    }
  }
}

// The pages answer follows a change of destination and is kept otherwise.
TEST_F(ReportTest, PreviousDestinationRule) {
  screen();
  struct Step {
    const char* script;
    const char* pages;
  } steps[] = {
      {"p\n\n", "C"}, {"d\n\n", "S"}, {"d\nc\n", "C"}, {"d\n\n", "C"},
      {"p\n\n", "C"}, {"s\nr1\ny\nn\ny\n", "C"}, {"d\n\n", "S"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.script);
    auto& b = static_cast<TestBackend&>(term::screen().backend());
    b.keys = keys_of(s.script);
    ask_destination({400, false, false});
    EXPECT_TRUE(b.keys.empty());
    EXPECT_EQ(report_settings().pages, s.pages);
  }
}

// The file is made under the name as typed; the screen shows it in
// capitals.  Directories that exist in another case are found.
TEST_F(ReportTest, PathNames) {
  fs::create_directories(dir_ / "c:" / "reports");
  fs::create_directories(dir_ / "out");
  struct Case {
    std::string typed, stored, shown;
    bool data_prefix;
    fs::path made;
  } cases[] = {
      {"c:\\reports\\tk", "c:\\reports\\tk", "C:\\REPORTS\\TK", false, dir_ / "c:" / "reports" / "tk"},
      {"tk list", "tk", "TK", true, dir_ / "data" / "tk"},
      {"out/Week.txt", "out/Week.txt", "OUT/WEEK.TXT", false, dir_ / "out" / "Week.txt"},
      {"OUT/tclist.txt", "OUT/tclist.txt", "OUT/TCLIST.TXT", false, dir_ / "out" / "tclist.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TestBackend& b = screen("s\n" + c.typed + "\ny\nn\ny\n");
    ask_destination({2000, false, false});
    EXPECT_TRUE(b.keys.empty());
    EXPECT_EQ(report_settings().report_file, c.stored);
    EXPECT_EQ(report_settings().path_prefix, c.data_prefix ? state().data_path : "");
    EXPECT_TRUE(fs::exists(c.made));
    EXPECT_EQ(term::screen().text_at(2017, 40), c.shown + std::string(40 - c.shown.size(), ' '));
  }
  EXPECT_FALSE(fs::exists(dir_ / "out" / "WEEK.TXT"));
  EXPECT_FALSE(fs::exists(dir_ / "OUT"));

  // The next report starts with the name in capitals; accepting it keeps
  // the file as typed, a name changed in more than case is taken as typed.
  auto& b = static_cast<TestBackend&>(term::screen().backend());
  b.keys = keys_of("s\n\ny\nn\ny\n");
  ask_destination({2000, false, false});
  EXPECT_EQ(term::screen().text_at(2017, 14), "OUT/TCLIST.TXT");
  EXPECT_EQ(report_settings().report_file, "OUT/tclist.txt");
  b.keys = keys_of("s\nout/Other.txt\ny\nn\ny\n");
  ask_destination({2000, false, false});
  EXPECT_EQ(report_settings().report_file, "out/Other.txt");
  EXPECT_FALSE(fs::exists(dir_ / "out" / "TCLIST.TXT"));
}

TEST_F(ReportTest, InvalidPathAsksAgain) {
  TestBackend& b = screen("s\nnodir/x\nok\ny\nn\ny\n");
  install_trap();  // the path test keeps the retry prompt out of the way
  std::vector<std::string> messages;
  std::vector<int> colours;
  b.before_key = [&] {
    messages.push_back(term::screen().text_at(2332, 20));
    colours.push_back(term::screen().cell(23, 32).fg);
  };
  ask_destination({2000, false, false});
  EXPECT_TRUE(b.keys.empty());
  // Waits: 2 destination, 8 first name, then the name again.
  ASSERT_GT(b.waits.size(), 10u);
  EXPECT_EQ(b.waits[10], 2017);
  EXPECT_EQ(messages[10], "INVALID FILE PATH   ");
  EXPECT_EQ(colours[10], 15);
  EXPECT_EQ(term::screen().text_at(2332, 20), std::string(20, ' '));  // removed again
  EXPECT_EQ(report_settings().report_file, "ok");
  EXPECT_TRUE(fs::exists(dir_ / "data" / "ok"));
}

TEST_F(ReportTest, BackUpAndEscapeAtTheDestination) {
  struct Case {
    std::string script;
    bool escape_allowed, back_up_allowed;
    bool escape, back_up;
    const char* destination;
  } cases[] = {
      {"\x08", false, true, false, true, "D"},
      {"\x08p\n\n", false, false, false, false, "P"},
      {"\x1b", true, false, true, false, "D"},
      {"s\n\x08\x08p\n\n", false, false, false, false, "P"},  // from the name back to the question
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    TestBackend& b = screen(c.script);
    DialogOutcome out = ask_destination({2000, c.escape_allowed, c.back_up_allowed});
    EXPECT_TRUE(b.keys.empty());
    EXPECT_EQ(out.escape, c.escape);
    EXPECT_EQ(out.back_up, c.back_up);
    EXPECT_EQ(report_settings().destination, c.destination);
  }
}

// ---------------------------------------------------------------- output

TEST_F(ReportTest, AmountTexts) {
  struct Case {
    double amount;
    int w, d;
    const char* text;
  } cases[] = {
      {12345, 7, 2, " 123.45"}, {12344.5, 7, 2, " 123.45"}, {-5, 5, 2, "-0.05"},
      {5, 4, 2, "0.05"},        {0, 7, 2, "   0.00"},      {42, 5, 0, "   42"},
      {-12345, 8, 2, " -123.45"},
      // Beyond the range of a 64-bit whole number (a damaged total, say).
      {1e20, 12, 2, "1000000000000000000.00"}, {-3e19, 5, 0, "-30000000000000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(amount_text(c.amount, c.w, c.d), c.text) << c.amount;
}

TEST_F(ReportTest, ColumnsAndAmountOverflowInASavedReport) {
  screen(" ");
  save_to("COLS.TXT", "N");
  begin_report(10);
  put_text(1, "AB");
  put_amount(10, 12345, 7.2);  // 6 positions: one space in front
  end_line();
  put_text(1, "CD");
  put_amount(10, 123456, 7.2);  // 7 positions: the line is ended first
  end_line();
  put_text(5, "EF");
  put_text(3, "GH");  // already past column 3: next line
  end_line();
  put_amount(5, 1e20, 7.2);  // 22 positions: the next line, from the first column
  end_line();
  EXPECT_EQ(page_state().line_count, 11 + 6);
  finish_report();
  EXPECT_EQ(slurp(dir_ / "data" / "COLS.TXT"),
            "AB       " " 123.45\r\n"
            "CD\r\n"
            "         1234.56\r\n"
            "    EF\r\n"
            "  GH\r\n"
            "\r\n"
            "1000000000000000000.00\r\n");
}

// A negative left margin cannot move a column before the first one.
TEST_F(ReportTest, NegativeLeftMarginStopsAtTheFirstColumn) {
  screen(" ");
  save_to("NEG.TXT", "Y", "N");
  state().left_margin = -3;
  begin_report(10);
  put_text(2, "AB");
  put_amount(6, 5, 5.2);
  end_line();
  finish_report();
  EXPECT_EQ(slurp(dir_ / "data" / "NEG.TXT"), "AB 0.05\r\n");
}

// Form feed "Y": printer setup, top margin, left margin, page headings and
// form feeds between pages and at the end.
TEST_F(ReportTest, PageProtocolOnAFile) {
  screen(" ");
  save_to("PAGES.TXT", "Y");
  state().printer_setup = "\x1b(s12H";
  state().top_margin = 1;
  state().left_margin = 2;
  begin_report(2, 40);
  for (int i = 1; i <= 3; ++i) {
    if (page_full() && start_page("LIST")) {
      end_line();
      end_line();
    }
    put_text(1, "LINE " + std::to_string(i));
    end_line();
  }
  finish_report();
  auto page = [](int n) {
    return std::string("\x1b(s12H") + "\r\n" + "  LIST" + std::string(29, ' ') + "PAGE: " +
           std::to_string(n) + "\r\n\r\n" + "  LINE " + std::to_string(n) + "\r\n";
  };
  EXPECT_EQ(slurp(dir_ / "data" / "PAGES.TXT"),
            page(1) + "\f" + page(2) + "\f" + page(3) + "\f");
  EXPECT_EQ(page_state().page_number, 3);
}

TEST_F(ReportTest, HeadingsNoGivesOnlyTheLines) {
  screen(" ");
  save_to("PLAIN.TXT", "Y", "N");
  state().printer_setup = "SETUP";
  state().top_margin = 2;
  begin_report(2);
  std::string want;
  for (int i = 1; i <= 5; ++i) {
    if (page_full()) {
      EXPECT_FALSE(start_page("LIST"));
    }
    put_text(1, "LINE " + std::to_string(i));
    end_line();
    want += "LINE " + std::to_string(i) + "\r\n";
  }
  EXPECT_EQ(page_state().page_number, 2);
  EXPECT_EQ(page_state().line_count, 2);
  finish_report();
  EXPECT_EQ(slurp(dir_ / "data" / "PLAIN.TXT"), want);
}

// Single pages on the screen stop before each new page; the escape key at
// the stop ends the report and goes to the menu.
TEST_F(ReportTest, SinglePagesOnTheScreenStopAndEscapeEndsTheReport) {
  TestBackend& b = screen(" \x1b");
  ReportSettings& rs = report_settings();
  rs.destination = "D";
  rs.display = "Y";
  rs.pages = "S";
  rs.form_feed = "N";
  std::vector<std::string> at_stop;
  b.before_key = [&] {
    at_stop.push_back(row(term::screen().row()));
  };
  begin_report(1);
  bool menu = false;
  try {
    for (int i = 1; i <= 5; ++i) {
      if (page_full()) {
        start_page("LIST");
        if (term::escape_flag()) break;
      }
      put_text(1, "LINE " + std::to_string(i));
      end_line();
    }
    finish_report();
  } catch (const MenuStarted&) {
    menu = true;
  }
  EXPECT_TRUE(menu);
  ASSERT_EQ(at_stop.size(), 2u);  // before page 2 and page 3
  EXPECT_EQ(at_stop[0], "DEPRESS ANY KEY TO CONTINUE");
  EXPECT_EQ(b.waits.size(), 2u);
}

TEST_F(ReportTest, DisplayShowsTheHeadingOnTheScreen) {
  screen("");
  ReportSettings& rs = report_settings();
  rs.destination = "D";
  rs.display = "Y";
  rs.pages = "C";
  rs.form_feed = "N";
  term::screen().position(500);
  begin_report();
  ASSERT_TRUE(start_page("ZELT CATEGORY LIST - 03/31/25"));
  EXPECT_EQ(row(6), "ZELT CATEGORY LIST - 03/31/25" + std::string(44, ' ') + "PAGE: 1");
}

// The printer is off when the report starts; the operator switches it on at
// the prompt, and every line is printed once.
TEST_F(ReportTest, PrinterFixedAtTheRetryPrompt) {
  TestBackend& b = screen("  ");
  install_trap();
  fs::path out = dir_ / "spool" / "lpt1";
  print_to(out, "C");
  std::string prompt;
  b.before_key = [&] {
    if (b.waits.size() == 1) {
      prompt = row(22);
      fs::create_directories(dir_ / "spool");
    }
  };
  begin_report();
  ASSERT_TRUE(start_page("LIST"));
  EXPECT_EQ(term::screen().text_at(1830, 20), "...READY TO PRINT...");
  end_line();
  put_text(1, "ONLY LINE");
  end_line();
  finish_report();
  EXPECT_EQ(prompt, "PRINTER NOT READY... DEPRESS ANY KEY TO CONTINUE");
  EXPECT_EQ(slurp(out), "LIST" + std::string(69, ' ') + "PAGE: 1\r\nONLY LINE\r\n\f");
  EXPECT_EQ(b.waits.size(), 2u);  // the retry and the end of the report
}

// Single pages on the printer: the form feed goes out first, then the stop
// asks for a new sheet at 2000 with the pause prompt at 2200; both are
// cleared before the next page is printed.
TEST_F(ReportTest, SinglePagesOnThePrinterAskForANewSheet) {
  TestBackend& b = screen(" ");
  fs::path out = dir_ / "lpt1";
  print_to(out, "S");
  state().printer_setup = "S";
  std::string at_stop_2000, at_stop_2200, printed_at_stop;
  int colour_2000 = -1, colour_2200 = -1;
  b.before_key = [&] {
    at_stop_2000 = term::screen().text_at(2000, 32);
    at_stop_2200 = term::screen().text_at(2200, 27);
    colour_2000 = term::screen().cell(20, 0).fg;
    colour_2200 = term::screen().cell(22, 0).fg;
    printed_at_stop = slurp(out);
  };
  begin_report(0, 20);
  for (int i = 1; i <= 2; ++i) {
    ASSERT_TRUE(page_full());
    ASSERT_TRUE(start_page("L"));
    end_line();
  }
  EXPECT_EQ(b.waits.size(), 1u);
  EXPECT_EQ(at_stop_2000, "INSERT A NEW PAGE IN THE PRINTER");
  EXPECT_EQ(at_stop_2200, "DEPRESS ANY KEY TO CONTINUE");
  EXPECT_EQ(colour_2000, 15);
  EXPECT_EQ(colour_2200, 15);
  const std::string page1 = "SL" + std::string(12, ' ') + "PAGE: 1\r\n";
  EXPECT_EQ(printed_at_stop, page1 + "\f");  // the sheet is out before the stop
  EXPECT_EQ(row(20), "");
  EXPECT_EQ(row(22), "");
  EXPECT_EQ(slurp(out), page1 + "\fSL" + std::string(12, ' ') + "PAGE: 2\r\n");
}

// A full disk while saving is an error, not a short report taken as done.
TEST_F(ReportTest, FullDiskWhileSavingIsError61) {
  TestBackend& b = screen();
  install_trap();
  save_to("/dev/full", "N");
  report_settings().path_prefix = "";
  begin_report();
  put_text(1, "A LINE THAT DOES NOT FIT");
  try {
    end_line();
    ADD_FAILURE() << "the line was taken as written";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), 61);
    EXPECT_EQ(e.place(), places::kReportWrite);
  }
  EXPECT_TRUE(b.waits.empty());  // not offered for retry
}

// A headless program whose keys run out at the retry prompt while the
// printer channel is open ends with status 3, not with a crash on the way
// out.
TEST_F(ReportTest, KeysRunningOutAtThePrinterPromptEndCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process
  EXPECT_EXIT(
      {
        TestBackend& b = screen();
        install_trap();
        b.before_key = [] { std::exit(3); };
        print_to(dir_ / "unused", "C");
        ::setenv("ZELT_LPT1", "|exit 3", 1);
        begin_report();
        put_text(1, "A LINE");
        end_line();
        finish_report();  // the command fails: the retry prompt waits
      },
      ::testing::ExitedWithCode(3), "");
}

}  // namespace
}  // namespace zelt::report
