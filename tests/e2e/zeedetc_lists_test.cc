// The lists of zeedetc end to end: the category list (after category
// maintenance), the level list (after the level descriptions) and the
// cost/payment recap report (menu choice 4), on the screen, on the printer
// and in a saved file, with headings on and off.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "datafiles/build_masters.h"
#include "datafiles/build_tcode.h"
#include "tests/e2e/zeedetc_fixture.h"

namespace zelt::test {
namespace {

const std::string kCRLF = "\r\n";

std::string pad(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), ' '); }
// `title` at column 1 and "PAGE: 1" ending at column `width`.
std::string title_line(const std::string& title, int width) {
  return pad(title, static_cast<std::size_t>(width) - 7) + "PAGE: 1" + kCRLF;
}

// Where a report goes and what comes out.
struct Destination {
  const char* name;
  std::string dialog;  // answers from the destination question to the end of the dialog
  bool file;           // saved in data/REPORT01.TXT
  bool printer;        // printed to ZELT_LPT1
  bool headings;
};

const Destination kDestinations[] = {
    {"display", "D{ENTER}C{ENTER}", false, false, true},
    {"printer", "P{ENTER}{ENTER}", false, true, true},
    {"file with headings", "S{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}", true, false, true},
    {"file without headings", "S{ENTER}{ENTER}{ENTER}{ENTER}N{ENTER}", true, false, false},
};

class Lists : public ::testing::Test {
 protected:
  Lists() {
    data::build::write_categories(office.data(), {{1, "LITIGATION"}, {2, "CONTRACTS"}, {4, "TAX"}});
    data::build::write_levels(office.data(),
                              {"PARTNER", "ASSOCIATE", "*RETIRED", "CLERK", "", "", "", "", "INTERN"});
  }

  // Runs a list and checks its output against `body` (the lines after the
  // heading) and `heads` (the heading lines after the title).
  void check(const Destination& d, int choice, const std::string& before_dialog, const std::string& title,
             int width, const std::string& heads, const std::string& body, const std::string& screen_line) {
    SCOPED_TRACE(d.name);
    std::remove(office.inst.file("printer.out").c_str());
    std::remove((office.data() + "REPORT01.TXT").c_str());
    auto r = office.job(choice, before_dialog + d.dialog + "Y{ENTER}{SNAP}{ENTER}");
    ASSERT_EQ(r.status, 0) << r.err;
    auto shots = EdetcOffice::screens(r);
    ASSERT_GE(shots.size(), 1u);
    ASSERT_GE(shots.size(), 2u);
    const Snapshot& end = shots[shots.size() - 2];  // before the hand-over to the menu
    const std::string heading = d.headings ? title_line(title, width) + kCRLF + heads : "";
    // The report ends with a form feed when a page was started with
    // headings and form feeds are on (printing, or a file with "Y").
    const std::string expected = heading + body + (d.headings ? "\f" : "");
    if (d.file) {
      EXPECT_TRUE(SameBytes(read_file(office.data() + "REPORT01.TXT"), expected));
    } else {
      EXPECT_FALSE(file_exists(office.data() + "REPORT01.TXT"));
    }
    if (d.printer) {
      EXPECT_TRUE(SameBytes(read_file(office.inst.file("printer.out")), expected));
      EXPECT_EQ(end.text_at(1830, 20), "...READY TO PRINT...");
    } else {
      EXPECT_FALSE(file_exists(office.inst.file("printer.out")));
    }
    if (!d.printer && !d.file) {
      EXPECT_TRUE(end.contains(title)) << end.dump();
      EXPECT_TRUE(end.contains(screen_line)) << end.dump();
    }
    EXPECT_TRUE(end.contains("DEPRESS ANY KEY TO CONTINUE")) << end.dump();
  }

  EdetcOffice office;
};

TEST_F(Lists, CategoryListOnEveryDestination) {
  const std::string heads = "CATEGORY" + kCRLF + "--------" + kCRLF;
  const std::string body = "  1 " + pad("LITIGATION", 30) + kCRLF + "  2 " + pad("CONTRACTS", 30) + kCRLF +
                           "  4 " + pad("TAX", 30) + kCRLF;
  for (const Destination& d : kDestinations)
    check(d, 3, "{ESC}{ENTER}", "ZELT CATEGORY LIST - 03/31/25", 78, heads, body, "  4 TAX");
}

TEST_F(Lists, LevelListLeavesOutStarredLevels) {
  const std::string heads = "  TIMEKEEPER LEVEL" + kCRLF + "  ----------------" + kCRLF;
  const std::string body = "  1 " + pad("PARTNER", 20) + kCRLF + "  2 " + pad("ASSOCIATE", 20) + kCRLF +
                           "  4 " + pad("CLERK", 20) + kCRLF + "  5 " + pad("", 20) + kCRLF + "  6 " +
                           pad("", 20) + kCRLF + "  7 " + pad("", 20) + kCRLF + "  8 " + pad("", 20) + kCRLF +
                           "  9 " + pad("INTERN", 20) + kCRLF;
  for (const Destination& d : kDestinations)
    check(d, 7, "{BS}", "ZELT TIMEKEEPER LEVEL LIST - 03/31/25", 78, heads, body, "  9 INTERN");
}

TEST_F(Lists, RecapListsCodesWithTotals) {
  std::vector<data::build::CodeSpec> codes(4);
  codes[0].number = 2;
  codes[0].type = '3';
  codes[0].cls = 'E';
  codes[0].lines = {"POSTAGE", "AND COURIERS"};
  codes[0].billable_month = 12345;
  codes[0].billable_year = 500000;
  codes[0].non_billable_year = -250;
  codes[1].number = 5;  // all totals 0: left out, long description or not
  codes[1].lines = {"UNUSED", "SECOND", "THIRD"};
  codes[2].number = 6;
  codes[2].type = '4';
  codes[2].lines = {""};
  codes[2].non_billable_month = 5;
  codes[3].number = 7;
  codes[3].type = '5';
  codes[3].lines = {"", "NOTES"};
  codes[3].billable_year = 99;
  data::build::write_codes(office.data(), codes, 8);
  const std::string codes_before = office.data_bytes("zntcode.dta");

  const std::string heads = pad("TCODE         DESCRIPTION", 68) + "RATE AMOUNT" + kCRLF +
                            pad("-----         -----------", 68) + "---- ------" + kCRLF;
  const std::string totals_heads = pad(std::string(17, ' ') + "BILLABLE-TO-DATE", 38) + "NON-BILLABLE-TO-DATE" +
                                   kCRLF + std::string(16, ' ') + "MONTH" + std::string(8, ' ') + "YEAR" +
                                   std::string(7, ' ') + "MONTH" + std::string(8, ' ') + "YEAR" + kCRLF +
                                   std::string(16, ' ') + "-----" + std::string(8, ' ') + "----" +
                                   std::string(7, ' ') + "-----" + std::string(8, ' ') + "----" + kCRLF;
  auto code_line = [](const std::string& number, const std::string& line1) {
    return number + std::string(11, ' ') + pad(line1, 50) + "   0.000" + "   0.00" + kCRLF;
  };
  auto body_of = [&](bool headings) {
    const std::string th = headings ? totals_heads : "";
    return code_line("  2", "POSTAGE") + std::string(14, ' ') + pad("AND COURIERS", 50) + kCRLF + th +
           std::string(9, ' ') + "      123.45" + "     5000.00" + "        0.00" + "       -2.50" + kCRLF +
           kCRLF + kCRLF +
           code_line("  6", "(description only)") + th + std::string(9, ' ') + "        0.00" +
           "        0.00" + "        0.05" + "        0.00" + kCRLF + kCRLF + kCRLF +
           code_line("  7", "(miscellaneous)") + std::string(14, ' ') + pad("NOTES", 50) + kCRLF + th +
           std::string(9, ' ') + "        0.00" + "        0.99" + "        0.00" + "        0.00" + kCRLF +
           kCRLF + kCRLF;
  };
  for (const Destination& d : kDestinations) {
    // The first screen of the job is the report prompt with its title.
    check(d, 4, "{SNAP}", "ZELT COST/PAYMENT TRANSACTION CODE RECAP REPORT - 03/31/25", 79, heads,
          body_of(d.headings), "(description only)");
  }
  EXPECT_TRUE(SameBytes(office.data_bytes("zntcode.dta"), codes_before)) << "the report changes no code";
}

TEST(ListPages, SinglePagesOnTheDisplayStopBeforeEveryNewPage) {
  data::syslog::Counters c = EdetcOffice::small_maxima();
  c.categories = c.max_categories = 25;
  EdetcOffice office(c);
  std::vector<std::pair<int, std::string>> categories;
  for (int n = 1; n <= 25; ++n) categories.push_back({n, "CATEGORY NUMBER " + std::to_string(n)});
  data::build::write_categories(office.data(), categories);
  // Display, single pages (the default for the display): 21 lines a page.
  auto r = office.job(3, "{ESC}{ENTER}D{ENTER}{ENTER}Y{ENTER}{SNAP}{ENTER}{SNAP}{ENTER}");
  ASSERT_EQ(r.status, 0) << r.err;
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 2u);
  // The stop before page 2: the first page ends with category 18.
  EXPECT_TRUE(shots[0].contains("DEPRESS ANY KEY TO CONTINUE")) << shots[0].dump();
  EXPECT_TRUE(shots[0].contains(" 18 CATEGORY NUMBER 18")) << shots[0].dump();
  EXPECT_FALSE(shots[0].contains(" 19 CATEGORY NUMBER 19")) << shots[0].dump();
  // Page 2 has its heading and the rest.
  EXPECT_TRUE(shots[1].contains("PAGE: 2")) << shots[1].dump();
  EXPECT_TRUE(shots[1].contains(" 25 CATEGORY NUMBER 25")) << shots[1].dump();
}

TEST_F(Lists, PromptTitlesAndEscape) {
  // Escape at the destination question: no report, back to the menu.
  auto r = office.job(4, "{SNAP}{ESC}");
  ASSERT_EQ(r.status, 0) << r.err;
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 1u);
  EXPECT_TRUE(shots[0].row(1).find("< PRINT COST/PAYMENT TRANSACTION CODE RECAP REPORT >") != std::string::npos)
      << shots[0].dump();
  EXPECT_EQ(shots[0].text_at(400, 42), "DISPLAY, PRINT OR SAVE TO A FILE? (D/P/S):");
  EXPECT_FALSE(file_exists(office.inst.file("printer.out")));

  // "N" at OK asks for the destination again; back-up from OK too.
  r = office.job(3, "{ESC}{ENTER}{SNAP}S{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}N{ENTER}{SNAP}{ESC}");
  ASSERT_EQ(r.status, 0) << r.err;
  shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 2u);
  EXPECT_TRUE(shots[0].row(1).find("< PRINT CATEGORY LIST >") != std::string::npos) << shots[0].dump();
  EXPECT_EQ(shots[1].cursor_row * 100 + shots[1].cursor_col, 443);
  EXPECT_TRUE(SameBytes(read_file(office.data() + "REPORT01.TXT"), "")) << "no report before Y";
}

}  // namespace
}  // namespace zelt::test
