/*
 * Tests the input parsers directly, then runs the zemorvik command against a test installation and
 * reads back the files it wrote. The parser tests compare values in their shifted form, such as
 * 100701 for 1007.01. The last test goes furthest: it writes the demo exchange files, runs both
 * merges from the main menu and checks the resulting counters, reports and client chain. Its steps
 * build on each other, so their order matters.
 */
#include "platform/morvik/morvik.h"

#include <gtest/gtest.h>

#include "datafiles/build_client.h"
#include "datafiles/client_chain.h"
#include "datafiles/exchange.h"
#include "tests/support/e2e.h"

namespace zelt::morvik {
namespace {

using Values = std::vector<std::string>;

TEST(MorvikInput, LinesSplitAsCsvOrTabs) {
  // The cases cover both separators, doubled quotes, blanks inside and outside quotes, and the
  // empty line, which gives one empty value.
  struct Case {
    std::string line;
    Values values;
  } cases[] = {
      {"a, b ,c", {"a", "b", "c"}},
      {"\"x, y\",\"say \"\"hi\"\"\",", {"x, y", "say \"hi\"", ""}},
      {" \"  kept  \" ,z", {"  kept  ", "z"}},
      {"a, b\t c ,d", {"a, b", " c ,d"}},
      {"", {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(split_line(c.line), c.values) << c.line;
  // An open quote is an error because the commas after it would otherwise be swallowed into one
  // value.
  EXPECT_THROW(split_line("\"open, never closed"), InputError);
  EXPECT_TRUE(skipped("   # note"));
  EXPECT_TRUE(skipped(" \t "));
  EXPECT_FALSE(skipped("1007.01,7"));
}

TEST(MorvikInput, ClientNumbersFollowTheOfficeFormat) {
  struct Case {
    std::string text;
    int decimals;
    double number;  // 0: refused
  } cases[] = {
      {"1007.01", 2, 100701}, {"1007.1", 2, 100710}, {"1007", 2, 100700}, {" 1234 ", 0, 1234},
      {"12A4", 2, 0},         {"1.234", 2, 0},       {"1.5", 0, 0},       {"", 2, 0},
      {"-5", 0, 0},           {"0", 0, 0},           {".", 2, 0},
  };
  for (const auto& c : cases) {
    // 0 can stand for "refused" in the table because client_number does not accept 0 itself.
    if (c.number == 0) {
      EXPECT_THROW(client_number(c.text, c.decimals), InputError) << c.text;
    } else {
      EXPECT_EQ(client_number(c.text, c.decimals), c.number) << c.text;
    }
  }
}

TEST(MorvikInput, TimeLinesBecomeExchangeRecords) {
  // 120 characters do not divide evenly by 50, so the last piece shows that the remainder is kept.
  const std::string long_text(120, 'x');
  data::TimeEntry e =
      time_entry(split_line("1007.01,7,03/20/25,2/1/5,1.5,45.50,125,4,FIRST," + long_text), 2);
  EXPECT_EQ(e.client_number, 100701);
  EXPECT_EQ(e.form, data::TimekeeperForm::Text);
  EXPECT_EQ(e.date, "032025");
  EXPECT_EQ(e.code, (data::TransactionCode{2, 1, 5}));
  // Hours, amount and rate are hundredths: 1.5 is 150, 45.50 is 4550 and 125 is 12500.
  EXPECT_EQ(e.hours, 150);
  EXPECT_EQ(e.amount, 4550);
  EXPECT_EQ(e.rate, 12500);
  EXPECT_EQ(e.category, 4);
  EXPECT_EQ(e.description, (Values{"FIRST", std::string(50, 'x'), std::string(50, 'x'), std::string(20, 'x')}));

  data::TimeEntry i = time_entry(split_line("1007.01,i300,032025,33001,0.25,,,"), 2);
  EXPECT_EQ(i.form, data::TimekeeperForm::Integer);
  EXPECT_EQ(i.timekeeper, 300);
  // 33001 is 3 * 10000 + 3 * 1000 + 1. The record below must give the same value back, which
  // checks the packing in both directions.
  EXPECT_EQ(i.code, (data::TransactionCode{3, 3, 1}));
  Record r = data::time_record(i, 0);
  EXPECT_EQ(data::timekeeper_of(r), 300);
  EXPECT_EQ(data::code_value_of(r), 33001u);

  // Each line has one fault and is otherwise acceptable, so a refusal can be traced to the value
  // named beside it. The last has three decimals in the client number.
  for (const char* bad : {"1007.01,100,032025,1,1,,,",     // no two-digit form
                          "1007.01,7,133125,1,1,,,",       // month 13
                          "1007.01,7,032025,4/0/1,1,,,",   // bill code 4
                          "1007.01,7,032025,40001,1,,,",   // the same as a value
                          "1007.01,7,032025,1,1.255,,,",   // three decimals of hours
                          "1007.01,7,032025,1,1,,",        // a value short
                          "1007.011,7,032025,1,1,,,"}) {
    EXPECT_THROW(time_entry(split_line(bad), 2), InputError) << bad;
  }
}

TEST(MorvikInput, ClientLinesAreWrittenInTheirColumns) {
  namespace L = data::mvk_line;
  Record l = client_case_line(split_line("A,1007.05,ACME WIDGETS,Lease dispute,1 Main St,,,Springfield,IL,"
                                         "62701,7,0,12,3,REF,REF2,NOTE,,,03/20/2025"),
                              2);
  // 414 characters of fields and the two line end characters checked below.
  EXPECT_EQ(l.size(), 416u);
  EXPECT_EQ(l.raw(L::kAction), "A");
  // The number is right-aligned in 12 characters.
  EXPECT_EQ(l.raw(L::kClientNumber), "     1007.05");
  EXPECT_EQ(l.text(L::kName), "ACME WIDGETS");
  EXPECT_EQ(l.text(L::kCity), "Springfield");
  // The four values are 7, 0, 12 and 3, each filled to three digits.
  EXPECT_EQ(l.raw(L::kPrimaryTimekeeper) + l.raw(L::kSecondaryTimekeeper) + l.raw(L::kOriginatingTimekeeper) +
                l.raw(L::kCategory),
            "007000012003");
  EXPECT_EQ(l.raw(L::kReference2), "REF2         ");
  EXPECT_EQ(l.raw(L::kDateAdded), "03202025");
  EXPECT_EQ(l.slice(414, 2), "\r\n");
  // Two-digit years take the century of the two-digit year rule; no date
  // is zeros.
  EXPECT_EQ(client_case_line(split_line("C,1,N,,,,,,,,1,1,1,1,,,,,,033199"), 0).raw(L::kDateAdded), "03311999");
  EXPECT_EQ(client_case_line(split_line("C,1,N,,,,,,,,1,1,1,1,,,,,,03/31/05"), 0).raw(L::kDateAdded), "03312005");
  // The line stops after the name; the missing values count as empty.
  EXPECT_EQ(client_case_line(split_line("C,1,N"), 0).raw(L::kDateAdded), "00000000");

  // One refusal for each kind of check: the action, a name of 51 characters, a timekeeper above
  // 999, and a second reference of 13 characters.
  EXPECT_THROW(client_case_line(split_line("X,1,N"), 0), InputError);
  EXPECT_THROW(client_case_line(split_line("A,1," + std::string(51, 'N')), 0), InputError);
  EXPECT_THROW(client_case_line(split_line("A,1,N,,,,,,,,1000"), 0), InputError);
  EXPECT_THROW(client_case_line(split_line("A,1,N,,,,,,,,,,,,,REFERENCE-2-X"), 0), InputError);
}

TEST(MorvikInput, ErrorsNameTheLine) {
  try {
    parse_lines("# heading\n1007.01,7,032025,1,1,,,\n\n1007.01,7,032025,1,x,,,\n",
                [](const Values& v) { return time_entry(v, 2); });
    // Reached when parse_lines returns normally, which would otherwise let the test pass without
    // checking anything.
    ADD_FAILURE() << "no error";
  } catch (const InputError& e) {
    EXPECT_NE(std::string(e.what()).find("line 4: hours"), std::string::npos) << e.what();
  }
}

// The command end to end on an installation.
class MorvikCommand : public ::testing::Test {
 protected:
  // Runs the command in the installation's directory; the input text is what it reads when the
  // file argument is "-".
  test::RunResult zemorvik(const std::vector<std::string>& args, const std::string& input = "") {
    test::RunOptions o;
    o.cwd = inst.dir();
    o.args = args;
    o.keys = input;
    return test::run_program("zemorvik", o);
  }
  test::Installation inst;
};

TEST_F(MorvikCommand, WritesTheExchangeFilesAndListsTheTransfer) {
  ASSERT_TRUE(inst.made_by_setup());
  auto t = zemorvik({"time", inst.dir(), "-"},
                    "# client,tk,date,code,hours,amount,rate,category,lines\n"
                    "1007.01,7,032025,0/0/1,1.5,,,,Telephone conference\n"
                    "1008.02,i12,032125,21005,0.25,10.00,,3\n");
  ASSERT_EQ(t.status, 0) << t.err;
  EXPECT_NE(t.out.find("2 time transactions written"), std::string::npos) << t.out;
  data::TimeExchange x(inst.data_file(""), OpenMode::MustExist);
  EXPECT_EQ(x.declared_count(), 2);
  EXPECT_EQ(data::timekeeper_of(x.read(2)), 12);
  // The length is given because the second byte is zero and would end a plain C string. 12 is
  // stored with the low byte first.
  EXPECT_EQ(x.read(2).raw(data::mvk_fee::kTimekeeper), std::string("\x0c\x00", 2));
  // Description lines come back filled to 50 characters: 20 of text and 30 blanks.
  EXPECT_EQ(x.description(x.read(1)).lines, (Values{"Telephone conference" + std::string(30, ' ')}));

  // A bad line anywhere: nothing is written.
  auto bad = zemorvik({"time", inst.dir(), "-"}, "1007.01,7,032025,0/0/1,1,,,\n1007.01,7,999999,1,1,,,\n");
  // Status 1 is for bad input; wrong arguments at the end of this test give 2.
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("line 2: date"), std::string::npos) << bad.err;
  // The first line of that input was good, so a count still at 2 shows that parsing finishes
  // before writing starts.
  EXPECT_EQ(x.held(), 2);

  auto c = zemorvik({"clients", inst.dir(), "-"}, "A,1007.05,ACME,Lease,,,,Oslo,,,1,1,1,1,,,,,,\n");
  ASSERT_EQ(c.status, 0) << c.err;
  data::ClientCaseLines lines(inst.data_file("mvk_zelt.dta"), OpenMode::MustExist);
  ASSERT_EQ(lines.count(), 1);
  EXPECT_EQ(lines.read(1)->raw(data::mvk_line::kClientNumber), "     1007.05");

  // The transfer file as a table.
  {
    // The inner block closes the writer before the show command reads the file.
    data::LineFileWriter w(inst.data_file("zelt_mvk.dta"));
    Record client = data::build::make_client({.number = 100701, .name = "ANDERSON, ANNA"}, "040599");
    w.add(data::transfer_line(client, 2, "033125"));
    w.commit();
  }
  auto s = zemorvik({"show", inst.dir()});
  ASSERT_EQ(s.status, 0) << s.err;
  // The row number takes four places, then come the action and the client number right-aligned in
  // 12, which makes the run of blanks before 1007.01.
  EXPECT_NE(s.out.find("   1 A      1007.01 ANDERSON, ANNA"), std::string::npos) << s.out;
  // The date is the client's own date added, 040599, not the 033125 passed to transfer_line. A
  // single row is counted as "line", without the plural.
  EXPECT_NE(s.out.find("04/05/1999\n1 line\n"), std::string::npos) << s.out;

  EXPECT_EQ(zemorvik({"time", inst.dir()}).status, 2);
  EXPECT_EQ(zemorvik({"frobnicate", inst.dir()}).status, 2);
}

TEST(MorvikDemo, DemoExchangeFilesMergeFromTheMainMenu) {
  test::Installation inst(true);
  ASSERT_TRUE(inst.made_by_setup());
  test::RunOptions o;
  o.cwd = inst.dir();
  o.args = {"demo", "."};
  auto r = test::run_program("zemorvik", o);
  ASSERT_EQ(r.status, 0) << r.err;
  data::TimeExchange x(inst.data_file(""), OpenMode::MustExist);
  // Eight ordinary transactions and two made to be refused.
  EXPECT_EQ(x.declared_count(), 10);
  EXPECT_EQ(x.held(), 10);
  for (std::int64_t i = 1; i <= x.held(); ++i) EXPECT_FALSE(x.description(x.read(i)).broken) << i;
  data::ClientCaseLines lines(inst.data_file("mvk_zelt.dta"), OpenMode::MustExist);
  // An address change, a new case, a new client and the change with category 999.
  EXPECT_EQ(lines.count(), 4);
  // Both files are closed before the merges work on them.
  lines.close();
  x.close();

  // Both merges from the main menu: the time merge adds 8 fees and lists
  // the 2 transactions made for it to refuse; the client/case merge adds
  // the new client and refuses category 999.
  const auto fees_before = data::read_counters(data::BlockIndex(inst.data_file("znclient.key"),
                                                                data::KeyKind::Number)).fees;
  auto time = inst.run("zelt3", "9{ENTER}OK{ENTER}OK{ENTER}1{SNAP}");
  ASSERT_EQ(time.status, 3) << time.err;  // the script ends at the reject list
  std::string rejects;
  for (const auto& row : time.last().rows) rejects += row + "\n";
  // The refused transactions are entries 9 and 10, the two that follow the eight good ones in the
  // demo input.
  EXPECT_NE(rejects.find("   20      9"), std::string::npos) << rejects;
  EXPECT_NE(rejects.find("   10     10"), std::string::npos) << rejects;
  EXPECT_EQ(data::read_counters(data::BlockIndex(inst.data_file("znclient.key"), data::KeyKind::Number)).fees,
            fees_before + 8);

  auto clients = inst.run("zelt3", "8{ENTER}1OK{ENTER}OK{ENTER}1{SNAP}");
  ASSERT_EQ(clients.status, 3) << clients.err;
  std::string report;
  for (const auto& row : clients.last().rows) report += row + "\n";
  // The first text is the client that was added, the second belongs to the change refused for its
  // category.
  EXPECT_NE(report.find("9000.01 Fjordline Shipping AS"), std::string::npos) << report;
  EXPECT_NE(report.find("1014.01 ANDERSON, DAVID"), std::string::npos) << report;
  data::ClientChains chains(inst.data_file(""), OpenMode::ReadOnly);
  // The client is looked up by the shifted number: 9000.01 is 900001.
  EXPECT_TRUE(chains.find(900001).found);

  test::RunOptions check;
  check.cwd = inst.dir();
  check.args = {"--check", "."};
  // The check runs last, so it covers the data files as both merges left them.
  auto checked = test::run_program("zedump", check);
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
}

}  // namespace
}  // namespace zelt::morvik
