// The main menu end to end: zelt3 -> zesub -> a program -> zesub, headless.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "datafiles/config.h"
#include "foundation/shared_state.h"
#include "tests/support/e2e.h"

namespace zelt::test {
namespace {

// Keys that leave the menu.
const std::string kLeave = "0{ENTER}Y{ENTER}";

class MenuTest : public ::testing::Test {
 protected:
  MenuTest() {
    // A customization file of known content, whatever made the installation.
    write_file(inst.file("zecustom.dta"), customization_text(4, "data/"));
    std::remove(inst.file("zestation.dta").c_str());  // defaults unless a test writes one
    bin.link("zesub");
    inst.env["ZELT_BIN"] = bin.path();
  }

  // Starts at zelt3, so the state is filled from the configuration files before the menu appears.
  // Changes to inst.env made before the call take effect in it.
  RunResult run(const std::string& keys) const { return inst.run("zelt3", keys); }

  Installation inst;
  ProgramFolder bin;
};

TEST_F(MenuTest, FirstStartFillsTheStateFromTheConfiguration) {
  RunResult r = run("{SNAP}" + kLeave);
  ASSERT_EQ(r.status, 0) << r.err;
  SharedState s = inst.state();
  EXPECT_EQ(s.station_number, 1);
  // The state keeps the date as month, day, year without separators: 033125 is what the menu shows
  // as 03/31/25.
  EXPECT_EQ(s.today, "033125");
  EXPECT_EQ(s.data_path, "data/");
  EXPECT_FLOAT_EQ(s.client_number_format, 6.2f);
  // This is the first argument the fixture gave to customization_text.
  EXPECT_EQ(s.begin_month, 4);
  EXPECT_EQ(s.ledger_interface, "N");
  EXPECT_EQ(s.archive_path, "archive/");
  EXPECT_EQ(s.client_defaults, "NNNNN0  N0S010YNBNNNNNNNN");
  EXPECT_EQ(s.highlight_colour, "15");
  EXPECT_EQ(s.normal_colour, "7");
  EXPECT_EQ(s.background_colour, "0");
  EXPECT_EQ(s.back_key, 8);
  EXPECT_EQ(s.forward_key, 9);
  EXPECT_EQ(s.insert_key, 22);
  EXPECT_EQ(s.escape_key, 27);
  EXPECT_EQ(s.client_term, "CLIENT");
  EXPECT_EQ(s.timekeeper_term, "TIMEKEEPER");
  EXPECT_EQ(s.report_printer, 1);
  EXPECT_EQ(s.statement_printer, 1);
  EXPECT_EQ(s.printer_device, "LPT1:");
  EXPECT_EQ(s.network_printing, "N");
  EXPECT_EQ(s.selection, 0);

  // Screen positions are row * 100 + column, with columns from 0: 603 is row 6, column 3. The
  // second argument of trimmed_at is the width to read.
  const Snapshot& menu = r.nth("zesub", 0);
  std::string frame;
  // The frame character takes several bytes in UTF-8, so it is appended as a string; a std::string
  // fill takes a single char. With 28 on each side, the 20-column title and two corners, the line
  // is 78 columns wide.
  for (int k = 0; k < 28; ++k) frame += "═";
  EXPECT_EQ(menu.trimmed_at(100, 80), "╔" + frame + " < ZELT MAIN MENU > " + frame + "╗")
      << menu.dump();
  EXPECT_EQ(menu.trimmed_at(603, 36), " 1  TIMEKEEPERS");
  EXPECT_EQ(menu.trimmed_at(643, 36), " 8  CLIENT/CASE INTEGRATION");
  EXPECT_EQ(menu.trimmed_at(1143, 36), "10  CHANGE PRINTER SELECTION");
  EXPECT_EQ(menu.trimmed_at(1243, 36), " 0  LEAVE ZELT");
  EXPECT_EQ(menu.trimmed_at(1503, 17), "ENTER SELECTION:");
  EXPECT_EQ(menu.trimmed_at(2103, 14), "STATION: 01");
  EXPECT_EQ(menu.trimmed_at(2118, 16), "DATE: 03/31/25");
  EXPECT_EQ(menu.fg_at(603), 15);  // choice numbers in the highlight colour
  EXPECT_EQ(menu.fg_at(607), 7);   // their names in the normal colour
  // The prompt starts in column 3 and has 16 characters, so it ends in column 18; after one blank
  // the input field begins in column 20.
  EXPECT_EQ(menu.cursor(), 1520);
}

TEST_F(MenuTest, StationSettingsOverrideTheDefaultsAndBadLinesAreShown) {
  write_file(inst.file("zestation.dta"),
             "# every station\n"
             "client_term=MATTER\n"
             "highlight_colour=14\n"
             "colour=3\n"
             "report_printer=99\n"
             "printer_setup=%1BE\n"
             "network_type = 1\n");
  // The station's own file wins over the common one: highlight 14 becomes 11, while client_term,
  // which it does not name, stays MATTER. Its CR LF line ends must not end up in the values.
  write_file(inst.file("zestn02.dta"), "highlight_colour=11\r\ntop_margin=3\r\n");
  write_file(inst.file("zestn01.dta"), "highlight_colour=12\n");  // another station's
  inst.env["ZELT_STATION"] = "2";
  RunResult r = run("{SNAP}" + kLeave);
  ASSERT_EQ(r.status, 0) << r.err;
  SharedState s = inst.state();
  EXPECT_EQ(s.station_number, 2);
  EXPECT_EQ(s.client_term, "MATTER");
  EXPECT_EQ(s.highlight_colour, "11");
  EXPECT_EQ(s.top_margin, 3);
  // The literal is split because a hex escape takes in every hex digit that follows, and E is one.
  EXPECT_EQ(s.printer_setup, "\x1b" "E");
  EXPECT_EQ(s.network_type, "1");
  EXPECT_EQ(s.report_printer, 1) << "an out-of-range printer number is refused";

  const Snapshot& menu = r.nth("zesub", 0);
  // The chosen client term also replaces the word in the menu texts, not just in the state.
  EXPECT_EQ(menu.trimmed_at(643, 36), " 8  MATTER/CASE INTEGRATION");
  EXPECT_EQ(menu.fg_at(603), 11);
  EXPECT_EQ(menu.trimmed_at(2103, 14), "STATION: 02");
  // Only the first bad line is spelled out; the refused printer number is the one counted as more.
  EXPECT_EQ(menu.trimmed_at(2403, 76),
            "SETTINGS: zestation.dta line 4: unknown setting \"colour\" (+1 MORE)")
      << menu.dump();
}

TEST_F(MenuTest, EveryChoiceStartsItsProgramWithItsSelection) {
  for (const char* p : {"zeedetc", "zemvk", "zeselect"}) bin.standin(p);
  std::string keys;
  for (int n = 1; n <= 10; ++n) keys += std::to_string(n) + "{ENTER}";
  RunResult r = run(keys + kLeave);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(bin.started(), (std::vector<std::string>{
                               "zeedetc 1", "zeedetc 2", "zeedetc 3", "zeedetc 4", "zeedetc 5",
                               "zeedetc 6", "zeedetc 7", "zemvk 1", "zemvk 2", "zeselect 1"}));
  // Every program got the filled state.
  for (int k = 0; k < 10; ++k) {
    // The index counts program starts from 0 in the order they happened, whichever program it was.
    SharedState got = bin.received(k);
    EXPECT_EQ(got.data_path, "data/") << k;
    EXPECT_EQ(got.station_number, 1) << k;
    EXPECT_EQ(got.highlight_colour, "15") << k;
  }
}

// Report and statement printer definitions: 1 on the first port, 3 on the
// second; the others undefined.
void write_printer_files(const Installation& inst) {
  namespace cfg = data::config;
  for (auto kind : {cfg::PrinterKind::Report, cfg::PrinterKind::Statement}) {
    // Printer numbers start at 1 and the vector at 0, so printers[2] is printer 3 and printers[3]
    // is printer 4. A description of "*" marks an undefined printer.
    std::vector<cfg::PrinterDefinition> printers(15);
    for (auto& p : printers) p.description = "*";
    printers[0].description = "OFFICE LASER";
    printers[2].description = "BACK ROOM";
    // The port is a character, not a number; choosing this printer for reports must give the
    // device LPT2:.
    printers[2].port = '2';
    printers[3].description = "STATEMENTS";
    cfg::write_printers(kind, printers, inst.file(cfg::printer_file_name(kind)));
  }
}

TEST_F(MenuTest, FieldsWrittenByAProgramSurviveTheReturnToTheMenu) {
  write_printer_files(inst);

  bin.standin("zeselect", {{"report_printer", "3"}, {"statement_printer", "4"}});
  bin.standin("zeedetc", {{"begin_month", "7"},
                          {"timekeeper_count", "40"},
                          {"code_count", "60"},
                          {"category_count", "25"}});
  // The zero left here must not reach the next program: the menu sets the selection again, and
  // zeedetc gets 1.
  bin.standin("zemvk", {{"selection", "0"}});
  RunResult r = run("10{ENTER}{SNAP}6{ENTER}8{ENTER}1{ENTER}" + kLeave);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(bin.started(),
            (std::vector<std::string>{"zeselect 1", "zeedetc 6", "zemvk 1", "zeedetc 1"}));

  // What zeselect received was handed over before it changed anything, so it still names the first
  // port.
  EXPECT_EQ(bin.received(0).printer_device, "LPT1:");
  SharedState after_select = bin.received(1);
  EXPECT_EQ(after_select.report_printer, 3);
  EXPECT_EQ(after_select.statement_printer, 4);
  // Report printer 3 is on port 2. The device comes from the report printer; statement printer 4
  // was given no port in these files.
  EXPECT_EQ(after_select.printer_device, "LPT2:") << "the device follows the chosen printer";
  SharedState last = bin.received(3);
  EXPECT_EQ(last.report_printer, 3);
  EXPECT_EQ(last.statement_printer, 4);
  EXPECT_EQ(last.begin_month, 7);
  EXPECT_EQ(last.timekeeper_count, 40);
  EXPECT_EQ(last.code_count, 60);
  EXPECT_EQ(last.category_count, 25);
  EXPECT_EQ(last.selection, 1);

  // The menu shown after the printer selection tells the new printers.
  std::vector<Snapshot> menus = r.of("zesub");
  // A program's last screen is kept as well when it hands over or ends. Index 0 is therefore the
  // menu as it started zeselect, and index 1 is the one asked for by the keys.
  ASSERT_GE(menus.size(), 2u);
  EXPECT_EQ(menus[1].trimmed_at(2135, 19), "REPORT PRINTER:  3") << menus[1].dump();
  EXPECT_EQ(menus[1].trimmed_at(2156, 22), "STATEMENT PRINTER:  4");
}

TEST_F(MenuTest, ThePrinterSelectionProgramChangesThePrintersOfTheNextJobs) {
  if (!have_program("zeselect")) GTEST_SKIP() << "zeselect is not built";
  write_printer_files(inst);
  bin.link("zeselect");
  bin.standin("zeedetc");
  // After choice 10 the keys 3, 4 and Y are answered in zeselect itself. The snapshot and choice 2
  // belong to the menu that follows.
  RunResult r = run("10{ENTER}3{ENTER}4{ENTER}Y{ENTER}{SNAP}2{ENTER}" + kLeave);
  ASSERT_EQ(r.status, 0) << r.err;
  SharedState next = bin.received(0);
  EXPECT_EQ(next.report_printer, 3);
  EXPECT_EQ(next.statement_printer, 4);
  EXPECT_EQ(next.printer_device, "LPT2:");
  EXPECT_EQ(next.selection, 2);
  const Snapshot& menu = r.nth("zesub", 1);  // 0: as it started zeselect
  EXPECT_EQ(menu.trimmed_at(2135, 19), "REPORT PRINTER:  3") << menu.dump();
  EXPECT_EQ(menu.trimmed_at(2252, 24), "PRINTER DEVICE: LPT2:");
}

TEST_F(MenuTest, AStatePreparedWithoutTheMenuIsTakenOverAsItIs) {
  // A script fills the state itself and starts the menu directly: the
  // fields it set stay, only today's date is brought up to date.
  write_printer_files(inst);
  SharedState s;
  s.station_number = 7;
  s.data_path = "data/";
  s.report_printer = 3;
  s.statement_printer = 4;
  s.begin_month = 9;
  s.highlight_colour = "14";
  s.normal_colour = "7";
  inst.set_state(s);
  // Starting zesub directly skips zelt3, the usual first step of the other tests.
  RunResult r = inst.run("zesub", kLeave);
  ASSERT_EQ(r.status, 0) << r.err;
  SharedState after = inst.state();
  EXPECT_EQ(after.station_number, 7);
  EXPECT_EQ(after.report_printer, 3);
  EXPECT_EQ(after.statement_printer, 4);
  // The fixture's customization file says 4, so 9 shows that the month was not read again over a
  // prepared state.
  EXPECT_EQ(after.begin_month, 9) << "not the customization file's month";
  EXPECT_EQ(after.highlight_colour, "14");
  EXPECT_EQ(after.today, "033125");
}

// The fixture links no zemvk, so choice 8 finds nothing to start. The menu has to go on running,
// since the leaving keys still end it with status 0.
TEST_F(MenuTest, AMissingProgramIsRefusedOnTheMenuScreen) {
  RunResult r = run("8{ENTER}{SNAP}" + kLeave);
  ASSERT_EQ(r.status, 0) << r.err;
  const Snapshot& s = r.nth("zesub", 0);
  EXPECT_EQ(s.trimmed_at(1703, 76), "ZEMVK IS NOT INSTALLED - THIS SELECTION CANNOT BE STARTED")
      << s.dump();
  EXPECT_EQ(s.trimmed_at(1803, 76), "Looked for " + bin.path() + "/zemvk");
  EXPECT_GE(s.bells, 1);
}

TEST_F(MenuTest, BadChoicesAreRefusedAndLeavingIsConfirmed) {
  // "ab" and "11" are no choices; escape asks to leave, "N" stays.
  RunResult r = run("ab{ENTER}{SNAP}11{ENTER}{SNAP}{ESC}{SNAP}N{ENTER}{SNAP}{ESC}Y{ENTER}");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<Snapshot> s = r.of("zesub");
  // Four snapshots are asked for by the keys; the fifth is the screen on leaving.
  ASSERT_EQ(s.size(), 5u);
  for (int k : {0, 1}) {
    EXPECT_EQ(s[k].trimmed_at(1703, 76), "PLEASE ENTER A SELECTION FROM 0 TO 10") << s[k].dump();
    // One bell on each screen, not one and then two: the count covers the time since the previous
    // snapshot.
    EXPECT_EQ(s[k].bells, 1);
  }
  EXPECT_EQ(s[2].trimmed_at(1703, 76), "LEAVE ZELT? (Y/N):");
  EXPECT_EQ(s[3].trimmed_at(1703, 76), "");
  // Answering N clears the question and puts the cursor back in the selection field.
  EXPECT_EQ(s[3].cursor(), 1520);
}

TEST_F(MenuTest, LeavingIsAnsweredWithEnterLikeEveryYesNoQuestion) {
  // "n" and Enter stay in the menu with nothing left over for the selection
  // prompt; anything but Y or N asks again; "y" and Enter leave.
  RunResult r = run("0{ENTER}n{SNAP}{ENTER}{SNAP}0{ENTER}x{ENTER}{SNAP}y{ENTER}");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<Snapshot> s = r.of("zesub");
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].trimmed_at(1703, 76), "LEAVE ZELT? (Y/N): n") << s[0].dump();
  EXPECT_EQ(s[1].trimmed_at(1703, 76), "") << s[1].dump();
  EXPECT_EQ(s[1].bells, 0);
  EXPECT_EQ(s[1].cursor(), 1520);
  EXPECT_EQ(s[2].trimmed_at(1703, 76), "LEAVE ZELT? (Y/N): X") << s[2].dump();  // shown again in upper case
  // The question is 18 characters long from column 3, so its answer field is column 22. The cursor
  // stands on the refused X, ready to overwrite it.
  EXPECT_EQ(s[2].cursor(), 1722);  // the same question, asked again
}

TEST_F(MenuTest, ABrokenCustomizationFileEndsTheMenuWithAnInstruction) {
  struct Case {
    std::string file;  // "" = no file
    std::string says;
  };
  // The cases are told apart by how far reading gets: no file, a first line of an older layout, a
  // first line that is unknown, and a right first line after which the file stops too early.
  const Case cases[] = {
      {"", "zesetup"},
      {"OLDZELT3,X,62\r\n", "zeconv35"},
      {"HELLO\r\n", "not a ZELT customization file"},
      {"OLDZELT35\r\nA,1,62,01,data/\r\n", "incomplete"},
  };
  for (const Case& c : cases) {
    // The fixture has already written a good file, so the missing case has to remove it.
    if (c.file.empty())
      std::remove(inst.file("zecustom.dta").c_str());
    else
      write_file(inst.file("zecustom.dta"), c.file);
    RunResult r = run(kLeave);
    EXPECT_EQ(r.status, 1) << c.says;
    EXPECT_NE(r.err.find("zecustom.dta"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

// Text in ZELT_STATION must stop the start instead of falling back to station 1, and the message
// repeats the setting as it was given.
TEST_F(MenuTest, AStationNumberThatIsNoNumberIsRefused) {
  inst.env["ZELT_STATION"] = "front desk";
  RunResult r = run(kLeave);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("ZELT_STATION=front desk"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace zelt::test
