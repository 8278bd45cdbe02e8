// The status report of the time merge end to end: the reject list paged on
// the screen and on the printer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/zemvk_fixture.h"

namespace zelt::test {
namespace {

// An office whose merge rejects n transactions (clients not found, no
// description lines): a reject list of 4 + n + 9 lines.
class StatusReport : public ::testing::Test {
 protected:
  void rejects(int n) {
    for (int i = 1; i <= n; ++i) office.add_time(MvkOffice::entry(900 + i, 1, 1, i));
  }
  // The reject list as the merge wrote it, read from a printed copy.
  MvkOffice office;
};

std::vector<std::string> split_crlf(const std::string& s) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (std::size_t e; (e = s.find("\r\n", at)) != std::string::npos; at = e + 2) out.push_back(s.substr(at, e - at));
  out.push_back(s.substr(at));
  return out;
}

TEST_F(StatusReport, ScreenPagesOfTwentyLinesWithTheKeyPromptBelow) {
  rejects(32);  // 45 lines
  auto r = office.merge("OK{ENTER}OK{ENTER}1{SNAP}x{SNAP}x{SNAP}x2OK{ENTER}R");
  ASSERT_EQ(r.status, 0) << r.err;
  // The printed copy holds the same lines after the title and two line ends.
  const std::vector<std::string> printed = split_crlf(read_file(office.inst.file("printer.out")));
  ASSERT_GE(printed.size(), 47u);
  const std::vector<std::string> lines(printed.begin() + 2, printed.begin() + 47);
  EXPECT_EQ(lines[44], " 40    CATEGORY NOT FOUND (in ZELT category file)");
  const auto shots = r.of("zemvk");
  ASSERT_GE(shots.size(), 3u);
  for (int page = 0; page < 2; ++page) {
    SCOPED_TRACE(page);
    const Snapshot& s = shots[page];
    EXPECT_EQ(s.trimmed_at(100, 79), "");
    for (int k = 0; k < 20; ++k)
      EXPECT_EQ(s.trimmed_at(200 + 100 * k, 79), lines[20 * page + k].substr(0, lines[20 * page + k].find_last_not_of(' ') + 1));
    EXPECT_EQ(s.text_at(2300, 27), "DEPRESS ANY KEY TO CONTINUE");
    EXPECT_NE(s.fg_at(2300), s.fg_at(200)) << "highlighted";
  }
  const Snapshot& last = shots[2];
  for (int k = 0; k < 5; ++k) EXPECT_EQ(last.trimmed_at(200 + 100 * k, 79), lines[40 + k]);
  EXPECT_EQ(last.text_at(800, 27), "DEPRESS ANY KEY TO CONTINUE");
  EXPECT_EQ(last.trimmed_at(700, 79), "");
}

TEST_F(StatusReport, EscapeEndsTheScreenListingAndTheMenuComesBack) {
  rejects(32);
  auto r = office.merge("OK{ENTER}OK{ENTER}1{ESC}{SNAP}R");
  ASSERT_EQ(r.status, 0) << r.err;
  const Snapshot& s = r.nth("zemvk");
  EXPECT_NE(s.row(1).find("< DISPLAY STATUS REPORT >"), std::string::npos) << s.dump();
}

TEST_F(StatusReport, PrinterPagesOfFiftyFourLinesWithFormFeeds) {
  rejects(60);  // 73 lines
  office.inst.env["ZELT_STATION"] = "7";
  auto r = office.merge("OK{ENTER}OK{ENTER}2{SNAP}{BS}{ESC}{SNAP}2OK{ENTER}R");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto shots = r.of("zemvk");
  ASSERT_GE(shots.size(), 2u);
  EXPECT_EQ(shots[0].text_at(200, 31), "SETUP PRINTER FOR STATUS REPORT");
  EXPECT_EQ(shots[0].text_at(400, 24), "ENTER 'OK' WHEN READY...");
  EXPECT_EQ(shots[0].cursor(), 424);
  EXPECT_NE(shots[1].row(1).find("< DISPLAY STATUS REPORT >"), std::string::npos) << "escape: the menu again";

  const std::string out = read_file(office.inst.file("printer.out"));
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.substr(0, 53), "ZELT MERGE MORVIK TIME TRANSACTIONS STATUS REPORT\r\n\r\n");
  ASSERT_EQ(out.back(), '\f');
  const std::size_t ff = out.find('\f');
  ASSERT_NE(ff, out.size() - 1) << "a form feed inside the report";
  // Title (2 line ends) and 52 lines fill the first page of 54.
  EXPECT_EQ(split_crlf(out.substr(53, ff - 53)).size() - 1, 52u);
  EXPECT_EQ(split_crlf(out.substr(ff + 1, out.size() - ff - 2)).size() - 1, 21u);
  EXPECT_EQ(out.find('\f', ff + 1), out.size() - 1);
  // Station 7's reject file.
  EXPECT_NE(out.find("      CLIENT EMPL CAT"), std::string::npos);
  EXPECT_FALSE(file_exists(office.data() + "zemerg07.err"));
}

// The printing screen is a cleared one: a printer that is not ready is
// reported there, not over the printer set-up question.
TEST_F(StatusReport, PrinterNotReadyIsReportedOnTheClearedPrintingScreen) {
  rejects(1);
  office.inst.env["ZELT_LPT1"] = office.inst.file("no-such-folder/printer.out");
  auto r = office.inst.run("zelt3", "9{ENTER}OK{ENTER}OK{ENTER}2OK{ENTER}");
  ASSERT_EQ(r.status, 3) << r.err;
  const Snapshot& s = r.last();
  EXPECT_NE(s.dump().find("PRINTER NOT READY"), std::string::npos) << s.dump();
  EXPECT_EQ(s.trimmed_at(200, 79), "") << s.dump();
  EXPECT_EQ(s.trimmed_at(400, 79), "") << s.dump();
}

TEST_F(StatusReport, PrinterGetsTheSetupTextAndTheLeftMargin) {
  rejects(1);
  write_file(office.inst.file("zestation.dta"), "left_margin=3\nprinter_setup=%1BE\n");
  auto r = office.merge("OK{ENTER}OK{ENTER}2OK{ENTER}R");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = read_file(office.inst.file("printer.out"));
  EXPECT_EQ(out.substr(0, 64), "\x1b" "E   ZELT MERGE MORVIK TIME TRANSACTIONS STATUS REPORT\r\n\r\n    \r\n")
      << out.substr(0, 80);
  EXPECT_NE(out.find("\r\n           9.01    1   0 03/15/25"), std::string::npos) << out;
}

}  // namespace
}  // namespace zelt::test
