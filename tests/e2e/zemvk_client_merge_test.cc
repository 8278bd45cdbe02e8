// zemvk's merge of client/case changes (integration menu choice 1) end to
// end: the checks and their codes, adds and changes, the "*" and date rules,
// changes carried to the other cases, interruption, the verification report
// on the screen and the printer, and the client file checked afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/client.h"
#include "datafiles/exchange.h"
#include "tests/e2e/zemvk_client_fixture.h"

namespace zelt::test {
namespace {

namespace c = data::client;
namespace l = data::mvk_line;

// Choice 1 and its first confirmation.
const std::string kStart = "1OK{ENTER}";
// The closing confirmation.
const std::string kDone = "{SNAP}OK{ENTER}";

class ClientMerge : public ::testing::Test, public MvkClientOffice {
 protected:
  // Prints the verification report (choice 2 of its menu) and returns to the
  // main menu; the printer output is returned.
  std::string merge_and_print(const std::vector<Record>& lines, RunResult* run = nullptr) {
    write_changes(lines);
    return print_merge(run);
  }
  // The same with mvk_zelt.dta as it stands.
  std::string print_merge(RunResult* run = nullptr) {
    auto r = integration(kStart + kDone + "2OK{ENTER}R");
    EXPECT_EQ(r.status, 0) << r.err;
    if (run) *run = r;
    return read_file(inst.file("printer.out"));
  }
  // The verification lines of a printed report: the lines between the
  // heading and the legend (or the form feed).
  static std::vector<std::string> listed(const std::string& printed) {
    std::vector<std::string> out;
    std::size_t at = printed.find("-----\r\n");
    if (at == std::string::npos) return out;
    at += 7;
    for (;;) {
      const std::size_t end = printed.find("\r\n", at);
      if (end == std::string::npos || end == at) break;
      const std::string line = printed.substr(at, end - at);
      if (line.rfind("CODE   DESCRIPTION", 0) == 0 || line[0] == '\f') break;
      out.push_back(line);
      at = end + 2;
    }
    return out;
  }
  // Row 7 from position 717: the old count, MORVIK count, new count,
  // changes and errors, five characters each at 717, 726, 737, 749 and 757
  // (an empty text for a counter not shown).
  static std::string counters(const std::vector<std::string>& five) {
    std::string row(45, ' ');
    const int at[] = {0, 9, 20, 32, 40};
    for (std::size_t i = 0; i < five.size(); ++i)
      row.replace(at[i] + 5 - five[i].size(), five[i].size(), five[i]);
    return row;
  }
  static std::string code_of(const std::string& verification_line) {
    return verification_line.size() > 66 ? verification_line.substr(66) : "";
  }
};

TEST_F(ClientMerge, ClientNumberTextCases) {
  struct Case {
    const char* text;
    const char* code;
  };
  const Case cases[] = {
      {"1000-01", "40"},   // a minus sign: no lookup
      {"1000..01", "40"},  // two points in a row
      {"0.00", "40"},      // value 0
      {"12A4", "40"},      // a letter: not read as client 12
      {"1000.123", "40"},  // more decimals than the format's 2
      {"1001", ""},        // 1001.00, an existing client: changed
      {"1000.1", "50"},    // 1000.10: added
  };
  std::vector<Record> lines;
  for (const Case& k : cases) lines.push_back(line("C", k.text, "NEW NAME"));
  const auto got = listed(merge_and_print(lines));
  ASSERT_EQ(got.size(), std::size(cases));
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(code_of(got[i]), cases[i].code) << cases[i].text;
  EXPECT_EQ(client_record(4).text(c::kName), "NEW NAME");
  ASSERT_EQ(client_count(), 6);
  EXPECT_EQ(client_record(6).number(c::kNumber), 100010);
  EXPECT_EQ(client_record(1).text(c::kName), "ANDERSON, ANNA") << "12A4 and 1000-01 change nobody";
  EXPECT_EQ(check(), "");
}

TEST_F(ClientMerge, RecordCountsComeFromTheSystemLogNotTheMenu) {
  // The menu hands on the start-up program's zero counts; the merge checks
  // against the system log's 30 timekeepers and 60 categories all the same.
  auto menu = inst.run("zelt3", "0{ENTER}Y{ENTER}");
  ASSERT_EQ(menu.status, 0) << menu.err;
  ASSERT_EQ(inst.state().timekeeper_count, 0);
  ASSERT_EQ(inst.state().category_count, 0);
  Record change = line("C", "1001", "BAKER, ROBERT");
  change.set_text(l::kPrimaryTimekeeper, "005");
  change.set_text(l::kCategory, "003");
  const auto got = listed(merge_and_print({change}));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(code_of(got[0]), "");
  EXPECT_EQ(client_record(4).raw(c::kPrimaryTimekeeper), "005");
}

TEST_F(ClientMerge, LastFailingCheckWinsAndTextsMustBeWholeNumbers) {
  std::vector<Record> lines;
  auto with = [&](const Field& f, const char* v, const char* number = "1001") {
    Record r = line("C", number, "BAKER, BOB");
    r.set_text(f, v);
    lines.push_back(r);
  };
  with(l::kPrimaryTimekeeper, "004");    // free
  with(l::kSecondaryTimekeeper, "031");  // above the count
  with(l::kOriginatingTimekeeper, "1A"); // not a whole number: not timekeeper 1
  with(l::kCategory, "0.1");
  Record both = line("C", "1001", "BAKER, BOB");
  both.set_text(l::kPrimaryTimekeeper, "004");
  both.set_text(l::kCategory, "009");
  lines.push_back(both);  // primary and category: 30 only
  Record all = both;
  all.set_text(l::kClientNumber, "     1000-01");
  lines.push_back(all);  // ... and the client number last: 40
  Record add = both;
  add.set_text(l::kAction, "A");
  lines.push_back(add);  // an add of an existing client: 41 after them all
  const Record before = client_record(4);
  const auto got = listed(merge_and_print(lines));
  std::vector<std::string> codes;
  for (const auto& g : got) codes.push_back(code_of(g));
  EXPECT_EQ(codes, (std::vector<std::string>{"20", "21", "22", "30", "30", "40", "41"}));
  EXPECT_EQ(client_record(4).bytes(), before.bytes()) << "a refused line changes nothing";
}

TEST_F(ClientMerge, AddLineForAnExistingClientIsRefused) {
  const Record before = client_record(2);
  RunResult r;
  const auto got = listed(merge_and_print({line("A", "1000.01", "SOMEONE ELSE")}, &r));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(code_of(got[0]), "41");
  EXPECT_EQ(client_record(2).bytes(), before.bytes());
  EXPECT_EQ(client_count(), 5);
  const Snapshot& s = r.nth("zemvk");
  EXPECT_EQ(s.text_at(717, 45), counters({"5", "1", "", "0", "1"})) << "a code 41 before the lock is no change";
}

TEST_F(ClientMerge, ChangeLineForAMissingClientAddsIt) {
  Record add = line("C", "2000.05", "zimmer, zoe", "NEW MATTER");
  add.set_text(l::kAddress3, "SUITE 9");
  add.set_text(l::kPrimaryTimekeeper, "003");
  add.set_text(l::kSecondaryTimekeeper, "5");
  add.set_text(l::kCategory, "002");
  add.set_text(l::kReference, "*NOT A FLAG HERE");
  add.set_text(l::kDateAdded, "07041999");
  Record plain = line("Q", "2000.06", "YOUNG, YVES");  // neither A nor C: added, no code
  RunResult r;
  const auto got = listed(merge_and_print({add, plain}, &r));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(code_of(got[0]), "50");
  EXPECT_EQ(code_of(got[1]), "");
  const Snapshot& s = r.nth("zemvk");
  EXPECT_EQ(s.text_at(717, 45), counters({"5", "2", "7", "2", "1"}));
  ASSERT_EQ(client_count(), 7);

  // The new client template with the received fields.
  Record want = data::new_client("033125", inst.state().client_defaults);
  want.set_number(c::kNumber, 200005);
  want.set_text(c::kName, "zimmer, zoe");
  want.set_text(c::kNameKey, "ZIMMER, ");
  want.set_text(c::kName2, "NEW MATTER");
  want.set_text(c::kAddress1, "1 OLD ROAD");
  want.set_text(c::kAddress3, "SUITE 9");
  want.set_text(c::kCity, "OLDTOWN");
  want.set_text(c::kPrimaryTimekeeper, "003");
  want.set_text(c::kSecondaryTimekeeper, "005");
  want.set_text(c::kOriginatingTimekeeper, "001");
  want.set_text(c::kCategory, "002");
  want.set_text(c::kReference, "*NOT A FLAG HERE");
  want.set_text(c::kDateAdded, "070499");
  const Record got6 = client_record(6);
  EXPECT_EQ(got6.bytes().substr(0, 584), want.bytes().substr(0, 584));
  EXPECT_EQ(got6.bytes().substr(616), want.bytes().substr(616)) << "fee, ledger and allocation chains empty";
  EXPECT_EQ(check(), "");
}

TEST_F(ClientMerge, ClientWideChangesReachTheOtherCases) {
  Record change = line("C", "1000.01", "ANDERSON-WEST, ANNA", "LEASE");
  change.set_text(l::kAddress1, "2 NEW ROAD");
  change.set_text(l::kCity, "NEWTOWN");
  change.set_text(l::kNote1, "ONLY THIS CASE");
  merge_and_print({change});
  for (int r : {1, 2, 3}) {
    SCOPED_TRACE(r);
    const Record rec = client_record(r);
    EXPECT_EQ(rec.text(c::kAddress1), "2 NEW ROAD");
    EXPECT_EQ(rec.text(c::kCity), "NEWTOWN");
    EXPECT_EQ(rec.text(c::kName), "ANDERSON-WEST, ANNA");
    EXPECT_EQ(rec.text(c::kNameKey), "ANDERSON") << "the name key follows the name";
  }
  EXPECT_EQ(client_record(1).text(c::kName2), "GENERAL") << "the case description is the case's own";
  EXPECT_EQ(client_record(1).text(c::kNote1), "");
  EXPECT_EQ(client_record(2).text(c::kNote1), "ONLY THIS CASE");
  EXPECT_EQ(client_record(4).text(c::kAddress1), "1 OLD ROAD") << "1001.00 is another client";
  EXPECT_EQ(client_record(5).text(c::kCity), "OLDTOWN");
  EXPECT_EQ(check(), "");
}

TEST_F(ClientMerge, FailureWhileCarryingLeavesTheLineForTheNextRun) {
  // Case 1000.02 points past the end of the file: the walk to the other
  // cases stops there, after 1000.02 got the change but before 1000.00 and
  // the changed case 1000.01 itself.
  Record damaged = client_record(3);
  damaged.set_number(c::kNextByNumber, 99);
  RecordFile(data() + "znclient.dta", c::kRecordLength).write(3, damaged);
  Record change = line("C", "1000.01", "ANDERSON, ANNA", "LEASE");
  change.set_text(l::kAddress1, "2 NEW ROAD");
  write_changes({change});
  auto r = integration(kStart + "{SNAP}{ENTER}");
  ASSERT_EQ(r.status, 0) << r.err;
  const Snapshot& s = r.nth("zemvk");
  EXPECT_TRUE(s.contains("ERROR # 62")) << s.dump();
  EXPECT_TRUE(s.contains("5305")) << s.dump();
  EXPECT_EQ(client_record(2).text(c::kAddress1), "1 OLD ROAD");
  EXPECT_EQ(data_bytes("mvk_zelt.dta").substr(0, 1), "C") << "the line is not marked";

  // Repaired, the next run carries the change to every case.
  damaged.set_number(c::kNextByNumber, 4);
  RecordFile(data() + "znclient.dta", c::kRecordLength).write(3, damaged);
  print_merge();
  for (int rec : {1, 2, 3}) EXPECT_EQ(client_record(rec).text(c::kAddress1), "2 NEW ROAD") << rec;
  EXPECT_EQ(check(), "");
}

TEST_F(ClientMerge, ANameCarriedOverMovesTheCasesInTheNameChain) {
  // ANDERSON -> YOUNG moves all three cases behind CARTER in the name chain.
  merge_and_print({line("C", "1000.02", "YOUNG, ANNA", "DIVORCE")});
  for (int r : {1, 2, 3}) EXPECT_EQ(client_record(r).text(c::kNameKey), "YOUNG, A") << r;
  EXPECT_EQ(check(), "");
}

TEST_F(ClientMerge, DateOfZerosIsTodayAndFlagsStay) {
  Record flagged = client_record(4);
  flagged.set_text(c::kReference, "*KEEP THE FLAG");
  flagged.set_text(c::kNote2, "*FLAGGED NOTE");
  RecordFile(data() + "znclient.dta", c::kRecordLength).write(4, flagged);
  Record change = line("C", "1001", "BAKER, BOB");
  change.set_text(l::kDateAdded, "00000000");
  change.set_text(l::kReference, "NEW REFERENCE");
  change.set_text(l::kNote2, "NEW NOTE");
  merge_and_print({change});
  const Record rec = client_record(4);
  EXPECT_EQ(rec.raw(c::kDateAdded), "033125");
  EXPECT_EQ(rec.text(c::kReference), "*NEW REFERENCE");
  EXPECT_EQ(rec.text(c::kNote2), "*NEW NOTE");
  EXPECT_EQ(rec.text(c::kNote1), "");
}

TEST_F(ClientMerge, InterruptionAfterThreeOfTenLines) {
  Record flagged = client_record(4);
  flagged.set_text(c::kReference, "*FLAG");
  RecordFile(data() + "znclient.dta", c::kRecordLength).write(4, flagged);
  std::vector<Record> lines;
  for (int i = 0; i < 10; ++i) lines.push_back(line("C", i == 1 ? "1001" : "1002", "CHANGED " + std::to_string(i)));
  lines[1].set_text(l::kReference, "REF");
  write_changes(lines);
  // The fourth look for a waiting key (before line 4) sees escape; escape
  // again at the pause interrupts.
  auto r = integration(kStart + "{AFTER 4}{ESC}{ESC}" + kDone + "R");
  ASSERT_EQ(r.status, 0) << r.err;
  const Snapshot& s = r.nth("zemvk");
  EXPECT_EQ(s.text_at(900, 44), "TASK INTERRUPTED - ENTER 'OK' TO CONTINUE...");
  EXPECT_EQ(s.cursor(), 944);
  EXPECT_EQ(s.text_at(749, 5), "    3");
  const std::string after = data_bytes("mvk_zelt.dta");
  ASSERT_EQ(after.size(), 10u * 416) << "kept after an interruption";
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    Record want = lines[i];
    if (i < 3) want.set_text(l::kAction, "X");
    if (i == 1) want.set_text(l::kReference, "*REF");  // the "*" goes into the line too
    EXPECT_EQ(after.substr(i * 416, 416), want.bytes());
  }
  EXPECT_EQ(client_record(5).text(c::kName), "CHANGED 2");
  EXPECT_FALSE(file_exists(data() + "zncerr01.dta")) << "the verification file goes after the report";

  // The next run goes on with lines 4 to 10.
  auto again = integration(kStart + kDone + "R");
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.nth("zemvk").text_at(749, 5), "    7");
  EXPECT_EQ(client_record(5).text(c::kName), "CHANGED 9");
  EXPECT_FALSE(file_exists(data() + "mvk_zelt.dta")) << "deleted after a complete run";
}

TEST_F(ClientMerge, ShortLastLineIsListedAsDamagedNotMerged) {
  write_changes({line("C", "1001", "BAKER, ROBERT"), line("C", "1002", "CARTER, C")});
  std::string bytes = data_bytes("mvk_zelt.dta");
  bytes.resize(416 + 300);  // the second line lost its last 116 bytes
  write_file(data() + "mvk_zelt.dta", bytes);
  const Record before = client_record(5);
  const auto got = listed(print_merge());
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1], "        1002 DAMAGED LINE - NOT MERGED ONLY 300 OF 416 BYTES");
  EXPECT_EQ(client_record(4).text(c::kName), "BAKER, ROBERT");
  EXPECT_EQ(client_record(5).bytes(), before.bytes()) << "no field blanked";
}

}  // namespace
}  // namespace zelt::test
