// The G/L accounts of transaction code maintenance end to end: look-up and
// browse in account files made by zeaccounts, the interface off, a
// missing account file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include <string>
#include <vector>

#include "datafiles/build_tcode.h"
#include "datafiles/config.h"
#include "datafiles/keyindex.h"
#include "datafiles/tcode.h"
#include "tests/e2e/zeedetc_fixture.h"

namespace zelt::test {
namespace {

namespace tc = data::tcode;
using data::build::CodeSpec;

constexpr int kCode = tc::kRecordLength;
const std::string kEnd = "{ESC}{ENTER}{ESC}";

// Index order: heading, unavailable, two postable, total, heading, postable.
const char* kChart =
    "# test chart\n"
    "1000 H 0 ASSETS\n"
    "1010 P -1 Closed cash\n"
    "4010 P 0 Fee income\n"
    "1020 P 0 Cash in bank\n"
    "1030 P 0 Trust account\n"
    "\n"
    "1099 T 0 TOTAL ASSETS\n"
    "4000 H 0 INCOME\n";

std::string pad(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), ' '); }

class Accounts : public ::testing::Test {
 protected:
  Accounts() {
    make_directory(office.inst.file("ledger"));
    make_chart(kChart);
    ledger_flag("Y");
    office.station_settings("ledger_path=ledger/\n");
  }
  // The account files of `chart`, made by zeaccounts in ledger/.
  void make_chart(const char* chart) const {
    write_file(office.inst.file("chart.txt"), chart);
    RunOptions o;
    o.cwd = office.inst.dir();
    o.args = {"chart.txt", "ledger"};
    const RunResult made = run_program("zeaccounts", o);
    EXPECT_EQ(made.status, 0) << made.err;
  }
  static void make_directory(const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0); }
  void ledger_flag(const std::string& flag) const {
    const std::string path = office.inst.file("zecustom.dta");
    data::config::Customization c = data::config::read_customization(path);
    c.set_item(data::config::kLedgerFlag, flag);
    data::config::write_customization(c, path);
  }
  double debit(int n) const { return Record(code(n)).number(tc::kDebitAccount); }
  double credit(int n) const { return Record(code(n)).number(tc::kCreditAccount); }
  std::string code(int n) const { return office.record(tc::kFileName, kCode, n); }
  void write_codes(const std::vector<CodeSpec>& specs) const {
    data::build::write_codes(office.data(), specs, EdetcOffice::small_maxima().codes);
  }
  static CodeSpec expense(int number, double debit = 0, double credit = 0) {
    CodeSpec s;
    s.number = number;
    s.cls = 'E';
    s.lines = {"COSTS"};
    s.debit_account = debit;
    s.credit_account = credit;
    return s;
  }
  RunResult run(const std::string& keys) const {
    RunResult r = office.job(2, keys);
    EXPECT_EQ(r.status, 0) << r.err;
    return r;
  }

  EdetcOffice office;
};

// Seven fields lead from the alpha code to the debit account of a type 0
// code of class E.
const std::string kToDebit = "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}";

TEST_F(Accounts, TypedAccountsAreLookedUp) {
  write_codes({expense(3)});
  auto r = run("3{ENTER}{SNAP}" + kToDebit + "1025{ENTER}{SNAP}1000{ENTER}{SNAP}1010{ENTER}{SNAP}1020{ENTER}{SNAP}"
               "0{ENTER}{SNAP}{ESC}Y{ENTER}" +
               kEnd);
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 6u);
  EXPECT_EQ(shots[0].text_at(700, 18), "G/L DEBIT ACCOUNT:");
  EXPECT_EQ(shots[0].text_at(748, 19), "G/L CREDIT ACCOUNT:");
  struct Step {
    const char* what;
    std::string beside;  // at the message position + 30
    int bells;
  };
  const Step steps[] = {
      {"not in the index", pad("NOT ON FILE", 30), 1},
      {"heading", "HEADING/TOTAL/COMMENT ACCOUNT ", 1},
      {"not available", pad("NOT ON FILE", 30), 1},
      // Accepted: the next field's display clears the message lines.
      {"postable", std::string(30, ' '), 0},
      {"none", std::string(30, ' '), 0},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(steps[i].what);
    EXPECT_EQ(shots[i + 1].text_at(1930, 30), steps[i].beside) << shots[i + 1].dump();
    EXPECT_EQ(shots[i + 1].bells, steps[i].bells);
  }
  EXPECT_EQ(shots[4].trimmed_at(2325, 50), "F3 - Back up, F4 - Advance") << "the credit account's help line";
  EXPECT_EQ(debit(3), 1020);
  EXPECT_EQ(credit(3), 0);
}

TEST_F(Accounts, StepsPassHeadingsAndUnavailableAccounts) {
  // A new code (class F) made an expense code: its accounts start empty.
  // F4 from the empty debit field finds the first postable account; F4
  // steps on past the total and the heading, and past the end it finds
  // nothing; F3 comes back to the last account.  The credit account then
  // steps back from there past the heading and the total.
  auto r = run("5{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}E{ENTER}{F4}{SNAP}{F4}{SNAP}{F4}{SNAP}{F4}{SNAP}{F4}{SNAP}"
               "{F3}{SNAP}{ENTER}{F3}{SNAP}{ENTER}{ESC}Y{ENTER}" +
               kEnd);
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 7u);
  struct Step {
    const char* what;
    std::string field;   // the debit or credit field as shown
    std::string beside;  // at the message position + 30
    int bells;
    int cursor;
  };
  const Step steps[] = {
      {"first postable", "     1020", pad("Cash in bank", 30), 0, 719},
      {"next", "     1030", pad("Trust account", 30), 0, 719},
      {"past total and heading", "     4010", pad("Fee income", 30), 0, 719},
      {"past the end", "     4010", pad("NOT ON FILE", 30), 1, 719},
      {"still past the end", "     4010", pad("NOT ON FILE", 30), 1, 719},
      {"back to the last", "     4010", pad("Fee income", 30), 0, 719},
      {"credit steps back", "     1030", pad("Trust account", 30), 0, 768},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(steps[i].what);
    const Step& s = steps[i];
    EXPECT_EQ(shots[i].text_at(s.cursor, 9), s.field) << shots[i].dump();
    EXPECT_EQ(shots[i].text_at(1930, 30), s.beside);
    EXPECT_EQ(shots[i].bells, s.bells);
    EXPECT_EQ(shots[i].cursor_row * 100 + shots[i].cursor_col, s.cursor) << "the field is edited again";
  }
  EXPECT_EQ(debit(5), 4010);
  EXPECT_EQ(credit(5), 1030);
}

TEST_F(Accounts, StepBackPastTheFirstPostableFindsNothing) {
  write_codes({expense(3, 1020, 0)});
  // The debit look-up of 1020 leaves the position there; F3 in the credit
  // field passes the closed account and the heading before it and runs out.
  auto r = run("3{ENTER}" + kToDebit + "{ENTER}{F3}{SNAP}{ENTER}{ESC}Y{ENTER}" + kEnd);
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 1u);
  EXPECT_EQ(shots[0].text_at(1930, 30), pad("NOT ON FILE", 30)) << shots[0].dump();
  EXPECT_EQ(shots[0].bells, 1);
  EXPECT_EQ(debit(3), 1020);
  EXPECT_EQ(credit(3), 0);
}

TEST_F(Accounts, StepBackAtTheFirstLookFindsNothing) {
  write_codes({expense(3)});
  // F3 before any look-up: from position 0 it finds nothing.
  auto r = run("3{ENTER}" + kToDebit + "{F3}{SNAP}{ENTER}{ENTER}{ESC}Y{ENTER}" + kEnd);
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 1u);
  EXPECT_EQ(shots[0].text_at(1930, 30), pad("NOT ON FILE", 30)) << shots[0].dump();
  EXPECT_EQ(shots[0].bells, 1);
  EXPECT_EQ(shots[0].text_at(719, 9), "        0");
  EXPECT_EQ(debit(3), 0);
}

TEST_F(Accounts, AnEmptyAccountMovesThePositionToo) {
  // The first entry of the index is postable.  Enter on the empty debit
  // account searches for 0, which leaves the position at entry 1; F4 in
  // the credit field then steps on to entry 2.
  make_chart("1010 P 0 Cash in bank\n1020 P 0 Trust account\n1030 P 0 Petty cash\n");
  write_codes({expense(3)});
  auto r = run("3{ENTER}" + kToDebit + "{ENTER}{SNAP}{F4}{SNAP}{ENTER}{ESC}Y{ENTER}" + kEnd);
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 2u);
  EXPECT_EQ(shots[0].text_at(1930, 30), std::string(30, ' ')) << shots[0].dump();
  EXPECT_EQ(shots[0].bells, 0);
  EXPECT_EQ(shots[1].text_at(768, 9), "     1020") << shots[1].dump();
  EXPECT_EQ(shots[1].text_at(1930, 30), pad("Trust account", 30));
  EXPECT_EQ(debit(3), 0);
  EXPECT_EQ(credit(3), 1020);
}

TEST_F(Accounts, FeeClassClearsTheAccounts) {
  // Whether the class is typed as "F" or type 6 makes it "F": a fee code
  // keeps no accounts, and the cleared accounts are shown.
  struct Case {
    const char* what;
    std::string keys;  // from the alpha code to the snapshot
    std::string type;
  };
  const Case cases[] = {
      {"class typed", "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}F{ENTER}{SNAP}", "0"},
      {"type 6", "{ENTER}{ENTER}6{ENTER}{SNAP}{ENTER}", "6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_codes({expense(3, 1020, 4010)});
    auto r = run("3{ENTER}" + c.keys + "{ESC}Y{ENTER}" + kEnd);
    auto shots = EdetcOffice::screens(r);
    ASSERT_GE(shots.size(), 1u);
    EXPECT_EQ(shots[0].text_at(719, 9), "        0") << shots[0].dump();
    EXPECT_EQ(shots[0].text_at(768, 9), "        0");
    EXPECT_EQ(debit(3), 0);
    EXPECT_EQ(credit(3), 0);
    EXPECT_EQ(code(3).substr(0, 1), c.type);
    EXPECT_EQ(code(3).substr(129, 1), "F");
  }
}

TEST_F(Accounts, AccountDecimalsFollowTheAccountFormat) {
  office.station_settings("ledger_path=ledger/\naccount_format=9.2\n");
  write_codes({expense(3)});
  // 10.3 is account 1030; 10.25 is not on file.
  auto r = run("3{ENTER}" + kToDebit + "10.25{ENTER}{SNAP}10.3{ENTER}{SNAP}{ENTER}{ESC}Y{ENTER}" + kEnd);
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 2u);
  EXPECT_EQ(shots[0].text_at(1930, 30), pad("NOT ON FILE", 30));
  EXPECT_EQ(shots[0].text_at(719, 9), "    10.25");
  EXPECT_EQ(shots[1].text_at(719, 9), "    10.30");
  EXPECT_EQ(shots[1].bells, 0);
  EXPECT_EQ(debit(3), 1030);
}

TEST_F(Accounts, InterfaceOffLeavesTheAccountsAlone) {
  ledger_flag("N");
  CodeSpec s = expense(3, 1020, 4010);
  write_codes({s});
  // From the class field straight to the description; F-class codes keep
  // their accounts too.
  auto r = run("3{ENTER}{SNAP}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}F{ENTER}{SNAP}NEW TEXT{ENTER}{ESC}Y{ENTER}" +
               kEnd);
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 2u);
  EXPECT_EQ(shots[0].trimmed_at(700, 78), "") << shots[0].dump();
  EXPECT_EQ(shots[1].cursor_row * 100 + shots[1].cursor_col, 813);
  EXPECT_EQ(debit(3), 1020);
  EXPECT_EQ(credit(3), 4010);
  EXPECT_EQ(code(3).substr(4, 8), "NEW TEXT");
}

TEST_F(Accounts, MissingAccountFileIsAnError) {
  std::remove(office.inst.file("ledger/k4mstr1.dta").c_str());
  const std::string before = office.data_bytes(tc::kFileName);
  auto r = office.job(2, "{SNAP}{ENTER}");
  ASSERT_EQ(r.status, 0) << r.err;
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 1u);
  EXPECT_TRUE(shots[0].contains("ERROR # 53  encountered in LINE # 4202")) << shots[0].dump();
  EXPECT_EQ(office.data_bytes(tc::kFileName), before);
}

TEST(AccountFiles, ZeaccountsWritesTheIndexAndRecords) {
  TempDir dir;
  write_file(dir.file("chart.txt"), kChart);
  RunOptions o;
  o.cwd = dir.path();
  o.args = {"chart.txt", "."};
  RunResult r = run_program("zeaccounts", o);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string data = read_file(dir.file("k4mstr1.dta"));
  ASSERT_EQ(data.size(), 7u * 430);
  EXPECT_EQ(data.substr(430, 40), std::string(8, ' ') + "-1" + pad("Closed cash", 30));
  data::BlockIndex index(dir.file("k4mstr.key"), data::KeyKind::Number, OpenMode::ReadOnly);
  EXPECT_EQ(index.header().bytes().substr(0, 8), "       7");
  // Ascending accounts; headings and totals negative.
  const double want[][2] = {{1000, -1}, {1010, 2}, {1020, 4}, {1030, 5}, {1099, -6}, {4000, -7}, {4010, 3}};
  ASSERT_EQ(index.entry_count(), 7);
  for (int k = 1; k <= 7; ++k) {
    const data::BlockEntry e = index.fetch(k);
    EXPECT_EQ(e.key.number, want[k - 1][0]) << k;
    EXPECT_EQ(e.record, want[k - 1][1]) << k;
  }

  // A faulty list writes nothing and names the line.
  struct Bad {
    const char* text;
    const char* says;
  };
  const Bad bad[] = {
      {"1000 X 0 KIND\n", "line 1: the kind"},
      {"1000 P 0 ONE\n1000 P 0 TWO\n", "line 2: the account 1000 is listed twice"},
      {"10A0 P 0 DIGITS\n", "line 1: the account"},
      {"1000 P -10 STATUS\n", "line 1: the status"},
      {"1000 P 0\n", ""},  // no description: allowed
      {"1000 P\n", "line 1: expected"},
      {"1000 P 0 a description longer than thirty\n", "line 1: the description"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.text);
    TempDir d;
    write_file(d.file("chart.txt"), b.text);
    RunOptions ob;
    ob.cwd = d.path();
    ob.args = {"chart.txt", "."};
    RunResult rb = run_program("zeaccounts", ob);
    if (std::string(b.says).empty()) {
      EXPECT_EQ(rb.status, 0) << rb.err;
    } else {
      EXPECT_EQ(rb.status, 1);
      EXPECT_NE(rb.err.find(b.says), std::string::npos) << rb.err;
      EXPECT_FALSE(file_exists(d.file("k4mstr.key")));
    }
  }
}

}  // namespace
}  // namespace zelt::test
