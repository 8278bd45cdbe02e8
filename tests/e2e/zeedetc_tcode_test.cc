// Transaction code maintenance (menu choice 2) end to end, with the ledger
// interface off: the form and its rules, alpha codes, description lines
// and their wrap, deletion, the update of unbilled cost/payment entries,
// the code index and the closing list, checked in the bytes of the files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "datafiles/build_client.h"
#include "datafiles/build_tcode.h"
#include "datafiles/build_transactions.h"
#include "datafiles/keyindex.h"
#include "datafiles/syslog.h"
#include "datafiles/tcode.h"
#include "datafiles/transactions.h"
#include "tests/e2e/zeedetc_fixture.h"

namespace zelt::test {
namespace {

namespace tc = data::tcode;
using data::build::CodeSpec;

constexpr int kCode = tc::kRecordLength;
// Ends the maintenance at "END" and leaves the list prompt with escape.
const std::string kEnd = "{ESC}{ENTER}{ESC}";
const std::string kCRLF = "\r\n";

std::string pad(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), ' '); }

// The files zntcode.dta and zntcdesc.dta that the codes make when written
// by the data-file builder into an empty pair of files of `count` codes.
struct CodeFiles {
  std::string codes, desc;
};
CodeFiles expected_files(const std::vector<CodeSpec>& specs, int count) {
  TempDir dir;
  data::build::write_codes(dir.path() + "/", specs, count);
  return {read_file(dir.file(tc::kFileName)), read_file(dir.file(tc::kDescFileName))};
}

class Codes : public ::testing::Test {
 protected:
  std::string code(int n) const { return office.record(tc::kFileName, kCode, n); }
  std::string codes() const { return office.data_bytes(tc::kFileName); }
  std::string desc() const { return office.data_bytes(tc::kDescFileName); }
  // The entries of zntcode.key as "code:record" texts.
  std::vector<std::string> index() const { return office.index(tc::kKeyFileName); }
  RunResult run(const std::string& keys) const {
    RunResult r = office.job(2, keys);
    EXPECT_EQ(r.status, 0) << r.err;
    return r;
  }
  void write_codes(const std::vector<CodeSpec>& specs) const {
    data::build::write_codes(office.data(), specs, EdetcOffice::small_maxima().codes);
  }

  EdetcOffice office;
};

TEST_F(Codes, NewCodeIsWrittenWithItsDescriptionAndIndexed) {
  auto r = run("{SNAP}5{ENTER}{SNAP}abc{ENTER}y{ENTER}0{ENTER}{SNAP}1.5{ENTER}12.5{ENTER}0{ENTER}{SNAP}e{ENTER}"
               "{SNAP}FIRST LINE{ENTER}SECOND{ENTER}THIRD{ENTER}{ESC}{SNAP}Y{ENTER}" +
               kEnd);
  CodeSpec s;
  s.number = 5;
  s.alpha = "ABC";
  s.sales_tax = 'Y';
  s.rate = 1500;
  s.amount = 1250;
  s.cls = 'E';
  s.lines = {"FIRST LINE", "SECOND", "THIRD"};
  const CodeFiles want = expected_files({s}, 8);
  EXPECT_EQ(codes(), want.codes);
  EXPECT_EQ(desc(), want.desc);
  EXPECT_EQ(index(), std::vector<std::string>{"ABC:5"});

  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 7u);
  const Snapshot& prompt = shots[0];
  EXPECT_NE(prompt.row(1).find("< ADD/CHANGE/DELETE TRANSACTION CODE >"), std::string::npos) << prompt.dump();
  EXPECT_EQ(prompt.text_at(400, 11), "TRANS CODE:");
  EXPECT_EQ(prompt.cursor_row * 100 + prompt.cursor_col, 412);
  EXPECT_EQ(prompt.text_at(424, 11), "ALPHA CODE:");
  EXPECT_EQ(prompt.text_at(458, 17), "SALES TAX? (Y/N):");
  EXPECT_EQ(prompt.text_at(500, 16), "TYPE (0-6 or 9):");
  EXPECT_EQ(prompt.text_at(800, 12), "DESCRIPTION:");
  EXPECT_EQ(prompt.trimmed_at(700, 78), "") << "the account labels are not shown with the interface off";
  // Alpha code: a new code starts blank (dots while edited).
  EXPECT_EQ(shots[1].text_at(436, 3), "...");
  EXPECT_EQ(shots[1].trimmed_at(2325, 50), "");
  // Rate: the type name and the rate field.
  EXPECT_EQ(shots[2].text_at(519, 16), pad("Normal", 16));
  EXPECT_EQ(shots[2].cursor_row * 100 + shots[2].cursor_col, 543);
  // Class: the bill code name beside the bill code.
  EXPECT_EQ(shots[3].text_at(619, 26), pad("Billable/Printable", 26));
  EXPECT_EQ(shots[3].text_at(647, 28), "EXPENSE/ADVANCE/FEE (E,A,F):");
  // Description: its help line.
  EXPECT_EQ(shots[4].trimmed_at(2325, 50), "F4 - Skip a line");
  EXPECT_EQ(shots[4].text_at(676, 1), "E");
  EXPECT_EQ(shots[5].text_at(1900, 10), "OK? (Y/N):");
}

TEST_F(Codes, ValueListsOfTypeAndBillCode) {
  auto r = run("1{ENTER}{ENTER}{ENTER}{SNAP}{ENTER}{ENTER}{ENTER}{SNAP}{BS}{BS}{BS}{BS}{BS}{BS}" + kEnd);
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 2u);
  const Snapshot& type = shots[0];
  EXPECT_EQ(type.row(20).substr(0, 71),
            "TYPE VALUES:  0-Normal" + std::string(11, ' ') + "3-Cost Payment" + std::string(10, ' ') +
                "6-Progress Fee");
  EXPECT_EQ(type.row(21).substr(14, 61), pad("1-Regular Payment", 19) + pad("4-Description Only (X)", 24) +
                                             "9-Fin. Chg. Credit");
  EXPECT_EQ(type.row(22).substr(14, 39), pad("2-Fee Payment", 19) + "5-Miscellaneous Desc");
  const Snapshot& bill = shots[1];
  EXPECT_EQ(bill.trimmed_at(1900, 78), "BILL CODE VALUES: 0-Billable");
  EXPECT_EQ(bill.trimmed_at(2018, 60), "1-Non-Billable, don't print on statement");
  EXPECT_EQ(bill.trimmed_at(2118, 60), "2-Non-Billable, print on statement");
  EXPECT_EQ(bill.trimmed_at(2218, 60), "3-Billable, don't print on statement");
  EXPECT_EQ(codes(), expected_files({}, 8).codes) << "backed out: nothing written";
}

// The type, bill code and class rules, each on a code 3 that starts from
// `start` and ends as `want` in the file.
struct RuleCase {
  const char* name;
  CodeSpec start;
  std::string keys;  // from the alpha code field to the end of the form
  CodeSpec want;
  int bells;
  int message_pos;      // where the refusal shows (0: none checked)
  std::string message;  // its text, trailing blanks removed
};

CodeSpec spec(char type, char cls, char bill = '0', char tax = 'N', std::vector<std::string> lines = {"LINE"}) {
  CodeSpec s;
  s.number = 3;
  s.type = type;
  s.cls = cls;
  s.bill_code = bill;
  s.sales_tax = tax;
  s.lines = std::move(lines);
  return s;
}

TEST_F(Codes, TypeBillCodeAndClassRules) {
  CodeSpec rated = spec('0', 'F', '0', 'Y');
  rated.rate = 2500;
  rated.amount = 700;
  const RuleCase cases[] = {
      // Type 9 turns a fee class into "E"; rate, amount and sales tax go.
      {"type 9 on a fee code", rated, "{ENTER}{ENTER}9{ENTER}{SNAP}{ENTER}{ENTER}{ESC}Y{ENTER}",
       spec('9', 'E'), 0, 0, ""},
      // Type 6 forces "F", and the class field is skipped: after the bill
      // code comes the description.
      {"type 6 forces F", spec('0', 'E'), "{ENTER}{ENTER}6{ENTER}{ENTER}{SNAP}{ESC}Y{ENTER}", spec('6', 'F'), 0,
       0, ""},
      // Type 3 sets bill code 0; bill code 2 is then refused.
      // (Sales tax does not apply to a non-billable code: the type comes
      // second.)
      {"type 3 refuses non-billable", spec('0', 'E', '2'), "{ENTER}3{ENTER}2{ENTER}{SNAP}0{ENTER}{ENTER}{ESC}Y{ENTER}", spec('3', 'E'), 1, 1900,
       "NON-BILLABLE NOT ALLOWED FOR TRANSACTION CODE TYPE 3."},
      {"type 3 refuses class F", spec('0', 'E'), "{ENTER}{ENTER}3{ENTER}{ENTER}F{ENTER}{SNAP}a{ENTER}{ESC}Y{ENTER}",
       spec('3', 'A'), 1, 1900, "COST PAYMENTS MUST BE EITHER E OR A."},
      {"type 9 refuses class F", spec('9', 'E'), "{ENTER}{ENTER}{ENTER}F{ENTER}{SNAP}E{ENTER}{ESC}Y{ENTER}",
       spec('9', 'E'), 1, 1900, "FINANCE CHARGE CREDITS MUST BE EITHER E OR A."},
      {"unknown class", spec('0', 'E'),
       "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}X{ENTER}{SNAP}E{ENTER}{ESC}Y{ENTER}", spec('0', 'E'), 1, 1900,
       "INVALID ENTRY.  MUST BE E, A OR F."},
      {"bill code 4", spec('0', 'E'), "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}4{ENTER}{SNAP}1{ENTER}{ENTER}{ESC}Y{ENTER}",
       spec('0', 'E', '1'), 1, 1900, "INVALID CODE.  MUST BE 0, 1, 2 OR 3."},
      {"type 7", spec('0', 'E'), "{ENTER}{ENTER}7{ENTER}{SNAP}5{ENTER}{ENTER}{ENTER}{ESC}Y{ENTER}",
       spec('5', 'E'), 1, 519, "NOT USED"},
      // Sales tax must be Y or N; non-billable codes lose it.
      {"sales tax", spec('5', 'E'), "{ENTER}X{ENTER}{SNAP}y{ENTER}{ENTER}2{ENTER}{ENTER}{ESC}Y{ENTER}",
       spec('5', 'E', '2'), 1, 0, ""},
      // Types 1 and 2 have no class and no sales tax.
      {"type 2", spec('0', 'E', '3', 'Y'), "{ENTER}{ENTER}2{ENTER}{SNAP}{ENTER}{ESC}Y{ENTER}", spec('2', ' '), 0, 0,
       ""},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    write_codes({c.start});
    auto r = run("3{ENTER}" + c.keys + kEnd);
    EXPECT_EQ(code(3), expected_files({c.want}, 8).codes.substr(2 * kCode, kCode));
    auto shots = EdetcOffice::screens(r);
    ASSERT_GE(shots.size(), 1u);
    EXPECT_EQ(shots[0].bells, c.bells) << shots[0].dump();
    if (c.message_pos != 0) {
      EXPECT_EQ(shots[0].text_at(c.message_pos, static_cast<int>(c.message.size()) + 1), c.message + " ")
          << shots[0].dump();
    }
  }
}

TEST_F(Codes, TypeSixBlanksTheClassAndSkipsIt) {
  write_codes({spec('0', 'E')});
  auto r = run("3{ENTER}{ENTER}{ENTER}6{ENTER}{SNAP}{ENTER}{SNAP}{ESC}Y{ENTER}" + kEnd);
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 2u);
  EXPECT_EQ(shots[0].text_at(647, 31), std::string(31, ' ')) << shots[0].dump();
  EXPECT_EQ(shots[0].cursor_row * 100 + shots[0].cursor_col, 617) << "after the type the bill code";
  EXPECT_EQ(shots[1].cursor_row * 100 + shots[1].cursor_col, 813) << "after the bill code the description";
}

TEST_F(Codes, AlphaCodesAreUniqueUnlessBlank) {
  CodeSpec one = spec('0', 'E');
  one.number = 1;
  one.alpha = "FEE";
  CodeSpec two = spec('0', 'E');
  two.number = 2;
  write_codes({one, two});
  // Code 4: "fee" is taken by code 1 (refused, "ALREADY USED"), then blank
  // like code 2.  Code 1 keeps its own code.
  auto r = run("4{ENTER}fee{ENTER}{SNAP}   {ENTER}{SNAP}{ENTER}0{ENTER}{ESC}Y{ENTER}"
               "1{ENTER}{ENTER}{SNAP}{ESC}Y{ENTER}" +
               kEnd);
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 3u);
  EXPECT_EQ(shots[0].text_at(440, 12), "ALREADY USED");
  EXPECT_EQ(shots[0].bells, 1);
  EXPECT_EQ(shots[0].text_at(436, 3), "FEE") << "shown in upper case";
  EXPECT_EQ(shots[1].text_at(440, 12), std::string(12, ' '));
  EXPECT_EQ(shots[1].bells, 0);
  EXPECT_EQ(shots[2].text_at(440, 12), std::string(12, ' ')) << "a code's own alpha code is not a duplicate";
  EXPECT_EQ(office.record(tc::kFileName, kCode, 4).substr(0, 4), "0   ");
  // Blank alpha codes are left out of the index.
  EXPECT_EQ(index(), std::vector<std::string>{"FEE:1"});
}

TEST_F(Codes, LongLinesWrapTheirLastWord) {
  // Line 2 typed to its 50th column ends in the middle of "WORDS"; the word
  // moves to line 3, overwriting its first five characters, and the cursor
  // starts behind it.
  CodeSpec s = spec('4', 'E', '0', 'N', {"LINE ONE", "", "abcdefghijXYZ"});
  write_codes({s});
  const std::string line2 = std::string(44, 'A') + " WORDS";  // 50 characters
  auto r = run("3{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}" + line2 + "{SNAP}more{ENTER}{ESC}Y{ENTER}" + kEnd);
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 1u);
  EXPECT_EQ(shots[0].text_at(913, 50), pad(std::string(44, 'A') + " ", 50));
  EXPECT_EQ(shots[0].text_at(1013, 13), "WORDSfghijXYZ");
  EXPECT_EQ(shots[0].cursor_row * 100 + shots[0].cursor_col, 1018);
  // Enter after "more" drops what follows the cursor.
  s.lines = {"LINE ONE", std::string(44, 'A'), "WORDSmore"};
  EXPECT_EQ(code(3), expected_files({s}, 8).codes.substr(2 * kCode, kCode));
  const tc::DescriptionFile df(office.data());
  const tc::Description d = tc::read_description(Record(code(3)), df);
  EXPECT_EQ(d.line(2), pad(std::string(44, 'A'), 50));
  EXPECT_EQ(d.line(3), pad("WORDSmore", 50));
}

TEST_F(Codes, BackUpAtOkEditsTheLastDescriptionLine) {
  write_codes({spec('4', 'E', '0', 'N', {"ONE", "TWO", "THREE"})});
  auto r = run("3{ENTER}{ESC}{BS}{SNAP}{ESC}N{ENTER}{SNAP}{BS}" + kEnd);
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 2u);
  EXPECT_EQ(shots[0].cursor_row * 100 + shots[0].cursor_col, 1013) << "line 3, the last that is not blank";
  EXPECT_EQ(shots[1].cursor_row * 100 + shots[1].cursor_col, 436) << "N starts again at field 1";
}

TEST_F(Codes, DeleteInTheFirstDescriptionLineFreesTheCode) {
  CodeSpec s = spec('0', 'E', '0', 'N', {"GOING", "AWAY"});
  s.alpha = "DEL";
  write_codes({s});
  const std::string desc_before = desc();
  // "delete" then "N" keeps the line; "DELETE" then "Y" frees the code.
  // (Escape goes to OK; back-up there edits line 2, and once more line 1.)
  auto r = run("3{ENTER}{ESC}{BS}{BS}delete{ENTER}{SNAP}N{ENTER}{ESC}Y{ENTER}"
               "3{ENTER}{ESC}{BS}{BS}DELETE{ENTER}Y{ENTER}" +
               kEnd);
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 1u);
  EXPECT_EQ(shots[0].text_at(1900, 20), "ARE YOU SURE? (Y/N):");
  EXPECT_EQ(code(3), tc::free_record().bytes());
  EXPECT_EQ(desc(), desc_before) << "the continuation records are abandoned, not rewritten";
  EXPECT_TRUE(index().empty());
}

TEST_F(Codes, RefusedNumbersAndLeftFormsWriteNothing) {
  write_codes({spec('0', 'E')});
  const std::string before = codes() + desc();
  // 9 is above the maximum of 8; 0 rings the bell only; code 3 changed and
  // left at OK with back-up to field 1 and back past it; a new code 5
  // typed and left the same way.
  auto r = run("9{ENTER}{SNAP}0{ENTER}{SNAP}3{ENTER}XYZ{ENTER}{ESC}N{ENTER}{BS}"
               "5{ENTER}ABC{ENTER}{ENTER}5{ENTER}{ESC}N{ENTER}{BS}" +
               kEnd);
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 2u);
  EXPECT_EQ(shots[0].trimmed_at(1900, 78), "SYSTEM CONFIGURED FOR A MAXIMUM OF 8 TRANS CODES");
  EXPECT_EQ(shots[0].bells, 1);
  EXPECT_EQ(shots[1].trimmed_at(1900, 78), "");
  EXPECT_EQ(shots[1].bells, 1);
  EXPECT_EQ(codes() + desc(), before);
}

// A run of the whole chain whose keys are typed in two parts: the second
// part is sent once the first has been taken up to its last {SNAP}, and
// `between` runs in the pause, as another work station would.
int run_in_two_parts(const EdetcOffice& office, const std::string& first, const std::function<void()>& between,
                     const std::string& second) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string kv = *e;
    const auto eq = kv.find('=');
    if (eq != std::string::npos) env[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  for (const auto& [k, v] : office.inst.env) {
    if (v == kUnset) env.erase(k);
    else env[k] = v;
  }
  env["ZELT_BIN"] = bin_dir();
  env["ZELT_STATE"] = office.inst.state_path();
  env["ZELT_SCREEN"] = office.inst.screen_path();
  write_file(office.inst.screen_path(), "");
  std::vector<std::string> env_text;
  for (const auto& [k, v] : env) env_text.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& t : env_text) envp.push_back(t.data());
  envp.push_back(nullptr);
  const std::string exe = bin_dir() + "/zelt3";
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[1]);
    ::dup2(fds[0], 0);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    if (::chdir(office.inst.dir().c_str()) != 0) _exit(126);
    char* argv[] = {const_cast<char*>("zelt3"), nullptr};
    ::execve(exe.c_str(), argv, envp.data());
    _exit(127);
  }
  ::close(fds[0]);
  auto send = [&](const std::string& keys) { return ::write(fds[1], keys.data(), keys.size()) == ssize_t(keys.size()); };
  EXPECT_TRUE(send(first));
  // Wait for the snapshot that ends the first part.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (read_file(office.inst.screen_path()).find("=== zeedetc") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  between();
  EXPECT_TRUE(send(second));
  ::close(fds[1]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(Codes, ContinuationRecordsFollowTheCountOnFile) {
  // While this station types a new code, another one takes continuation
  // records 2 to 6.  The new code's line 2 goes to record 7, not over the
  // other station's record 2.
  const std::string other(tc::kDescRecordLength, 'Q');
  const int status = run_in_two_parts(
      office, "2{ENTER}1{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}ONE{ENTER}TWO{ENTER}{ESC}{SNAP}",
      [&] {
        tc::DescriptionFile df(office.data());
        for (int r = 2; r <= 6; ++r) df.file().write(r, Record(other));
        df.write_header_count(5);
      },
      "Y{ENTER}" + kEnd + "0{ENTER}Y{ENTER}");
  ASSERT_EQ(status, 0);
  EXPECT_EQ(Record(code(1)).number(tc::kLine2Pointer), 7);
  const tc::DescriptionFile df(office.data());
  EXPECT_EQ(df.header_count(), 6);
  for (int r = 2; r <= 6; ++r) EXPECT_EQ(df.file().read(r).bytes(), other) << r;
  EXPECT_EQ(df.file().read(7).raw(tc::kDescText), pad("TWO", 50));
}

TEST(CodesAboveTheIndex, ACodeCountAbove999IsDamageAndNothingIsWritten) {
  EdetcOffice office;
  {
    RecordFile f(office.data() + tc::kFileName, kCode);
    f.extend_to(1005, tc::free_record());
    data::syslog::SystemLog log(office.data());
    data::syslog::Counters c = log.counters();
    c.codes = c.max_codes = 1005;
    log.set_counters(c);
  }
  const std::string codes = office.data_bytes(tc::kFileName);
  const std::string index = office.data_bytes(tc::kKeyFileName);
  // A code count the index cannot hold (a code 1000 would need four digits
  // there) stops the job before it reads or writes a code.
  auto r = office.job(2, "{SNAP}{ENTER}");
  ASSERT_EQ(r.status, 0) << r.err;
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 1u);
  EXPECT_TRUE(shots[0].contains("ERROR # 62  encountered in LINE # 4101 ")) << shots[0].dump();
  EXPECT_TRUE(SameBytes(office.data_bytes(tc::kFileName), codes));
  EXPECT_TRUE(SameBytes(office.data_bytes(tc::kKeyFileName), index));
}

// The unbilled cost/payment entries of codes 3 and 4 (posted to one
// client), then code 3 changed.
class Unbilled : public Codes {
 protected:
  Unbilled() {
    CodeSpec four = spec('0', 'E');
    four.number = 4;
    write_codes({spec('0', 'E'), four});
    data::build::write_clients(office.data(), data::build::numbered_clients(1));
    for (int code : {3, 4, 3}) {
      data::build::CostSpec c;
      c.code = code;
      c.type = "0";
      c.expense_advance = "E";
      c.amount = 100 * code;
      data::build::add_cost(office.data(), 1, c);
    }
  }
  std::string cost(int r) const { return office.record("znexp.dta", data::cost::kRecordLength, r); }
};

TEST_F(Unbilled, ClassChangeUpdatesTheEntriesOfTheCode) {
  const std::string other = cost(2);
  // Type 0 -> 5 and class E -> A: the question names both.
  auto r = run("3{ENTER}{ENTER}{ENTER}5{ENTER}{ENTER}A{ENTER}{ESC}Y{ENTER}{SNAP}{BS}{SNAP}Y{ENTER}{SNAP}" + kEnd);
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 3u);
  const std::string q = "CHANGE TCODE TYPE AND EXP/ADV TYPE FOR UNBILLED COST/PAYMENT ENTRIES? (Y/N):";
  EXPECT_EQ(shots[0].text_at(1900, static_cast<int>(q.size())), q);
  EXPECT_EQ(shots[0].cursor_row * 100 + shots[0].cursor_col, 1900 + static_cast<int>(q.size()) + 1);
  EXPECT_EQ(shots[1].text_at(1900, static_cast<int>(q.size())), q) << "back-up asks again";
  for (int n : {1, 3}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(cost(n).substr(19, 1), "5");
    EXPECT_EQ(cost(n).substr(55, 1), "A");
  }
  EXPECT_EQ(cost(2), other) << "another code's entry is untouched";
  // Back at the number prompt after the update: the counters were shown
  // before the form was drawn again; the form is empty.
  EXPECT_EQ(shots[2].cursor_row * 100 + shots[2].cursor_col, 412);
}

TEST_F(Unbilled, NoUpdateWithoutAClassChangeOrWhenRefused) {
  const std::string before = office.data_bytes("znexp.dta");
  // Type 0 -> 5, class unchanged: no question (the next screen is the
  // number prompt).  Then class E -> A with "N": nothing changes.
  auto r = run("3{ENTER}{ENTER}{ENTER}5{ENTER}{ENTER}{ENTER}{ESC}Y{ENTER}{SNAP}"
               "3{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}A{ENTER}{ESC}Y{ENTER}{SNAP}N{ENTER}" +
               kEnd);
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 2u);
  EXPECT_EQ(shots[0].cursor_row * 100 + shots[0].cursor_col, 412) << shots[0].dump();
  EXPECT_EQ(shots[1].trimmed_at(1900, 78),
            "CHANGE EXP/ADV TYPE FOR UNBILLED COST/PAYMENT ENTRIES? (Y/N):");
  EXPECT_EQ(office.data_bytes("znexp.dta"), before);
  EXPECT_EQ(code(3).substr(0, 1), "5");
  EXPECT_EQ(code(3).substr(129, 1), "A");
}

// The closing list, numerical and alphabetical, through every destination.
TEST_F(Codes, ClosingListOnEveryDestination) {
  CodeSpec a = spec('0', 'E', '0', 'Y', {"OFFICE WORK", "SECOND LINE"});
  a.number = 2;
  a.alpha = "OFF";
  a.rate = 12500;
  a.amount = 1000;
  CodeSpec b = spec('5', 'A', '3', 'N', {"MISC"});
  b.number = 6;
  write_codes({a, b});
  const std::string heads = pad("TCODE   CODES DESCRIPTION", 68) + "RATE AMOUNT" + kCRLF +
                            pad("-----   ----- -----------", 68) + "---- ------" + kCRLF;
  const std::string line_a = "  2 OFF 0E0Y  " + pad("OFFICE WORK", 50) + "  12.500  10.00" + kCRLF +
                             std::string(14, ' ') + pad("SECOND LINE", 50) + kCRLF + kCRLF;
  const std::string line_b = "  6     5A3N  " + pad("MISC", 50) + "   0.000   0.00" + kCRLF + kCRLF;
  struct Destination {
    const char* name;
    std::string dialog;  // destination answers up to the order question
    bool file, printer;
    std::string pauses;  // keys for the pauses after the first snapshot
  };
  // The display goes in single pages, so that the first page (with the
  // codes) waits on the screen.
  const Destination destinations[] = {
      {"display", "D{ENTER}S{ENTER}", false, false, "{ENTER}{ENTER}"},
      {"printer", "P{ENTER}{ENTER}", false, true, "{ENTER}"},
      {"file", "S{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}", true, false, "{ENTER}"},
  };
  for (const Destination& d : destinations) {
    for (const char* order : {"N", "A"}) {
      SCOPED_TRACE(std::string(d.name) + " " + order);
      std::remove(office.inst.file("printer.out").c_str());
      std::remove((office.data() + "REPORT01.TXT").c_str());
      auto r = run("{ESC}{ENTER}" + d.dialog + order + "{ENTER}Y{ENTER}{SNAP}" + d.pauses);
      const std::string body = std::string(order) == "N" ? line_a + line_b : line_a;
      const std::string out = d.file ? read_file(office.data() + "REPORT01.TXT")
                                     : d.printer ? read_file(office.inst.file("printer.out")) : "";
      if (d.file || d.printer) {
        EXPECT_EQ(out.substr(0, 26), "ZELT TRANSACTION CODE LIST") << out;
        const std::size_t at = out.find(heads);
        ASSERT_NE(at, std::string::npos) << out;
        EXPECT_EQ(out.substr(at + heads.size(), body.size()), body) << out;
      } else {
        auto shots = EdetcOffice::screens(r);
        ASSERT_GE(shots.size(), 1u);
        EXPECT_TRUE(shots[0].contains("  2 OFF 0E0Y  OFFICE WORK")) << shots[0].dump();
        EXPECT_EQ(shots[0].contains("  6     5A3N  MISC"), std::string(order) == "N") << shots[0].dump();
      }
      EXPECT_EQ(file_exists(office.data() + "REPORT01.TXT"), d.file);
      EXPECT_EQ(file_exists(office.inst.file("printer.out")), d.printer);
    }
  }
}

}  // namespace
}  // namespace zelt::test
