// The terminal, statement text, printer, customization and client rate
// passes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/build_client.h"
#include "datafiles/build_v34_transactions.h"
#include "datafiles/config.h"
#include "datafiles/v34_transactions.h"
#include "foundation/record_file.h"
#include "foundation/screen.h"
#include "programs/conversion/pass_test_fixture.h"
#include "programs/conversion/passes.h"

namespace zelt::conv::testing {
namespace {

namespace b = data::build34;
namespace cf = data::config;

// Fills with blanks on the right to n characters, and cuts a text that is longer.
std::string pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// The header shrinks from 74 to 54 bytes, and each terminal becomes 24 + 1 + 25 + 4 = 54 bytes. Of
// "YES AND MORE" only the "Y" stays; an empty text gives a blank.
TEST_F(PassTest, TerminalsMoveTheirTextsAndGetPrinterOne) {
  b::write_terminals("zeterm.dta", {{"STATION ONE", "YES AND MORE", "C:\\ZELT\\"}, {"TWO", "", "D:"}});
  // Read before the pass, which puts its result in the same file.
  const std::string old_header = record("zeterm.dta", 74, 1);
  terminal_pass(run_);
  EXPECT_EQ(test::read_file("zeterm.dta"), old_header.substr(0, 54) + pad("STATION ONE", 24) + "Y" +
                                               pad("C:\\ZELT\\", 25) + "0101" + pad("TWO", 24) + " " +
                                               pad("D:", 25) + "0101");
  EXPECT_EQ(term::screen().row_text(16).substr(0, 25), "CONVERTING TERMINAL FILE.");
}

// With no terminals the result is the header alone, cut to the new record length of 54.
TEST_F(PassTest, ATerminalFileWithoutTerminalsKeepsItsHeader) {
  b::write_terminals("zeterm.dta", {});
  terminal_pass(run_);
  EXPECT_EQ(test::read_file("zeterm.dta"), pad("  0TERMINALS", 54));
}

// 66 old texts become 83 records of 62 bytes: 60 for the text and two for its length,
// right-aligned.
TEST_F(PassTest, StatementTextsTakeTheirNewPlaces) {
  std::vector<std::string> texts;
  for (int n = 1; n <= 66; ++n) texts.push_back("TEXT " + std::to_string(n));
  b::write_statement_texts("zeheader.dta", texts);
  statement_custom_pass(run_);
  const std::string all = test::read_file("zeheader.dta");
  ASSERT_EQ(all.size(), 83u * 62);
  // Record numbers start at 1, so record 24 begins at byte 23 * 62 = 1426.
  auto text = [&](int n) { return all.substr(static_cast<std::size_t>((n - 1) * 62), 62); };
  // The length is 6 for "TEXT 1" to "TEXT 9" and 7 from "TEXT 10" on.
  auto old = [](int n) { return pad("TEXT " + std::to_string(n), 60) + (n < 10 ? " 6" : " 7"); };
  // (new record, old record); 3.4 records 24, 31, 33 and 58 are gone.
  const int moved[][2] = {{1, 1}, {23, 23}, {27, 25}, {32, 30}, {35, 32}, {38, 34}, {52, 48},
                          {55, 49}, {59, 53}, {66, 54}, {69, 57}, {72, 59}, {77, 64}, {82, 65}, {83, 66}};
  for (const auto& m : moved) EXPECT_EQ(text(m[0]), old(m[1])) << "new record " << m[0];
  // Records 24, 63 and 81 hold texts the pass supplies itself, with lengths that fit them: "SALES
  // TAX ON EXPENSES" has 21 characters.
  EXPECT_EQ(text(24), pad("SALES TAX ON EXPENSES", 60) + "21");
  EXPECT_EQ(text(63), pad("DUPLICATE", 60) + " 9");
  EXPECT_EQ(text(81), pad("1", 60) + " 1");
}

// 3.4 customization items: item n is "I<n>" unless set.
std::vector<std::string> items34(int count) {
  // Item n stands at index n - 1, and `count` must be at least 1 because item 1 is set below.
  std::vector<std::string> items;
  for (int n = 1; n <= count; ++n) items.push_back("I" + std::to_string(n));
  items[0] = "OLDZELT34";
  return items;
}

TEST_F(PassTest, PrinterFilesComeFromTheCustomizationItems) {
  std::vector<std::string> items = items34(51);
  // Index 9 is item 10. Its comma must not split it: the whole "27,69" is expected in one
  // 75-character field of the report printer.
  items[9] = "27,69";
  items[34] = "66";
  b::write_customization("zecustom.dta", items);
  printer_pass(run_);

  const std::string report = test::read_file("zepconfg.dta");
  // One record is 30 + 3 + 3 * 75 + 4 = 262 bytes, and the file always has 15 of them, used or
  // not.
  ASSERT_EQ(report.size(), 15u * 262);
  EXPECT_EQ(report.substr(0, 262), pad("LPT 1", 30) + "1N0" + pad("I13", 75) + pad("I14", 75) + pad("27,69", 75) +
                                       "I1I1");  // settings: items 11 and 12, two characters each
  // An unused printer has "*" for its name, blank codes and settings of "0000".
  EXPECT_EQ(report.substr(262, 262), pad("*", 30) + "1N0" + std::string(225, ' ') + "0000");
  const std::string st = test::read_file("zestcnfg.dta");
  ASSERT_EQ(st.size(), 15u * 426);
  // Here a record is 30 + 3 + 5 * 75 + 18 = 426 bytes. The settings keep two characters of an
  // item, so several items in the thirties all show as "I3"; item 35 was set to "66" to stand out.
  EXPECT_EQ(st.substr(0, 426), pad("STATEMENT LPT 1", 30) + "N01" + pad("I25", 75) + pad("I26", 75) +
                                   pad("I27", 75) + pad("I28", 75) + std::string(75, ' ') +
                                   "I3I3I3I3I2I30066" "00");
  // The last of the 15 records. Unused statement printers get fixed settings that owe nothing to
  // the items.
  EXPECT_EQ(st.substr(426 * 14, 426), pad("*", 30) + "N01" + std::string(375, ' ') + "020246520000006" "60 ");
}

TEST_F(PassTest, CustomizationIsWrittenAsSixLinesWithQuotedItems) {
  // The month comes from the run and not from the old file: it is the "04" between I4 and I5 in
  // the second line.
  run_.begin_month = "04";
  run_.ledger_interface = true;
  struct Case {
    int count;
    const char* line3_end;
  } cases[] = {{51, "N"}, {52, "I52"}};
  // The old file may have 51 or 52 items. Without item 52 the third line ends in "N", with it in
  // the item itself. Each round writes the 3.4 file anew, since the pass has replaced it.
  for (const Case& c : cases) {
    std::vector<std::string> items = items34(c.count);
    items[2] = "SMITH, JONES AND PARTNERS";  // an item holding a comma stays one item
    b::write_customization("zecustom.dta", items);
    customization_pass(run_);
    // The comparison covers the whole file, so the CR LF after each line, the empty item between
    // I21 and I22 and the second use of item 37 all count.
    const std::string want = std::string("OLDZELT35\r\n") +
                             "I2,\"SMITH, JONES AND PARTNERS\",I4,04,I5,I6,I7,I8,I9,I15,I16,Y,Y,Y\r\n" +
                             "Y,I18,I20,N,I21,,I22,I23," + c.line3_end + "\r\n" + "30,60,90,120,150\r\n" +
                             "I36,I37,I37,I38,I39,I40,I41,I42,I43,I44,I45,I46,I47,I48,I49,I50,I51\r\n" +
                             "N,N,N,N,N,0,N,0,S,0,1,0,Y,N,B,N,N,N,N,N,N,N,N\r\n";
    EXPECT_EQ(test::read_file("zecustom.dta"), want) << c.count << " items";
    // The new file has taken the old one's name, so nothing may be left under the .new name.
    EXPECT_FALSE(test::file_exists("zecustom.new"));
    // Read back as 3.5 would: the quoted item is one item.
    EXPECT_EQ(cf::read_customization("zecustom.dta").item({2, 2}), "SMITH, JONES AND PARTNERS");
  }
}

// The new file cannot be written: the 3.4 file stays whole in its place.
TEST_F(PassTest, CustomizationThatCannotBeWrittenLeavesTheOldFile) {
  b::write_customization("zecustom.dta", items34(51));
  const std::string before = test::read_file("zecustom.dta");
  // A directory under the name of the new file makes opening that file fail, whatever rights the
  // test runs with.
  ASSERT_EQ(::mkdir("zecustom.new", 0777), 0);
  EXPECT_THROW(customization_pass(run_), Error);
  EXPECT_EQ(test::read_file("zecustom.dta"), before);
}

class ClientRatePassTest : public PassTest {
 protected:
  void SetUp() override {
    PassTest::SetUp();
    // 3.5 clients 1001, 1002, 1003 (the client pass has run).
    data::build::write_clients(run_.data_path, data::build::numbered_clients(3, 1001));
  }
  // Reads the result back through the 3.5 reader, whose entries count from 1 and leave out the
  // header record.
  std::vector<cf::ClientRates> converted() {
    std::vector<cf::ClientRates> out;
    cf::ClientRateFile f(run_.data_path);
    for (std::int64_t i = 1; i <= f.count(); ++i) out.push_back(f.entry(i));
    return out;
  }
};

// Of six records two go: the one of client 4444, and the one without any timekeeper. The other
// four come out by client number.
TEST_F(ClientRatePassTest, WidensCleansAndSortsTheRates) {
  std::vector<b::ClientRate> rates = {
      {1003, {{" 7", 15000}, {"12", 9000}}},
      {4444, {{"01", 100}}},        // the client is gone
      {1001, {{"02", 200}}},
      {1003, {{"  ", 0}, {"03", 300}}},
      {1001, {{"  ", 0}}},          // no timekeeper left
      {1002, {{"05", 500}}},
  };
  std::vector<Record> recs;
  for (const auto& r : rates) recs.push_back(b::make_client_rate(r));
  b::write_counted(data("znclrate.dta"), data::v34::client_rate::kRecordLength, recs);
  client_rate_pass(run_);

  const std::string all = test::read_file(data("znclrate.dta"));
  // The header and four records, 880 bytes.
  ASSERT_EQ(all.size(), 5u * 176);
  // The header has to carry the count after cleaning, 4, and not the 6 that widening alone would
  // give.
  EXPECT_EQ(all.substr(0, 176), "       4" + std::string(168, ' '));
  const auto got = converted();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].client_number, 1001);
  EXPECT_EQ(got[0].entries[0].timekeeper, "002");
  EXPECT_EQ(got[1].client_number, 1002);
  EXPECT_EQ(got[2].client_number, 1003);
  EXPECT_EQ(got[2].entries[0].timekeeper, "007");  // " 7"
  EXPECT_EQ(got[2].entries[0].rate, 15000);
  EXPECT_EQ(got[2].entries[1].timekeeper, "012");
  EXPECT_EQ(got[3].client_number, 1003);
  // An empty entry in front is not closed up: "03" stays in the second place, and one filled entry
  // is enough to keep the record.
  EXPECT_EQ(got[3].entries[0].timekeeper, "   ");
  EXPECT_EQ(got[3].entries[1].timekeeper, "003");
  // Index 12 is the first of the twelve entries that widening adds.
  EXPECT_TRUE(got[3].entries[12].empty());
  // The bytes of one widened record.
  Record want = cf::encode_client_rates(cf::ClientRates{});
  want.set_number(cf::kRateClient, 1002);
  want.put(cf::rate_timekeeper_field(1).offset, "005");
  want.set_number(cf::rate_field(1), 500);
  // Client 1002 is the third record, after the header and client 1001, so it starts at byte 352.
  EXPECT_EQ(all.substr(2 * 176, 176), want.bytes());
}

// More records than one run of the sort, of a few clients in mixed order:
// the records of one client keep their order across the runs.
TEST_F(ClientRatePassTest, TheSortIsStableAcrossRuns) {
  std::vector<Record> recs;
  const double clients[] = {1003, 1001, 1002, 1001, 1003};
  // 500 records make three runs of 180, 180 and 140 keys. The rate is the record's old position,
  // so it shows the old order after the sort.
  for (int i = 0; i < 500; ++i) {
    recs.push_back(b::make_client_rate({clients[i % 5], {{"01", static_cast<double>(i)}}}));
  }
  b::write_counted(data("znclrate.dta"), data::v34::client_rate::kRecordLength, recs);
  client_rate_pass(run_);
  const auto got = converted();
  ASSERT_EQ(got.size(), 500u);
  for (std::size_t i = 1; i < got.size(); ++i) {
    // Strictly rising rates within one client mean that none of its records changed places or came
    // twice.
    const bool ordered = got[i - 1].client_number < got[i].client_number ||
                         (got[i - 1].client_number == got[i].client_number &&
                          got[i - 1].entries[0].rate < got[i].entries[0].rate);
    ASSERT_TRUE(ordered) << "at " << i;
  }
}

// Client numbers so large that number x 10^7 + record lies above 2^53:
// the records of one client still keep their order.
TEST_F(ClientRatePassTest, LargeClientNumbersKeepTheOrderOfTheirRecords) {
  data::build::write_clients(run_.data_path, data::build::numbered_clients(2, 999999998));
  std::vector<Record> recs;
  // An even i gives client 999999999, an odd one 999999998, and the rate is 100 + i. The 340
  // records need two runs, so each client's records are also merged across them.
  for (int i = 0; i < 340; ++i) recs.push_back(b::make_client_rate({999999999.0 - i % 2, {{"01", 100.0 + i}}}));
  b::write_counted(data("znclrate.dta"), data::v34::client_rate::kRecordLength, recs);
  client_rate_pass(run_);
  const auto got = converted();
  ASSERT_EQ(got.size(), 340u);
  // First the odd records (client 999999998), then the even ones, each in
  // their old order.
  for (std::size_t i = 0; i < 340; ++i) {
    // Places 0 to 169 hold the odd records, with rates 101, 103, ... 439; places 170 to 339 hold
    // the even ones, 100, 102, ... 438.
    const double want = i < 170 ? 101.0 + 2 * i : 100.0 + 2 * (i - 170);
    ASSERT_EQ(got[i].entries[0].rate, want) << i;
  }
}

// The first call finds no file: the pass creates an empty one on opening it and then removes it.
// The second finds a file of one byte, which still counts as empty.
TEST_F(ClientRatePassTest, AMissingOrEmptyRateFileIsRemoved) {
  client_rate_pass(run_);
  EXPECT_FALSE(test::file_exists(data("znclrate.dta")));
  test::write_file(data("znclrate.dta"), "\x1a");
  client_rate_pass(run_);
  EXPECT_FALSE(test::file_exists(data("znclrate.dta")));
}

}  // namespace
}  // namespace zelt::conv::testing
