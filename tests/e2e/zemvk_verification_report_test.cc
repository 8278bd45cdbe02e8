// The screens of zemvk's client/case merge and its verification report end
// to end: the opening and counter screens, the report on the screen (a
// heading on every page) and on the printer (byte for byte: setup text,
// left margin, heading once, form feeds, the legend only after errors).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/zemvk_client_fixture.h"

namespace zelt::test {
namespace {

std::string padded(std::string t, std::size_t w) { return t.append(w - t.size(), ' '); }

// The verification line of a fixture line for client 3000.nn named
// "NEW CLIENT nn" (case GENERAL).
std::string listed(int nn, const std::string& code) {
  const std::string two = (nn < 10 ? "0" : "") + std::to_string(nn);
  std::string v = "     3000." + two + " " + padded("NEW CLIENT " + two, 25) + " " + padded("GENERAL", 25);
  return code.empty() ? v : v + "  " + code;
}

class VerificationReport : public ::testing::Test, public MvkClientOffice {
 protected:
  VerificationReport() {
    write_file(inst.file("zestation.dta"), "left_margin=3\nprinter_setup=%1BE\nclient_term=MATTER\n");
  }
  // n lines: "C" lines add clients 3000.01 .. (code 50), "Q" lines add them
  // without a code.
  void changes(int n, const std::string& action) const {
    std::vector<Record> lines;
    for (int i = 1; i <= n; ++i) {
      const std::string two = (i < 10 ? "0" : "") + std::to_string(i);
      lines.push_back(line(action, "3000." + two, "NEW CLIENT " + two));
    }
    write_changes(lines);
  }
  std::string printed() const { return read_file(inst.file("printer.out")); }
  static std::string heading() {
    return "\x1b" "E" "   MERGE MORVIK CLIENTS STATUS REPORT\r\n\r\n"
           "       CLIENT # NAME                      DESCRIPTION               ERROR\r\n"
           "       -------- ----                      -----------               -----\r\n";
  }
};

TEST_F(VerificationReport, OpeningAndCounterScreens) {
  changes(2, "Q");
  auto r = integration("1{SNAP}OK{ENTER}{SNAP}OK{ENTER}{SNAP}R");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto shots = r.of("zemvk");
  ASSERT_GE(shots.size(), 3u);
  const Snapshot& open = shots[0];
  EXPECT_NE(open.row(1).find("< MERGE MORVIK MATTER/CASE CHANGES >"), std::string::npos) << open.dump();
  EXPECT_EQ(open.trimmed_at(400, 79), "This program is used to add or update ZELT clients from");
  EXPECT_EQ(open.trimmed_at(1000, 79), "or listed on your printer.");
  EXPECT_EQ(open.text_at(1200, 25), "ENTER 'OK' TO CONTINUE...");
  EXPECT_EQ(open.cursor(), 1225);
  const Snapshot& done = shots[1];
  EXPECT_EQ(done.text_at(417, 45), " OLD     MORVIK      NEW                ERROR");
  EXPECT_EQ(done.text_at(517, 45), "COUNT    COUNT      COUNT     CHANGES   COUNT");
  EXPECT_EQ(done.text_at(617, 45), "-----    -----      -----     -------   -----");
  EXPECT_EQ(done.text_at(717, 45), "    5        2          7           2       0");
  EXPECT_EQ(done.text_at(900, 41), "TASK COMPLETE - ENTER 'OK' TO CONTINUE...");
  EXPECT_EQ(done.cursor(), 941);
  const Snapshot& menu = shots[2];
  EXPECT_NE(menu.row(1).find("< DISPLAY STATUS REPORT >"), std::string::npos);
  EXPECT_EQ(menu.trimmed_at(500, 79), "  1) DISPLAY FILE STATUS REPORT ON SCREEN");
  EXPECT_EQ(menu.trimmed_at(600, 79), "  2) PRINT FILE STATUS REPORT ON PRINTER");
  EXPECT_EQ(menu.trimmed_at(700, 79), "  R) RETURN TO SYSTEM MENU");
  EXPECT_EQ(menu.cursor(), 926);
}

TEST_F(VerificationReport, BackUpAndEscapeAtTheFirstConfirmation) {
  changes(1, "Q");
  const std::string before = data_bytes("mvk_zelt.dta");
  // Back-up: the integration menu again; escape: the main menu.  Both for
  // the merge (1) and the transfer (2).
  auto r = inst.run("zelt3", "8{ENTER}1{BS}{SNAP}2{BS}{SNAP}1{ESC}{SNAP}8{ENTER}2{ESC}{SNAP}0{ENTER}Y{ENTER}");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto mvk = r.of("zemvk");
  ASSERT_GE(mvk.size(), 2u);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(mvk[i].text_at(800, 25), "SELECT OPTION (1-2 or R):") << mvk[i].dump();
  const auto menu = r.of("zesub");
  ASSERT_GE(menu.size(), 4u);
  EXPECT_TRUE(menu[2].contains("ENTER SELECTION")) << menu[2].dump();
  EXPECT_TRUE(menu[3].contains("ENTER SELECTION")) << menu[3].dump();
  EXPECT_EQ(data_bytes("mvk_zelt.dta"), before) << "nothing merged";
  EXPECT_FALSE(file_exists(data() + "zelt_mvk.dta")) << "nothing transferred";
}

TEST_F(VerificationReport, NoChangesFileMeansNoReport) {
  auto r = integration("1OK{ENTER}{SNAP}OK{ENTER}");
  ASSERT_EQ(r.status, 0) << r.err;
  // Old count 5 at 717, no lines at 726, no new count at 737, 0 changes at
  // 749 and 0 errors at 757.
  EXPECT_EQ(r.nth("zemvk").text_at(717, 45),
            "    5" + std::string(4, ' ') + "    0" + std::string(18, ' ') + "    0" + std::string(3, ' ') + "    0");
  EXPECT_EQ(r.of("zemvk").size(), 2u) << "the task screen, then the hand-over: no report menu";
  EXPECT_FALSE(file_exists(data() + "mvk_zelt.dta"));
  EXPECT_FALSE(file_exists(data() + "zncerr01.dta"));
}

TEST_F(VerificationReport, PrinterGetsTheHeadingOnceFormFeedsAndTheLegend) {
  changes(60, "C");
  // "Ok" is as good as "OK" at the printer question.
  auto r = integration("1OK{ENTER}OK{ENTER}2{SNAP}Ok{ENTER}R");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.nth("zemvk").trimmed_at(200, 79), "SETUP PRINTER FOR STATUS REPORT");
  EXPECT_EQ(r.nth("zemvk").text_at(400, 24), "ENTER 'OK' WHEN READY...");
  std::string want = heading();
  // The heading takes 4 lines of the counter, so the page is full after
  // line 50 (counter 55, above 54).
  for (int i = 1; i <= 50; ++i) want += "   " + listed(i, "50") + "\r\n";
  want += "\f";
  for (int i = 51; i <= 60; ++i) want += "   " + listed(i, "50") + "\r\n";
  want += "\r\n   CODE   DESCRIPTION\r\n   ----   -----------\r\n";
  for (const char* l : {" 20    PRIMARY TIMEKEEPER NOT FOUND.", " 21    SECONDARY TIMEKEEPER NOT FOUND.",
                        " 22    ORIGINATING TIMEKEEPER NOT FOUND.", " 30    CATEGORY NOT FOUND.",
                        " 40    INVALID CLIENT NUMBER.", " 41    CLIENT ALREADY EXISTS.",
                        " 50    CLIENT DOES NOT EXIST. IT HAS BEEN ADDED."})
    want += std::string("   ") + l + "\r\n";
  want += "\f";
  EXPECT_EQ(printed(), want);
}

TEST_F(VerificationReport, NoLegendWithoutErrors) {
  changes(2, "Q");
  auto r = integration("1OK{ENTER}OK{ENTER}2OK{ENTER}R");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(printed(), heading() + "   " + listed(1, "") + "\r\n   " + listed(2, "") + "\r\n\f");
}

TEST_F(VerificationReport, EveryScreenPageStartsWithTheHeading) {
  changes(20, "Q");
  auto r = integration("1OK{ENTER}OK{ENTER}1{SNAP}{ENTER}{SNAP}{ENTER}{SNAP}{ENTER}R");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto shots = r.of("zemvk");
  ASSERT_GE(shots.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const Snapshot& s = shots[i];
    EXPECT_EQ(s.trimmed_at(200, 79), "MERGE MORVIK CLIENTS STATUS REPORT") << s.dump();
    EXPECT_EQ(s.trimmed_at(400, 79), "    CLIENT # NAME                      DESCRIPTION               ERROR");
  }
  // Page 1: lines 1-16 on rows 6-21, the key asked for at 2300.
  EXPECT_EQ(shots[0].text_at(600, 64), listed(1, ""));
  EXPECT_EQ(shots[0].text_at(2100, 64), listed(16, ""));
  EXPECT_EQ(shots[0].text_at(2300, 27), "DEPRESS ANY KEY TO CONTINUE");
  // Page 2: lines 17-20, then the key two rows below the last.
  EXPECT_EQ(shots[1].text_at(600, 64), listed(17, ""));
  EXPECT_EQ(shots[1].text_at(900, 64), listed(20, ""));
  EXPECT_EQ(shots[1].text_at(1100, 27), "DEPRESS ANY KEY TO CONTINUE");
  // The end of the report, without a legend: no errors were counted.
  EXPECT_EQ(shots[2].trimmed_at(600, 79), "");
  EXPECT_EQ(shots[2].text_at(800, 27), "DEPRESS ANY KEY TO CONTINUE");
  EXPECT_FALSE(shots[2].contains("CODE   DESCRIPTION"));
}

TEST_F(VerificationReport, EscapeAtAPageEndsTheListing) {
  changes(20, "C");
  // Escape at the first page's key: no more lines and no legend, the last
  // key asked for three rows below the counter (21 + 3), then the menu.
  auto r = integration("1OK{ENTER}OK{ENTER}1{ESC}{SNAP}{ENTER}{SNAP}R");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto shots = r.of("zemvk");
  ASSERT_GE(shots.size(), 2u);
  EXPECT_EQ(shots[0].text_at(2400, 27), "DEPRESS ANY KEY TO CONTINUE") << shots[0].dump();
  EXPECT_FALSE(shots[0].contains("CODE   DESCRIPTION"));
  EXPECT_EQ(shots[1].text_at(900, 25), "SELECT OPTION (1-2 or R):");
}

}  // namespace
}  // namespace zelt::test
