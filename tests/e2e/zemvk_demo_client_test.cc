// Menu choice 8 on the demo office, end to end from the main menu, with the
// client/case changes written by the case-management command zemorvik: the
// merge and its printed verification report, then the transfer read back
// by zemorvik.
#include <gtest/gtest.h>

#include <string>

#include "datafiles/client.h"
#include "tests/support/e2e.h"

namespace zelt::test {
namespace {

namespace c = data::client;

// Client record of a number (decimals shifted in) in a client file's bytes;
// empty when no record holds it.
std::string client_with(const std::string& file, double number) {
  // The bound leaves out a last piece shorter than a record, and the first record holding the
  // number wins. Numbers are stored as hundredths, so 1007.01 is looked up as 100701.
  for (std::size_t at = 0; at + c::kRecordLength <= file.size(); at += c::kRecordLength) {
    const Record r(file.substr(at, c::kRecordLength));
    if (r.number(c::kNumber) == number) return r.bytes();
  }
  return "";
}

TEST(MvkDemoClients, MergeFromTheMainMenuThenTransfer) {
  Installation inst(true);
  ASSERT_TRUE(inst.made_by_setup());
  inst.env["ZELT_LPT1"] = inst.file("printer.out");
  // The third line leaves the address empty and names timekeeper 31, so the address checked later
  // in 1007.02 has to come from the first line, not from its own.
  write_file(inst.file("changes.csv"),
             "# a change reaching the other case, a new case, a timekeeper the office does not have\n"
             "C,1007.01,\"ANDERSON, ANNA\",Lease review,400 Harbour Street,,,RED WING,MN,55066,1,1,1,1,,,,,,\n"
             "A,1007.50,\"ANDERSON, ANNA\",New matter,400 Harbour Street,,,RED WING,MN,55066,1,1,1,1,,,,,,03/20/2025\n"
             "C,1007.02,\"ANDERSON, ANNA\",Contract dispute,,,,,,,31,1,1,1,,,,,,\n");
  RunOptions o;
  o.cwd = inst.dir();
  o.args = {"clients", inst.dir(), inst.file("changes.csv")};
  auto made = run_program("zemorvik", o);
  ASSERT_EQ(made.status, 0) << made.err << made.out;
  ASSERT_EQ(read_file(inst.data_file("mvk_zelt.dta")).size(), 3u * 416);

  // In order: choice 8, the merge and its first confirmation, the closing confirmation, the
  // printed report, R back to the main menu, then out of the program.
  auto merge = inst.run("zelt3", "8{ENTER}1OK{ENTER}OK{ENTER}2OK{ENTER}R0{ENTER}Y{ENTER}");
  ASSERT_EQ(merge.status, 0) << merge.err;
  const std::string printed = read_file(inst.file("printer.out"));
  // The line break straight after the padded case description shows that no code was listed; a
  // code would follow two blanks further on, as the 20 does for 1007.02.
  EXPECT_NE(printed.find("     1007.01 ANDERSON, ANNA            Lease review             \r\n"), std::string::npos)
      << printed;
  EXPECT_NE(printed.find("     1007.50 ANDERSON, ANNA            New matter               \r\n"), std::string::npos);
  EXPECT_NE(printed.find("     1007.02 ANDERSON, ANNA            Contract dispute           20\r\n"),
            std::string::npos);
  EXPECT_NE(printed.find(" 20    PRIMARY TIMEKEEPER NOT FOUND."), std::string::npos);
  // A refused line does not keep the change file: the run went through to its end, so the file is
  // deleted.
  EXPECT_FALSE(file_exists(inst.data_file("mvk_zelt.dta")));

  const std::string clients = read_file(inst.data_file("znclient.dta"));
  const Record lease(client_with(clients, 100701));
  const Record dispute(client_with(clients, 100702));
  const Record added(client_with(clients, 100750));
  // client_with gives an empty text for a missing client, so the size is checked before any field
  // of the new record is read.
  ASSERT_EQ(added.size(), static_cast<std::size_t>(c::kRecordLength)) << "1007.50 added";
  EXPECT_EQ(lease.text(c::kAddress1), "400 Harbour Street");
  EXPECT_EQ(dispute.text(c::kAddress1), "400 Harbour Street") << "carried to the other case";
  // The refused line spelled it "Contract dispute"; the capitals show that the stored text was not
  // overwritten.
  EXPECT_EQ(dispute.text(c::kName2), "CONTRACT DISPUTE") << "its own refused line changed nothing";
  EXPECT_EQ(added.raw(c::kDateAdded), "032025");
  RunOptions check;
  check.cwd = inst.dir();
  check.args = {"--check", inst.dir()};
  auto checked = run_program("zedump", check);
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;

  // The transfer, listed by the case-management side.
  auto transfer = inst.run("zelt3", "8{ENTER}2OK{ENTER}OK{ENTER}0{ENTER}Y{ENTER}");
  ASSERT_EQ(transfer.status, 0) << transfer.err;
  const std::string lines = read_file(inst.data_file("zelt_mvk.dta"));
  // Each transfer line starts with its action letter and the number right-aligned in 12
  // characters.
  const std::size_t a = lines.find("A     1007.02"), b = lines.find("A     1007.50");
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(b, std::string::npos);
  // Lines are 416 bytes, so this distance means that no other client stands between the two.
  EXPECT_EQ(b, a + 416) << "the new case follows 1007.02 in number order";
  RunOptions show;
  show.cwd = inst.dir();
  show.args = {"show", inst.dir()};
  auto shown = run_program("zemorvik", show);
  ASSERT_EQ(shown.status, 0) << shown.err;
  // 1007.50 exists only since the merge, so finding it here shows the added case went out through
  // the transfer and was read back.
  EXPECT_NE(shown.out.find("1007.50"), std::string::npos) << shown.out;
}

}  // namespace
}  // namespace zelt::test
