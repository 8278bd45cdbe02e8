// The negative payment list: its lines, its header, the menu, the display
// twenty lines at a time and the printout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/backend_virtual.h"
#include "foundation/record_file.h"
#include "foundation/screen.h"
#include "programs/conversion/exception_list.h"
#include "tests/support/e2e.h"

namespace zelt::conv {
namespace {

// Checks the exception list from single lines up to the menu, using scripted keys and a virtual
// screen. The ListFile fixture writes real lists into a temporary directory, and
// finish_exception_list then runs against them. Tests set up the screen after writing the list and
// before finishing it, because the menu takes its keys from the installed backend. Each {SNAP} in
// a script records the screen at that moment for later comparison.
term::VirtualBackend& install_screen(const std::string& keys) {
  auto backend = std::make_unique<term::VirtualBackend>("zeconv35", keys);
  // The reference is taken before ownership moves into the Screen, and it is valid only while that
  // screen stays installed.
  term::VirtualBackend& b = *backend;
  auto sc = std::make_unique<term::Screen>(std::move(backend));
  sc->set_colours(15, 7, 0);
  term::install_screen(std::move(sc));
  return b;
}

// Pins the whole 53-character line, so a change to any field width shows up. The second case
// covers an amount below one dollar: -5 cents must print as -0.05.
TEST(ExceptionList, LineLayout) {
  EXPECT_EQ(exception_line(1001, 0, "031525", 2, -12345),
            "                1001   03/15/25        2      -123.45");
  // Two decimal digits show the client number with a point.
  EXPECT_EQ(exception_line(100101, 2, "123124", 13, -5), "             1001.01   12/31/24       13        -0.05");
}

// Covers the edges of the rule: types 0 and 4 lie just outside the range, a blank status counts as
// not deleted, and an amount of 0 is not negative.
TEST(ExceptionList, WhichPaymentsAreListed) {
  EXPECT_TRUE(listed_payment("P", 1, -1));
  EXPECT_TRUE(listed_payment(" ", 3, -500));
  EXPECT_FALSE(listed_payment("D", 2, -500));  // deleted
  EXPECT_FALSE(listed_payment("P", 4, -500));  // not a payment type
  EXPECT_FALSE(listed_payment("P", 0, -500));
  EXPECT_FALSE(listed_payment("P", 2, 0));
}

// Each test gets its own directory and RunState, so counts and files do not carry over between
// tests.
class ListFile : public ::testing::Test {
 protected:
  void SetUp() override {
    run_.data_path = dir_.path() + "/";
    path_ = run_.data_file(kExceptionListFileName);
  }
  // Exception i gets client 1000 + i and an amount of -i.00, so a line found on a page shows which
  // exception it is.
  void write_list(int n) {
    ExceptionList list(run_);
    for (int i = 1; i <= n; ++i) list.add(1000 + i, "031525", 2, -100.0 * i);
    list.close();
  }
  test::TempDir dir_;
  RunState run_;
  std::string path_;
};

// A list without exceptions has no header either. The second write replaces that file, and its
// count covers its own two entries.
TEST_F(ListFile, HeaderComesWithTheFirstException) {
  write_list(0);
  EXPECT_EQ(test::read_file(path_), "");
  write_list(2);
  EXPECT_EQ(run_.exception_count, 2);
  EXPECT_EQ(test::read_file(path_),
            "   ZELT Version 3.4 to ZELT Version 3.5 Conversion.\r\n"
            "               Negative Payment Exception List\r\n"
            "\r\n"
            "       Client Number     Date      TCODE       Amount\r\n"
            "       -------------    ------     -----       ------\r\n"
            "                1001   03/15/25        2        -1.00\r\n"
            "                1002   03/15/25        2        -2.00\r\n");
}

TEST_F(ListFile, AnEmptyListIsDeletedWithoutTheMenu) {
  install_screen("");  // a menu would find no key
  write_list(0);
  finish_exception_list(run_);
  EXPECT_FALSE(file_exists(path_));
}

// Five header lines and 15 exceptions make exactly 20 lines, where the full page and the end of
// the list coincide and must cause a single pause.
TEST_F(ListFile, FifteenExceptionsPauseOnceAfterTheLastLine) {
  write_list(15);
  term::VirtualBackend& b = install_screen("{SNAP}1{SNAP}{ENTER}{SNAP}r");
  finish_exception_list(run_);
  // An ASSERT, because the lines below index the snapshots and could not go on with fewer.
  ASSERT_EQ(b.snapshots().size(), 3u);
  const auto menu = test::parse_snapshots(b.snapshots()[0]).at(0);
  EXPECT_TRUE(menu.contains("< DISPLAY NEGATIVE PAYMENT LIST >"));
  EXPECT_EQ(menu.trimmed_at(400, 60), "  1) DISPLAY NEGATIVE PAYMENT LIST ON SCREEN");
  EXPECT_EQ(menu.trimmed_at(800, 30), "SELECT OPTION (1-2 or R): .");
  EXPECT_EQ(menu.cursor(), 826);
  const auto page = test::parse_snapshots(b.snapshots()[1]).at(0);
  EXPECT_EQ(page.trimmed_at(200, 60), "   ZELT Version 3.4 to ZELT Version 3.5 Conversion.");
  // The page starts at row 2, so its 20th line is on row 21; the prompt follows on row 23 after
  // one blank row.
  EXPECT_EQ(page.trimmed_at(2100, 60), "                1015   03/15/25        2       -15.00");
  EXPECT_EQ(page.trimmed_at(2300, 30), "DEPRESS ANY KEY TO CONTINUE");
  // After the key the menu comes back; "r" finishes.
  EXPECT_TRUE(test::parse_snapshots(b.snapshots()[2]).at(0).contains("SELECT OPTION (1-2 or R):"));
  EXPECT_TRUE(file_exists(path_));  // the list stays for the office
}

// One exception more gives 21 lines, so the last stands alone on a second page at row 2 with its
// prompt on row 4. The final {ESC} leaves the menu, not the list.
TEST_F(ListFile, SixteenExceptionsPauseAfterTwentyLinesAndAtTheEnd) {
  write_list(16);
  term::VirtualBackend& b = install_screen("1{SNAP}{ENTER}{SNAP}{ENTER}{ESC}");
  finish_exception_list(run_);
  ASSERT_EQ(b.snapshots().size(), 2u);
  const auto first = test::parse_snapshots(b.snapshots()[0]).at(0);
  EXPECT_EQ(first.trimmed_at(2300, 30), "DEPRESS ANY KEY TO CONTINUE");
  const auto second = test::parse_snapshots(b.snapshots()[1]).at(0);
  EXPECT_EQ(second.trimmed_at(200, 60), "                1016   03/15/25        2       -16.00");
  EXPECT_EQ(second.trimmed_at(400, 30), "DEPRESS ANY KEY TO CONTINUE");
}

TEST_F(ListFile, PrintingAsksForOkAndSendsPagesOf54Lines) {
  write_list(60);  // 65 lines: one full page and 11 lines
  const std::string printer = dir_.path() + "/printer.out";
  ::setenv("ZELT_LPT1", printer.c_str(), 1);
  // Chooses printing, answers the ready prompt with "x" first and then "ok", and leaves the menu
  // with escape.
  install_screen("2x{ENTER}ok{ENTER}{ESC}");
  finish_exception_list(run_);
  ::unsetenv("ZELT_LPT1");
  const std::string out = test::read_file(printer);
  const std::size_t ff = out.find('\f');
  ASSERT_NE(ff, std::string::npos);
  std::size_t lines = 0;
  // Counts line ends up to the first form feed, which gives the length of the first page.
  for (std::size_t i = 0; i < ff; ++i) lines += out[i] == '\n';
  EXPECT_EQ(lines, 54u);
  EXPECT_EQ(out.back(), '\f');
  // The last exception must be followed directly by the closing form feed, which shows that the
  // second page is complete.
  EXPECT_NE(out.find("                1060   03/15/25        2       -60.00\r\n\f"), std::string::npos);
}

}  // namespace
}  // namespace zelt::conv
