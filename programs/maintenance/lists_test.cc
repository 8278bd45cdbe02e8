// The closing lists of timekeeper and transaction code maintenance, run
// in-process on the virtual screen and saved to a report file: columns,
// headings, the G/L lines, the alphabetical order and the legend.
#include "programs/maintenance/lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/build_masters.h"
#include "datafiles/build_tcode.h"
#include "datafiles/keyindex.h"
#include "datafiles/tcode.h"
#include "foundation/backend_virtual.h"
#include "foundation/report_settings.h"
#include "foundation/screen.h"
#include "foundation/shared_state.h"
#include "foundation/startup.h"
#include "foundation/trap.h"
#include "programs/maintenance/run_state.h"
#include "tests/support/e2e.h"

namespace zelt::edetc {
namespace {

// Report lines are expected to end with CR and LF, so the comparisons below are exact to the byte.
const std::string kCRLF = "\r\n";
// Pads on the right to n columns. s must not be longer than n: the difference is unsigned, so a
// negative one would wrap to a huge length.
std::string pad(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), ' '); }

struct MenuStarted {};
// Takes the place of the program starter, so a return to the menu shows up in a test as a
// MenuStarted exception instead of starting another program.
void no_menu(const std::string&) { throw MenuStarted{}; }

// Answers of the report prompt that save the report with headings.
const std::string kSave = "S{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}";

// Builds a complete data directory for each test and sets the global state that start_up() would
// otherwise fill. The objects behind state(), constants(), report_settings() and run_state()
// outlive a single test, so the constructor sets them again each time.
class ClosingLists : public ::testing::Test {
 protected:
  ClosingLists() {
    SharedState& s = state();
    // Clears what an earlier test left behind. It has to come before the fields below are set.
    s = SharedState{};
    s.data_path = dir.path() + "/";
    s.today = "033125";
    s.timekeeper_term = "TIMEKEEPER";
    s.ledger_interface = "Y";
    s.timekeeper_count = 4;
    s.code_count = 8;
    // The assignment replaces the whole constants object, so the two account decimals are set
    // after it.
    constants() = run_startup_block(s);
    constants().account.decimals = 2;
    report_settings() = ReportSettings{};
    report_settings().report_file = "REPORT01.TXT";
    // Builds the file names from the shared state and therefore has to follow the assignment of
    // data_path.
    prepare_names();
    // start_up() does not run here, so the maxima are set by hand, equal to the shared counts and
    // to the log counters below.
    run_state().timekeeper_max = 4;
    run_state().code_max = 8;
    data::syslog::Counters c;
    c.timekeepers = c.max_timekeepers = 4;
    c.categories = c.max_categories = 2;
    c.codes = c.max_codes = 8;
    data::build::new_master_files(s.data_path, {3, 25}, c);
    set_program_starter(&no_menu);
  }
  // Takes the throwing starter out again, so that it does not stay installed after the test.
  ~ClosingLists() override { set_program_starter(nullptr); }

  std::string report() const { return test::read_file(dir.file("REPORT01.TXT")); }

  test::TempDir dir;
};

// Rates are given in hundredths: 15000 prints as 150.00 and 5 as 0.05. Only numbers 1 and 3 of the
// four records are written, and the list is expected to pass over 2 and 4 without a line. The
// second timekeeper sets no level and shows 1.
TEST_F(ClosingLists, TimekeeperList) {
  data::build::TimekeeperSpec a;
  a.number = 1;
  a.name = "SMITH, JOHN";
  a.initials = "JS";
  a.rates = {15000, 12500, 0, 0, 0, 5};
  a.level = '2';
  data::build::TimekeeperSpec b;
  b.number = 3;
  b.name = "DOE, JANE";
  b.initials = "JD";
  b.rates = {9000, 0, 0, 0, 0, 0};
  data::build::write_timekeepers(state().data_path, {a, b});

  term::install_virtual_screen(kSave + "Y{ENTER}{ENTER}");
  timekeeper_list();
  EXPECT_TRUE(term::screen().row_text(1).find("< PRINT TIMEKEEPER LIST >") != std::string::npos);
  // Number, initials and name fill 28 columns and each rate takes 8, so a rate ends under the last
  // character of its heading, which starts at column 30 and is 6 wide.
  const std::string expected =
      pad("ZELT TIMEKEEPER LIST - 03/31/25", 73) + "PAGE: 1" + kCRLF + kCRLF + pad("TIMEKEEPER", 30) +
      "RATE 1  RATE 2  RATE 3  RATE 4  RATE 5  RATE 6 LVL" + kCRLF + pad("----------", 30) +
      "------  ------  ------  ------  ------  ------ ---" + kCRLF +
      "  1 JS  " + pad("SMITH, JOHN", 20) + "  150.00  125.00    0.00    0.00    0.00    0.05  2" + kCRLF +
      "  3 JD  " + pad("DOE, JANE", 20) + "   90.00    0.00    0.00    0.00    0.00    0.00  1" + kCRLF + "\f";
  EXPECT_EQ(report(), expected);
}

// Adds three codes that differ in what they print: a plain fee, a payment with ledger accounts and
// no alpha code, and a description-only code. The base constructor has already made the files and
// their names when this one runs.
class CodeList : public ClosingLists {
 protected:
  CodeList() {
    std::vector<data::build::CodeSpec> codes(3);
    codes[0].number = 3;
    codes[0].alpha = "FEE";
    codes[0].sales_tax = 'Y';
    codes[0].lines = {"LEGAL SERVICES"};
    // The rate has three decimals: 150000 prints as 150.000.
    codes[0].rate = 150000;
    codes[1].number = 5;
    codes[1].type = '1';
    codes[1].cls = ' ';
    codes[1].lines = {"PAYMENT"};
    // With two account decimals this prints as 100000.01, and the credit account 1234 as 12.34.
    codes[1].debit_account = 10000001;
    codes[1].credit_account = 1234;
    codes[2].number = 7;
    codes[2].type = '4';
    codes[2].alpha = "ABC";
    // The blank first line is expected as "(description only)"; the second line follows on a line
    // of its own.
    codes[2].lines = {"", "CONT"};
    data::build::write_codes(state().data_path, codes, 8);
    RecordFile f(run_state().code_file, data::tcode::kRecordLength);
    // The index is built from the records on file, so this has to follow write_codes. The
    // alphabetical test depends on it.
    data::rebuild_code_index(run_state().code_key_file, f, 8, data::tcode::kAlpha);
  }

  // Number 3, alpha 3, codes 4 and the gaps (1, 1 and 2) make 14 columns; text takes 50, rate 8
  // and amount 7. The 14 blanks that begin the continuation and G/L lines come from this sum.
  static std::string line(const std::string& n, const std::string& alpha, const std::string& codes,
                          const std::string& text, const std::string& rate) {
    return n + " " + alpha + " " + codes + "  " + pad(text, 50) + rate + "   0.00" + kCRLF;
  }
  // In "0F0Y" the characters are type 0, class F, billable code 0 and taxable Y, the order the
  // legend explains. The extra line end is the blank line after each code.
  const std::string fee = line("  3", "FEE", "0F0Y", "LEGAL SERVICES", " 150.000") + kCRLF;
  const std::string payment = line("  5", "   ", "1 0N", "PAYMENT", "   0.000") + std::string(14, ' ') +
                              "G/L DEBIT ACCOUNT: 100000.01    G/L CREDIT ACCOUNT:     12.34" + kCRLF + kCRLF;
  const std::string description = line("  7", "ABC", "4F0N", "(description only)", "   0.000") +
                                  std::string(14, ' ') + pad("CONT", 50) + kCRLF + kCRLF;

  // RATE starts at column 68 and ends at 72, where the rate column of line() ends as well (14 + 50
  // + 8).
  static std::string heading() {
    return pad("ZELT TRANSACTION CODE LIST - 03/31/25", 72) + "PAGE: 1" + kCRLF + kCRLF +
           pad("TCODE   CODES DESCRIPTION", 68) + "RATE AMOUNT" + kCRLF + pad("-----   ----- -----------", 68) +
           "---- ------" + kCRLF;
  }
  static std::string legend() {
    const char* types[] = {"0", "Normal", "1", "Regular Payment", "2", "Fee Payment", "3", "Cost Payment",
                           "4", "Description Only", "5", "Miscellaneous", "6", "Progress Fee", "9",
                           "Fin. Chg. Credit"};
    const char* bills[] = {"Billable/Printable", "Non-Billable/Non-Printable", "Non-Billable/Printable",
                           "Billable/Non-Printable"};
    std::string s = kCRLF + pad("TYPE  DESCRIPTION", 39) + "BILLABLE/PRINTABLE CODES" + kCRLF +
                    pad("----  -----------", 39) + "------------------------" + kCRLF;
    // Eight types stand beside four billable codes, so only the first four rows are padded to
    // column 39 and get a right-hand part. The type codes are stored as text because they jump
    // from 6 to 9.
    for (int i = 0; i < 8; ++i) {
      std::string l = " " + std::string(types[2 * i]) + "    " + types[2 * i + 1];
      if (i < 4) l = pad(l, 39) + std::to_string(i) + "  " + bills[i];
      s += l + kCRLF;
    }
    s += kCRLF + "CODE POSTION  DESCRIPTION" + kCRLF + "------------  -----------" + kCRLF;
    const char* texts[] = {"Transaction code type", "E-expense, A-advance or F-fee", "Billable/Printable (0-3)",
                           "Taxable (Y/N)"};
    for (int k = 0; k < 4; ++k) s += "     " + std::to_string(k + 1) + std::string(8, ' ') + texts[k] + kCRLF;
    return s;
  }
};

TEST_F(CodeList, NumericalWithLedgerLinesAndLegend) {
  term::install_virtual_screen(kSave + "{SNAP}N{ENTER}Y{ENTER}{ENTER}");
  code_list();
  EXPECT_EQ(report(), heading() + fee + payment + description + legend() + "\f");
}

// ABC comes before FEE although its number is higher, and code 5 is missing because its alpha code
// is blank. The lower-case answer is given on purpose.
TEST_F(CodeList, AlphabeticalLeavesOutBlankAlphaCodes) {
  term::VirtualBackend* vb = term::install_virtual_screen(kSave + "{SNAP}a{ENTER}{SNAP}Y{ENTER}{ENTER}");
  code_list();
  EXPECT_EQ(report(), heading() + description + fee + legend() + "\f");
  // A fatal check, because the lines below index both snapshots.
  ASSERT_EQ(vb->snapshots().size(), 2u);
  EXPECT_NE(vb->snapshots()[0].find("NUMERICAL OR ALPHABETICAL LIST? (N/A): N"), std::string::npos)
      << "the order starts as N";
  EXPECT_NE(vb->snapshots()[1].find("NUMERICAL OR ALPHABETICAL LIST? (N/A): A"), std::string::npos)
      << "the answer is shown in upper case";
}

TEST_F(CodeList, LedgerOffAndNoHeadings) {
  state().ledger_interface = "N";
  // The fifth answer is N where kSave accepts the default, which turns the headings off; the next
  // N is the order question.
  term::install_virtual_screen("S{ENTER}{ENTER}{ENTER}{ENTER}N{ENTER}N{ENTER}Y{ENTER}{ENTER}");
  code_list();
  // Only the payment changes with the ledger off, since the other two codes have no G/L line to
  // lose.
  const std::string payment_only = line("  5", "   ", "1 0N", "PAYMENT", "   0.000") + kCRLF;
  EXPECT_EQ(report(), fee + payment_only + description) << "no heading, no legend, no form feed";
}

TEST_F(CodeList, EscapeDuringTheOutputEndsTheReport) {
  // The escape key is seen by the check before the first code; it pauses
  // the output, and a second escape in the pause ends the report.
  term::install_virtual_screen(kSave + "N{ENTER}Y{AFTER 2}{ESC}{ENTER}{ESC}");
  // Ending the report by escape goes through the program starter, hence the exception from
  // no_menu.
  EXPECT_THROW(code_list(), MenuStarted);
  EXPECT_EQ(report(), heading()) << "no code, no legend, no form feed";
}

// Traced for 10000001 with 2 decimals: right-aligned in 9 it is " 10000001"; characters 2 to 7
// give "100000", then "." and "01". With 8 decimals nothing is left before the point, and with 9
// the text grows to ten characters.
TEST(AccountText, DigitsWithTheSeparator) {
  struct Case {
    double account;
    int decimals;
    const char* text;
  } cases[] = {
      {10000001, 2, "100000.01"}, {1234, 2, "    12.34"}, {1234, 0, "     1234"},
      {123456789, 0, "123456789"}, {12345678, 8, ".12345678"}, {123456789, 9, ".123456789"},
  };
  for (const Case& c : cases) EXPECT_EQ(account_text(c.account, c.decimals), c.text) << c.account;
}

}  // namespace
}  // namespace zelt::edetc
