// Timekeeper maintenance (menu choice 1) end to end: the form with its
// level description, duplicate initials, deletion and the search for
// clients and fees that still refer to a timekeeper, the initials index
// and the closing list, checked in the bytes of the files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "datafiles/build_client.h"
#include "datafiles/build_masters.h"
#include "datafiles/build_transactions.h"
#include "datafiles/client.h"
#include "datafiles/keyindex.h"
#include "datafiles/masters.h"
#include "tests/e2e/zeedetc_fixture.h"

namespace zelt::test {
namespace {

namespace masters = data::masters;
using data::build::TimekeeperSpec;

// Both lengths serve as record sizes when the fixture reads or writes record t. The 60 bytes
// expected of a timekeeper are name 20, initials 3, six rates of 6 characters each, and one level
// character at offset 59.
constexpr int kKeeper = masters::kTimekeeperLength;
constexpr int kProd = masters::kProductivityLength;
// Leaves the number prompt, which brings up the closing list form, then escapes from that form so
// that nothing is printed. The closing list test types its own ending instead.
const std::string kEnd = "{ESC}{ENTER}{ESC}";
const std::string kCRLF = "\r\n";

// The text must not be longer than n: the subtraction is unsigned, so it would wrap to a huge
// count and the string constructor would throw.
std::string pad(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), ' '); }

// Sets the count and the maximum alike to 8, so 8 is the last number the form accepts and 9 is
// refused.
data::syslog::Counters eight_keepers() {
  data::syslog::Counters c = EdetcOffice::small_maxima();
  c.timekeepers = c.max_timekeepers = 8;
  return c;
}

// Rates are in cents: 15000 shows as 150.00 on the form and 9950 as 99.50. All keepers made here
// share the same six rates, which lets one rate string serve for every line of the printed list.
TimekeeperSpec keeper(int number, const std::string& name, const std::string& initials, char level = '2') {
  TimekeeperSpec t;
  t.number = number;
  t.name = name;
  t.initials = initials;
  t.rates = {15000, 12000, 0, 0, 0, 9950};
  t.level = level;
  return t;
}

// Starts each test with timekeepers 1, 2, 4 and 7 on file. Numbers 3, 5, 6 and 8 are left free for
// tests to create, and 4 has blank initials to show what happens to them in the index and the
// list.
class Keepers : public ::testing::Test {
 protected:
  Keepers() : office(eight_keepers()) {
    data::build::write_levels(office.data(), {"PARTNER", "ASSOCIATE", "", "", "", "", "", "", "CLERK"});
    data::build::write_timekeepers(office.data(), {keeper(1, "ANNE ADAMS", "AA"), keeper(2, "BOB BROWN", "BB"),
                                                   keeper(4, "NO INITIALS", "", '9'),
                                                   keeper(7, "GRACE GREEN", "GG", '1')});
    // Figures in every productivity record, so that freeing one shows.
    for (int t = 1; t <= 8; ++t) office.write_record(masters::kTimekeeperProductivityFileName, kProd, t, figures);
  }
  std::string rec(int t) const { return office.record(masters::kTimekeeperFileName, kKeeper, t); }
  std::string prod(int t) const { return office.record(masters::kTimekeeperProductivityFileName, kProd, t); }
  // Joins the timekeeper and productivity files into one string, so a single comparison before and
  // after a run shows that neither changed. The initials index is not part of it.
  std::string files() const {
    return office.data_bytes(masters::kTimekeeperFileName) + office.data_bytes(masters::kTimekeeperProductivityFileName);
  }
  // Entries read as initials padded to three characters, a colon and the record number, such as
  // "AA :1".
  std::vector<std::string> index() const { return office.index(masters::kTimekeeperKeyFileName); }
  RunResult run(const std::string& keys) const {
    // Runs menu choice 1 with the given keys. The status check is EXPECT, since the ASSERT macros
    // cannot be used in a function that returns a value; a test therefore goes on after a bad
    // status.
    RunResult r = office.job(1, keys);
    EXPECT_EQ(r.status, 0) << r.err;
    return r;
  }

  EdetcOffice office;
  // Nonzero filler, to tell an untouched productivity record from one cleared to zero bytes. Its
  // initializer runs before the constructor body, which already writes it to all eight records.
  const std::string figures = std::string(kProd, '\x42');
};

TEST_F(Keepers, NewTimekeeperStartsAtLevelOne) {
  // Snapshots fall at the number prompt, at the level field, after the level is accepted and after
  // the sixth rate. The four bare Enters after 150 pass over rates 2 to 5.
  auto r = run("{SNAP}5{ENTER}{SNAP}{ENTER}{SNAP}JANE DOE{ENTER}jd{ENTER}150{ENTER}{ENTER}{ENTER}{ENTER}"
               "{ENTER}87.5{ENTER}{SNAP}Y{ENTER}" +
               kEnd);
  // Enter on a blank rate stores the editor's digits of 0.00.
  EXPECT_EQ(rec(5), pad("JANE DOE", 20) + "JD " + " 15000" + "   000   000   000   000" + "  8750" + "1");
  EXPECT_EQ(prod(5), figures) << "writing a timekeeper leaves its productivity record alone";
  EXPECT_EQ(index(), (std::vector<std::string>{"AA :1", "BB :2", "GG :7", "JD :5"}))
      << "blank initials are not indexed";

  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 4u);
  const Snapshot& prompt = shots[0];
  EXPECT_NE(prompt.row(1).find("< ADD/CHANGE/DELETE TIMEKEEPER >"), std::string::npos) << prompt.dump();
  EXPECT_EQ(prompt.text_at(400, 11), "TIMEKEEPER:");
  // Positions are row times 100 plus column, so 415 is row 4, column 15, just past the prompt text
  // that starts at column 4.
  EXPECT_EQ(prompt.cursor_row * 100 + prompt.cursor_col, 415);
  const std::vector<std::pair<int, std::string>> labels = {
      {438, "LEVEL (1-9):"},     {500, "NAME:"},           {541, "INITIALS:"},
      {600, "HOURLY RATE 1:"}, {700, "HOURLY RATE 2:"}, {800, "HOURLY RATE 3:"},
      {636, "HOURLY RATE 4:"}, {736, "HOURLY RATE 5:"}, {836, "HOURLY RATE 6:"}};
  for (const auto& [pos, text] : labels) EXPECT_EQ(prompt.text_at(pos, static_cast<int>(text.size())), text);
  // A new timekeeper: level 1, no description shown until it is accepted.
  EXPECT_EQ(shots[1].text_at(451, 1), "1");
  EXPECT_EQ(shots[1].trimmed_at(457, 20), "");
  EXPECT_EQ(shots[2].text_at(457, 20), pad("PARTNER", 20));
  // An empty name field is drawn as dots, not blanks.
  EXPECT_EQ(shots[2].text_at(515, 20), std::string(20, '.'));
  EXPECT_EQ(shots[3].text_at(851, 7), "  87.50");
}

TEST_F(Keepers, ChangedTimekeeperShowsItsValuesAndLevel) {
  // Written straight to the file because the form itself does not accept a blank level.
  TimekeeperSpec blank = keeper(8, "BLANK LEVEL", "BL");
  blank.level = ' ';
  data::build::write_timekeepers(office.data(), {blank});
  // Timekeeper 2: level 0 refused, then 9.  Timekeeper 8: its blank level
  // is refused until a level is typed.
  auto r = run("2{ENTER}{SNAP}0{ENTER}{SNAP}9{ENTER}{SNAP}{ESC}Y{ENTER}8{ENTER}{ENTER}{SNAP}5{ENTER}{ESC}Y{ENTER}" +
               kEnd);
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 4u);
  EXPECT_EQ(shots[0].text_at(451, 1), "2");
  EXPECT_EQ(shots[0].text_at(457, 20), pad("ASSOCIATE", 20));
  EXPECT_EQ(shots[0].text_at(515, 20), pad("BOB BROWN", 20));
  EXPECT_EQ(shots[0].text_at(615, 7), " 150.00");
  EXPECT_EQ(shots[0].text_at(851, 7), "  99.50");
  // Level 0 and a blank level are refused with the bell only.
  for (int i : {1, 3}) {
    // Bells are not cumulative over the run: the fourth snapshot expects one bell although the
    // second had already recorded one.
    EXPECT_EQ(shots[i].bells, 1) << i;
    EXPECT_EQ(shots[i].cursor_row * 100 + shots[i].cursor_col, 451) << i;
    EXPECT_EQ(shots[i].trimmed_at(1000, 78), "") << i;
  }
  EXPECT_EQ(shots[2].text_at(457, 20), pad("CLERK", 20));
  EXPECT_EQ(shots[2].cursor_row * 100 + shots[2].cursor_col, 515);
  EXPECT_EQ(rec(2).substr(59, 1), "9");
  // The 59 bytes before the level must match the record as first built, so changing only the level
  // disturbs neither name, initials nor rates.
  EXPECT_EQ(rec(2).substr(0, 59), data::build::timekeeper_record(keeper(2, "BOB BROWN", "BB")).bytes().substr(0, 59));
  EXPECT_EQ(rec(8).substr(59, 1), "5");
}

TEST_F(Keepers, DuplicateInitialsWarnButAreKept) {
  // Timekeeper 7 with its own GG: no warning.  Timekeeper 2 takes GG:
  // warning for 7, stored all the same.  Blank initials: no warning.
  auto r = run("7{ENTER}{ENTER}{ENTER}{ENTER}{SNAP}{ESC}Y{ENTER}"
               "2{ENTER}{ENTER}{ENTER}gg{ENTER}{SNAP}{ESC}Y{ENTER}"
               "1{ENTER}{ENTER}{ENTER}   {ENTER}{SNAP}{ESC}Y{ENTER}" +
               kEnd);
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 3u);
  const Snapshot& dup = shots[1];
  // Lower case gg is stored and shown in capitals, padded to three characters.
  EXPECT_EQ(dup.text_at(551, 3), "GG ");
  EXPECT_EQ(dup.text_at(555, 16), "Dup Initials # 7");
  // 7 is the normal colour and 16 is added for blinking; the same sum marks the word WARNING: in
  // the deletion test.
  EXPECT_EQ(dup.fg_at(555), 7 + 16) << "normal colour, blinking";
  EXPECT_EQ(dup.bells, 1);
  EXPECT_EQ(rec(2).substr(20, 3), "GG ");
  for (int i : {0, 2}) {
    EXPECT_EQ(shots[i].text_at(555, 20), std::string(20, ' ')) << i;
    EXPECT_EQ(shots[i].bells, 0) << i;
  }
  std::vector<std::string> entries = index();
  std::sort(entries.begin(), entries.end());  // equal initials in no set order
  // AA and BB are gone as well: timekeeper 1 now has blank initials, which get no entry, and
  // timekeeper 2 has moved from BB to GG.
  EXPECT_EQ(entries, (std::vector<std::string>{"GG :2", "GG :7"}));
}

TEST_F(Keepers, DeletedTimekeepersInitialsNoLongerWarn) {
  // Typing DELETE in the name field and confirming with Y frees the record and returns to the
  // number prompt, so the second line can start with a new number in the same run.
  auto r = run("7{ENTER}{ENTER}DELETE{ENTER}Y{ENTER}"
               "2{ENTER}{ENTER}{ENTER}GG{ENTER}{SNAP}{ESC}Y{ENTER}" +
               kEnd);
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 1u);
  EXPECT_EQ(shots[0].text_at(555, 20), std::string(20, ' ')) << shots[0].dump();
  EXPECT_EQ(shots[0].bells, 0);
  EXPECT_EQ(index(), (std::vector<std::string>{"AA :1", "GG :2"}));
}

// Deleting timekeeper 3 against clients and fees that refer to it.
struct DeleteCase {
  const char* name;
  std::vector<data::build::ClientSpec> clients;
  std::vector<data::build::FeeSpec> fees;  // posted to client record 1
  bool allowed;
  // A refused case must give all five rows, with "" for the blank ones, because the check indexes
  // 0 to 4. Allowed cases leave it empty.
  std::vector<std::string> warning;  // rows 10 to 14 of the screen, trimmed
};

data::build::ClientSpec client(double number, int primary, int secondary, int originating) {
  data::build::ClientSpec c;
  c.number = number;
  c.name = "CLIENT " + std::to_string(static_cast<int>(number));
  c.primary = primary;
  c.secondary = secondary;
  c.originating = originating;
  return c;
}

data::build::FeeSpec fee(int timekeeper, const std::string& status) {
  data::build::FeeSpec f;
  f.timekeeper = timekeeper;
  f.status = status;
  return f;
}

TEST_F(Keepers, DeletionIsRefusedWhileClientsOrFeesReferToTheTimekeeper) {
  // The nine leading blanks match the width of "WARNING: ", so continuation lines start under the
  // text that follows it.
  const std::string role_line2 = "         LIST or WORK-IN-PROCESS REPORT BY ";
  const std::string client_text = "WARNING: A CLIENT exists for this TIMEKEEPER.  Print a SUMMARY CLIENT";
  const std::string fee_text = "FEE transactions exist.  Print a FEE TRANSACTION FILE LIST";
  // Each refused case fixes which role is named. When timekeeper 3 is both primary and secondary
  // of a client, only PRIMARY is reported; when a client and a fee both refer to it, the fee text
  // moves down to row 13 and loses its own WARNING:.
  const DeleteCase cases[] = {
      {"no clients, no fees", {}, {}, true, {}},
      // A client whose primary timekeeper is 0 is passed over whatever else
      // it names; deleted fees do not count.
      {"only deleted fees", {client(1001, 1, 2, 1), client(1002, 0, 3, 3)}, {fee(3, "D"), fee(1, " ")}, true, {}},
      {"originating", {client(1001, 1, 2, 1), client(1002, 2, 1, 3)}, {}, false,
       {client_text, role_line2 + "ORIGINATING TIMEKEEPER.", "", "", ""}},
      {"primary over secondary", {client(1001, 3, 3, 1)}, {}, false,
       {client_text, role_line2 + "PRIMARY TIMEKEEPER.", "", "", ""}},
      {"fee only", {client(1001, 1, 1, 1)}, {fee(1, " "), fee(3, " ")}, false,
       {"WARNING: " + fee_text, "         for this TIMEKEEPER.", "", "", ""}},
      {"client and fee", {client(1001, 2, 3, 1)}, {fee(3, " ")}, false,
       {client_text, role_line2 + "SECONDARY TIMEKEEPER.", "", "         " + fee_text,
        "         for this TIMEKEEPER."}},
  };
  // All cases share one office, so timekeeper 3, its productivity figures and the clients are
  // written anew each time; an allowed deletion in an earlier case has wiped the first two.
  for (const DeleteCase& c : cases) {
    SCOPED_TRACE(c.name);
    data::build::write_timekeepers(office.data(), {keeper(3, "CAROL CLARK", "CC", '4')});
    office.write_record(masters::kTimekeeperProductivityFileName, kProd, 3, figures);
    data::build::write_clients(office.data(), c.clients);
    {
      // Sets the fee counter back to 0 before this case's fees are added. The inner block ends the
      // index object's life before add_fee and the program run.
      data::BlockIndex key(office.data() + "znclient.key", data::KeyKind::Number);
      data::write_counter(key, data::client_key::kFees, 0);
    }
    for (const auto& f : c.fees) data::build::add_fee(office.data(), 1, f);
    // Taken after the setup and before the run, so a difference can only come from the program.
    const std::string before = files();

    // Delete, then (when refused) back out of the form.
    auto r = run("3{ENTER}{ENTER}delete{ENTER}Y{ENTER}{SNAP}{BS}{BS}" + kEnd);
    auto shots = EdetcOffice::screens(r);
    ASSERT_GE(shots.size(), 1u);
    const Snapshot& s = shots[0];
    if (c.allowed) {
      // A freed record keeps its 60 bytes: an asterisk, 58 blanks and level 1.
      EXPECT_EQ(rec(3), "*" + std::string(58, ' ') + "1");
      EXPECT_EQ(prod(3), std::string(kProd, '\0'));
      EXPECT_EQ(s.cursor_row * 100 + s.cursor_col, 415) << "back at the number prompt";
      EXPECT_EQ(index(), (std::vector<std::string>{"AA :1", "BB :2", "GG :7"}));
    } else {
      EXPECT_EQ(files(), before);
      for (int row = 0; row < 5; ++row) EXPECT_EQ(s.trimmed_at(1000 + 100 * row, 78), c.warning[row]) << row;
      EXPECT_EQ(s.fg_at(1000), 7 + 16) << "WARNING: blinks";
      EXPECT_EQ(s.fg_at(1010), 7);
      EXPECT_EQ(s.text_at(515, 20), pad("CAROL CLARK", 20)) << "the name field gets its name back";
      EXPECT_EQ(s.cursor_row * 100 + s.cursor_col, 515);
      EXPECT_EQ(s.bells, 1);
    }
  }
}

TEST_F(Keepers, RefusedNumbersAndLeftFormsWriteNothing) {
  const std::string before = files();
  // Number 9 exceeds the maximum and 0 is below the first record. The forms for existing
  // timekeeper 2 and unused number 6 are then filled in part and abandoned by answering N.
  auto r = run("9{ENTER}{SNAP}0{ENTER}{SNAP}2{ENTER}4{ENTER}SOMEONE ELSE{ENTER}{ESC}N{ENTER}{BS}"
               "6{ENTER}{ENTER}NEW ONE{ENTER}{ESC}N{ENTER}{BS}" +
               kEnd);
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 2u);
  EXPECT_EQ(shots[0].trimmed_at(1000, 78), "SYSTEM CONFIGURED FOR A MAXIMUM OF 8 TIMEKEEPERS");
  EXPECT_EQ(shots[0].bells, 1);
  // Number 0 gets the bell alone, and the message left by 9 is gone from row 10.
  EXPECT_EQ(shots[1].trimmed_at(1000, 78), "");
  EXPECT_EQ(shots[1].bells, 1);
  EXPECT_EQ(files(), before);
}

TEST_F(Keepers, ClosingListOnEveryDestination) {
  // The 30 columns before RATE 1 are three for the number, a blank, three for the initials, a
  // blank, the 20 of the name and the two blanks that lead each 8-character rate.
  const std::string heads = pad("TIMEKEEPER", 30) + "RATE 1  RATE 2  RATE 3  RATE 4  RATE 5  RATE 6 LVL" + kCRLF +
                            pad("----------", 30) + "------  ------  ------  ------  ------  ------ ---" + kCRLF;
  const std::string rates = "  150.00  120.00    0.00    0.00    0.00   99.50";
  const std::string body = "  1 AA  " + pad("ANNE ADAMS", 20) + rates + "  2" + kCRLF + "  2 BB  " +
                           pad("BOB BROWN", 20) + rates + "  2" + kCRLF;
  struct Destination {
    const char* name;
    std::string dialog;
    bool file, printer;
  };
  const Destination destinations[] = {
      {"display", "D{ENTER}C{ENTER}", false, false},
      {"printer", "P{ENTER}{ENTER}", false, true},
      {"file", "S{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}", true, false},
  };
  for (const Destination& d : destinations) {
    SCOPED_TRACE(d.name);
    // Output left by an earlier destination would upset the existence checks at the end of the
    // loop. A file that is not there makes remove fail, which does no harm here.
    std::remove(office.inst.file("printer.out").c_str());
    std::remove((office.data() + "REPORT01.TXT").c_str());
    auto r = run("{ESC}{ENTER}{SNAP}" + d.dialog + "Y{ENTER}{SNAP}{ENTER}");
    auto shots = EdetcOffice::screens(r);
    ASSERT_GE(shots.size(), 2u);
    EXPECT_NE(shots[0].row(1).find("< PRINT TIMEKEEPER LIST >"), std::string::npos) << shots[0].dump();
    const std::string out = d.file ? read_file(office.data() + "REPORT01.TXT")
                                   : d.printer ? read_file(office.inst.file("printer.out")) : "";
    if (d.file || d.printer) {
      EXPECT_EQ(out.substr(0, 33), "ZELT TIMEKEEPER LIST - 03/31/25  ") << out;
      const std::size_t at = out.find(heads);
      // Must stop the test when the heading is missing, since the next line computes an offset
      // from this position.
      ASSERT_NE(at, std::string::npos) << out;
      EXPECT_EQ(out.substr(at + heads.size(), body.size()), body) << out;
    } else {
      EXPECT_TRUE(shots[1].contains("  7 GG  GRACE GREEN")) << shots[1].dump();
      EXPECT_TRUE(shots[1].contains("  4     NO INITIALS")) << shots[1].dump();
    }
    // Each destination must produce its own output and no other; the display run leaves neither
    // file behind.
    EXPECT_EQ(file_exists(office.data() + "REPORT01.TXT"), d.file);
    EXPECT_EQ(file_exists(office.inst.file("printer.out")), d.printer);
  }
}

}  // namespace
}  // namespace zelt::test
