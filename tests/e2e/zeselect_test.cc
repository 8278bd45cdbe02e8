// The printer selection end to end: zelt3 -> zesub -> zeselect -> zesub,
// headless, on an office with the demo printer definitions:
//   report printers     1 LPT 1, 2 LPT 2 WIDE CARRIAGE, 3 LPT 3 LASER,
//                       5 and 6 network, 7 LPT 1 DRAFT MODE, 9 network;
//                       4, 8 and 10-15 undefined
//   statement printers  the same, each description after "STATEMENT "
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "datafiles/build_config.h"
#include "datafiles/config.h"
#include "foundation/record_file.h"
#include "foundation/shared_state.h"
#include "tests/support/e2e.h"

namespace zelt::test {
namespace {

namespace cfg = data::config;
namespace build = data::build;

const std::string kLeave = "0{ENTER}Y{ENTER}";
const std::string kHint = "Enter '?' for the list of available printers";

class SelectTest : public ::testing::Test {
 protected:
  SelectTest() {
    for (cfg::PrinterKind kind : {cfg::PrinterKind::Report, cfg::PrinterKind::Statement})
      write_printers(kind, build::demo_printers(kind));
    stations("");
  }

  void write_printers(cfg::PrinterKind kind, const std::vector<cfg::PrinterDefinition>& v) const {
    cfg::write_printers(kind, v, inst.file(cfg::printer_file_name(kind)));
  }

  // Station settings for every station: report printer 2 and statement
  // printer 3 chosen now, and `more`.
  void stations(const std::string& more) const {
    write_file(inst.file("zestation.dta"), "report_printer=2\nstatement_printer=3\n" + more);
  }

  // Menu choice 10, the keys for zeselect, then the menu is left.
  RunResult select(const std::string& keys) const {
    RunResult r = inst.run("zelt3", "10{ENTER}" + keys + kLeave);
    EXPECT_EQ(r.status, 0) << r.err;
    return r;
  }

  static std::vector<Snapshot> screens(const RunResult& r) { return r.of("zeselect"); }

  void expect_printers(int report, int statement) const {
    SharedState s = inst.state();
    EXPECT_EQ(s.report_printer, report);
    EXPECT_EQ(s.statement_printer, statement);
  }

  Installation inst;
};

TEST_F(SelectTest, SelectionScreenShowsTheCurrentPrinters) {
  RunResult r = select("{SNAP}{ESC}");
  const Snapshot& s = r.nth("zeselect", 0);
  EXPECT_TRUE(s.row(1).find(" < CHANGE PRINTER SELECTION > ") != std::string::npos) << s.dump();
  EXPECT_EQ(s.trimmed_at(400, 80), "CURRENTLY SELECTED");
  EXPECT_EQ(s.trimmed_at(500, 80), "------------------");
  EXPECT_EQ(s.trimmed_at(600, 80), "REPORT PRINTER:     2 LPT 2 WIDE CARRIAGE");
  EXPECT_EQ(s.trimmed_at(700, 80), "STATEMENT PRINTER:  3 STATEMENT LPT 3 LASER");
  EXPECT_EQ(s.trimmed_at(900, 80), "NEW SELECTION");
  EXPECT_EQ(s.trimmed_at(1000, 80), "-------------");
  EXPECT_EQ(s.trimmed_at(1100, 80), "REPORT PRINTER:");
  EXPECT_EQ(s.trimmed_at(1200, 80), "STATEMENT PRINTER:");
  EXPECT_EQ(s.trimmed_at(2317, 60), kHint);
  EXPECT_EQ(s.cursor(), 1119);
  expect_printers(2, 3);
}

TEST_F(SelectTest, DefinedAndUndefinedNumbers) {
  RunResult r = select(
      "16{ENTER}{SNAP}"   // out of range: undefined, the hint stays
      "4{ENTER}{SNAP}"    // in range but undefined: the hint is cleared
      "3{ENTER}{SNAP}"    // defined: on to the statement printer
      "8{ENTER}{SNAP}"    // undefined statement printer: asked again with the hint
      "5{ENTER}{SNAP}"    // defined: on to the confirmation
      "Y{ENTER}");
  std::vector<Snapshot> s = screens(r);
  ASSERT_GE(s.size(), 5u);

  EXPECT_EQ(s[0].text_at(1119, 33), "16 *** UNDEFINED ***             ") << s[0].dump();
  EXPECT_EQ(s[0].bells, 1);
  EXPECT_EQ(s[0].fg_at(1122), 15);
  EXPECT_EQ(s[0].trimmed_at(2317, 60), kHint);
  EXPECT_EQ(s[0].cursor(), 1119);

  EXPECT_EQ(s[1].text_at(1119, 20), " 4 *** UNDEFINED ***");
  EXPECT_EQ(s[1].bells, 1);
  EXPECT_EQ(s[1].trimmed_at(2300, 80), "");
  EXPECT_EQ(s[1].cursor(), 1119);

  EXPECT_EQ(s[2].text_at(1119, 33), " 3 " + std::string("LPT 3 LASER").append(19, ' '));
  EXPECT_EQ(s[2].bells, 0);
  EXPECT_EQ(s[2].fg_at(1120), 15);  // the number in the highlight colour
  EXPECT_EQ(s[2].fg_at(1122), 7);   // the description in the normal colour
  EXPECT_EQ(s[2].trimmed_at(2317, 60), kHint);
  EXPECT_EQ(s[2].cursor(), 1219);

  EXPECT_EQ(s[3].text_at(1219, 20), " 8 *** UNDEFINED ***");
  EXPECT_EQ(s[3].bells, 1);
  EXPECT_EQ(s[3].trimmed_at(2317, 60), kHint);
  EXPECT_EQ(s[3].cursor(), 1219);

  EXPECT_EQ(s[4].trimmed_at(1219, 40), " 5 STATEMENT NETWORK LASER FRONT");
  EXPECT_EQ(s[4].trimmed_at(1400, 80), "OK? (Y/N):");
  EXPECT_EQ(s[4].cursor(), 1411);
  expect_printers(3, 5);
}

TEST_F(SelectTest, ListWithEscapeAndWithAPick) {
  RunResult r = select(
      "?{ENTER}{SNAP}{ESC}{SNAP}"  // escape: back to the same question, nothing picked
      "?{ENTER}4{ENTER}{SNAP}"     // an undefined printer is refused in the list
      "2{ENTER}{SNAP}"             // a defined one is picked
      "?{ENTER}9{ENTER}"           // the statement printer from its list
      "Y{ENTER}");
  std::vector<Snapshot> s = screens(r);
  ASSERT_GE(s.size(), 4u);

  const Snapshot& list = s[0];
  EXPECT_TRUE(list.row(1).find(" < AVAILABLE REPORT PRINTERS > ") != std::string::npos) << list.dump();
  EXPECT_EQ(list.trimmed_at(400, 80), "PRINTER  DESCRIPTION                     LPT PORT #");
  EXPECT_EQ(list.trimmed_at(500, 80), "-------  -----------                     ----------");
  const std::vector<std::string> lines{
      "    1    LPT 1                                1",
      "    2    LPT 2 WIDE CARRIAGE                  2",
      "    3    LPT 3 LASER                          3",
      "    5    NETWORK LASER FRONT DESK             1",
      "    6    NETWORK LASER ACCOUNTS               1",
      "    7    LPT 1 DRAFT MODE                     1",
      "    9    NETWORK LINE PRINTER                 2",
  };
  for (std::size_t k = 0; k < lines.size(); ++k)
    EXPECT_EQ(list.text_at(600 + 100 * static_cast<int>(k), 47), lines[k]) << "line " << k;
  EXPECT_EQ(list.trimmed_at(1300, 80), "");
  EXPECT_EQ(list.trimmed_at(1400, 80), "Select Printer (1-15, ESC-return to printer selection): 01");
  EXPECT_EQ(list.cursor(), 1456);

  EXPECT_EQ(s[1].trimmed_at(1100, 80), "REPORT PRINTER:") << s[1].dump();
  EXPECT_EQ(s[1].trimmed_at(2317, 60), kHint);
  EXPECT_EQ(s[1].cursor(), 1119);

  EXPECT_TRUE(s[2].contains("AVAILABLE REPORT PRINTERS")) << s[2].dump();
  EXPECT_EQ(s[2].bells, 1);
  EXPECT_EQ(s[2].cursor(), 1456);

  EXPECT_EQ(s[3].trimmed_at(1119, 40), " 2 LPT 2 WIDE CARRIAGE") << s[3].dump();
  EXPECT_EQ(s[3].cursor(), 1219);
  expect_printers(2, 9);
}

// With fifteen defined printers the one page holds them all: no record
// remains, so the prompt offers no next screen and F4 is refused.
TEST_F(SelectTest, FullListHasNoNextScreen) {
  std::vector<cfg::PrinterDefinition> all;
  for (int n = 1; n <= 15; ++n)
    all.push_back(build::local_printer(cfg::PrinterKind::Report, "PRINTER " + std::to_string(n), '1'));
  write_printers(cfg::PrinterKind::Report, all);
  RunResult r = select("?{ENTER}{F4}{SNAP}15{ENTER}{SNAP}1{ENTER}Y{ENTER}");
  std::vector<Snapshot> s = screens(r);
  ASSERT_GE(s.size(), 2u);
  EXPECT_EQ(s[0].text_at(2003, 20), "15    PRINTER 15    ") << s[0].dump();
  EXPECT_EQ(s[0].trimmed_at(2100, 80), "");
  EXPECT_EQ(s[0].trimmed_at(2200, 80), "Select Printer (1-15, ESC-return to printer selection): 01");
  EXPECT_EQ(s[0].bells, 1);
  EXPECT_EQ(s[0].cursor(), 2256);
  EXPECT_EQ(s[1].trimmed_at(1119, 40), "15 PRINTER 15");
  expect_printers(15, 1);
}

TEST_F(SelectTest, NetworkPrinterColumnWithNetworkTypeOne) {
  struct Case {
    const char* network_type;
    const char* heading;
    const char* rule;
  };
  const Case cases[] = {
      {"1", "LPT PORT #    NETWORK PRINTER #", "----------    -----------------"},
      {"0", "LPT PORT #", "----------"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("network type ") + c.network_type);
    stations(std::string("network_type=") + c.network_type + "\n");
    RunResult r = select("?{ENTER}{SNAP}{ESC}{ESC}");
    const Snapshot& list = r.nth("zeselect", 0);
    EXPECT_EQ(list.trimmed_at(441, 39), c.heading) << list.dump();
    EXPECT_EQ(list.trimmed_at(541, 39), c.rule);
    if (std::string(c.network_type) == "1") {
      const std::string gap(15, ' ');
      EXPECT_EQ(list.trimmed_at(946, 34), "1" + gap + "1");   // 5, network printer 1
      EXPECT_EQ(list.trimmed_at(1046, 34), "1" + gap + "2");  // 6, network printer 2
      EXPECT_EQ(list.trimmed_at(1146, 34), "1");              // 7, a local printer
      EXPECT_EQ(list.trimmed_at(1246, 34), "2" + gap + "3");  // 9, network printer 3
    }
  }
}

// Network printing through the capture: the choice is taken as usual.
TEST_F(SelectTest, ConfirmWithNetworkPrinting) {
  stations("network_type=1\nnetwork_printing=Y\n");
  select("6{ENTER}6{ENTER}Y{ENTER}");
  expect_printers(6, 6);
}

TEST_F(SelectTest, NoAtTheConfirmationKeepsTheTypedNumbers) {
  RunResult r = select("3{ENTER}5{ENTER}n{ENTER}{SNAP}{ENTER}{SNAP}6{ENTER}Y{ENTER}");
  std::vector<Snapshot> s = screens(r);
  ASSERT_GE(s.size(), 2u);
  EXPECT_EQ(s[0].cursor(), 1119) << s[0].dump();
  EXPECT_EQ(s[0].text_at(1119, 14), " 3 LPT 3 LASER");
  EXPECT_EQ(s[0].trimmed_at(1219, 40), " 5 STATEMENT NETWORK LASER FRONT");
  EXPECT_EQ(s[0].trimmed_at(1400, 80), "OK? (Y/N): N");
  EXPECT_EQ(s[0].trimmed_at(2317, 60), kHint);
  // Enter keeps the report printer; the statement printer is asked again.
  EXPECT_EQ(s[1].cursor(), 1219);
  EXPECT_EQ(s[1].text_at(1119, 14), " 3 LPT 3 LASER");
  expect_printers(3, 6);
}

TEST_F(SelectTest, EscapeLeavesBothNumbersUnchanged) {
  struct Case {
    const char* name;
    const char* keys;
    int bells;
  };
  const Case cases[] = {
      {"at the report printer", "{ESC}", 0},
      // Escape is refused at the statement printer; it leaves at "OK? (Y/N):".
      {"at the confirmation", "3{ENTER}{ESC}5{ENTER}{ESC}", 1},
      {"after backing up", "3{ENTER}5{ENTER}{BS}{BS}{ESC}", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult r = select(c.keys);
    std::vector<Snapshot> s = screens(r);
    ASSERT_FALSE(s.empty());
    EXPECT_TRUE(s.back().contains("...RELOADING MENU...")) << s.back().dump();
    int bells = 0;
    for (const Snapshot& x : s) bells += x.bells;
    EXPECT_EQ(bells, c.bells);
    expect_printers(2, 3);
  }
}

TEST_F(SelectTest, TheNextProgramSeesTheNewNumbers) {
  RunResult r = select("9{ENTER}7{ENTER}Y{ENTER}{SNAP}10{ENTER}{SNAP}{ESC}");
  const Snapshot& menu = r.nth("zesub", 1);
  EXPECT_EQ(menu.trimmed_at(2135, 20), "REPORT PRINTER:  9") << menu.dump();
  EXPECT_EQ(menu.trimmed_at(2156, 22), "STATEMENT PRINTER:  7");
  std::vector<Snapshot> s = screens(r);
  ASSERT_GE(s.size(), 3u);
  const Snapshot& again = s[1];  // the second start of zeselect
  EXPECT_EQ(again.trimmed_at(600, 80), "REPORT PRINTER:     9 NETWORK LINE PRINTER") << again.dump();
  EXPECT_EQ(again.trimmed_at(700, 80), "STATEMENT PRINTER:  7 STATEMENT LPT 1 DRAFT MODE");
  expect_printers(9, 7);
}

// A statement printer refused as undefined keeps its number through a
// redraw of the selection screen (the report printer's list), without
// reading a record the file does not have.
TEST_F(SelectTest, RefusedNumberSurvivesARedraw) {
  RunResult r = select("3{ENTER}16{ENTER}{BS}?{ENTER}{ESC}{SNAP}{ESC}");
  const Snapshot& s = r.nth("zeselect", 0);
  EXPECT_EQ(s.trimmed_at(1100, 80), "REPORT PRINTER:") << s.dump();
  EXPECT_EQ(s.trimmed_at(1200, 80), "STATEMENT PRINTER: 16");
  expect_printers(2, 3);
}

// Bad shared states and damaged printer files reach the error trap with an
// error number and place, and the program returns to the menu.
TEST_F(SelectTest, ErrorsGoToTheTrapAndBackToTheMenu) {
  struct Case {
    const char* name;
    int report, statement;
    const char* missing;  // a printer file removed
    int short_report;     // zepconfg.dta cut to this many records (0: whole)
    const char* keys;
    const char* line;
  };
  const Case cases[] = {
      {"report printer 0", 0, 3, nullptr, 0, "", "ERROR # 63  encountered in LINE # 3210"},
      {"report printer 16", 16, 3, nullptr, 0, "", "ERROR # 63  encountered in LINE # 3210"},
      {"statement printer 0", 2, 0, nullptr, 0, "", "ERROR # 63  encountered in LINE # 3211"},
      {"statement printer 99", 2, 99, nullptr, 0, "", "ERROR # 63  encountered in LINE # 3211"},
      {"no report printer file", 2, 3, "zepconfg.dta", 0, "", "ERROR # 53  encountered in LINE # 3201"},
      {"no statement printer file", 2, 3, "zestcnfg.dta", 0, "", "ERROR # 53  encountered in LINE # 3202"},
      {"short file, current printer", 5, 3, nullptr, 4, "", "ERROR # 62  encountered in LINE # 3210"},
      {"short file, typed printer", 2, 3, nullptr, 4, "7{ENTER}", "ERROR # 62  encountered in LINE # 3220"},
      {"short file, list", 2, 3, nullptr, 4, "?{ENTER}", "ERROR # 62  encountered in LINE # 3240"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (cfg::PrinterKind kind : {cfg::PrinterKind::Report, cfg::PrinterKind::Statement})
      write_printers(kind, build::demo_printers(kind));
    if (c.missing != nullptr) std::remove(inst.file(c.missing).c_str());
    if (c.short_report > 0) {
      const std::string path = inst.file(cfg::kReportPrinterFileName);
      write_file(path, read_file(path).substr(0, 262u * static_cast<unsigned>(c.short_report)));
    }
    // The menu's state as it hands it to zeselect, with the printers set.
    inst.run("zelt3", kLeave);
    SharedState st = inst.state();
    st.report_printer = static_cast<std::int16_t>(c.report);
    st.statement_printer = static_cast<std::int16_t>(c.statement);
    st.selection = 1;
    inst.set_state(st);

    RunResult r = inst.run("zeselect", std::string(c.keys) + "{SNAP}{ENTER}" + kLeave);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<Snapshot> s = screens(r);
    ASSERT_GE(s.size(), 2u);
    EXPECT_EQ(s[0].trimmed_at(200, 80), c.line) << s[0].dump();
    EXPECT_EQ(s[0].trimmed_at(2200, 80), "DEPRESS ANY KEY TO CONTINUE");
    EXPECT_EQ(s.back().trimmed_at(1529, 30), "...RELOADING MENU...");
    EXPECT_FALSE(r.of("zesub").empty());
  }
}

}  // namespace
}  // namespace zelt::test
