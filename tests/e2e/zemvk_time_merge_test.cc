// The merge of MORVIK's time transactions (main menu choice 9) end to end:
// the screens, the fee records byte for byte, the rates, every check with
// its reject code, the reject list on the printer, the exchange files kept
// or deleted, and the hand-over to zeverwrt.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/mbf.h"
#include "tests/e2e/zemvk_fixture.h"

namespace zelt::test {
namespace {

namespace fe = data::fee;

// Gives the eight bytes a double takes in a record, so that expected records can be put together
// as strings and compared byte for byte.
std::string dbl(double v) {
  const auto b = mbf::encode_double(v);
  return std::string(b.begin(), b.end());
}
// The four-byte counterpart of dbl; the fee record uses it for the client's record number.
std::string sgl(double v) {
  const auto b = mbf::encode_single(v);
  return std::string(b.begin(), b.end());
}

// Each test gets an office of its own, queues transactions with add_time, drives the merge by
// keystrokes and then reads the data files back. The keys have to fit the outcome: a run with
// rejects goes on to the status report menu and needs an R to leave it, a run without them does
// not.
class TimeMerge : public ::testing::Test {
 protected:
  MvkOffice office;
};

TEST_F(TimeMerge, CleanRunWritesTheFeeDeletesTheFilesAndStartsZeverwrt) {
  // The code value 2001 splits into bill code 0, rate level 2 and transaction code 1. Hours are in
  // hundredths, so 150 is 1.50 hours.
  data::TimeEntry e = MvkOffice::entry(MvkOffice::kPlain, 1, 2 * 1000 + 1, 150);  // level 2, code 1
  e.form = data::TimekeeperForm::Integer;
  e.status = "H";
  e.description = {"DRAFTING THE REPLY", "TELEPHONE WITH CLIENT"};
  office.add_time(e);
  // The fee stores the record number of its client, so it is looked up here for the expected bytes
  // below.
  const std::int64_t client_rec = office.client_record(MvkOffice::kPlain);

  auto r = office.merge("{SNAP}OK{ENTER}{SNAP}OK{ENTER}");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto shots = r.of("zemvk");
  ASSERT_GE(shots.size(), 3u);
  const Snapshot& opening = shots[0];
  EXPECT_NE(opening.row(1).find("< MERGE MORVIK TIME TRANSACTIONS >"), std::string::npos) << opening.dump();
  EXPECT_EQ(opening.trimmed_at(300, 79), "");
  EXPECT_EQ(opening.trimmed_at(400, 79), "This program is used to import time transactions from Halvorn's");
  EXPECT_EQ(opening.trimmed_at(800, 79), "displayed on your terminal screen or listed on your printer.");
  EXPECT_EQ(opening.text_at(1100, 25), "ENTER 'OK' TO CONTINUE...");
  EXPECT_EQ(opening.cursor(), 1125);

  const Snapshot& status = shots[1];
  EXPECT_EQ(status.text_at(418, 34), "OLD     MORVIK      NEW      ERROR");
  EXPECT_EQ(status.text_at(500, 52), "FILE NAME        COUNT    COUNT      COUNT     COUNT");
  EXPECT_EQ(status.text_at(600, 52), "---------        -----    ------     -----     -----");
  EXPECT_EQ(status.text_at(800, 3), "FEE");
  EXPECT_EQ(status.text_at(812, 40), "         0         1         1         0");
  // The label in the normal colour, every count highlighted.
  EXPECT_EQ(status.fg_at(800), status.fg_at(500));
  // The four counts are ten columns wide and start at 812, so their last digits stand at 821, 831,
  // 841 and 851. A last digit is never blank, which makes it the place to test the colour.
  for (int pos : {821, 831, 841, 851}) EXPECT_NE(status.fg_at(pos), status.fg_at(800)) << pos;
  EXPECT_EQ(status.text_at(1000, 41), "TASK COMPLETE - ENTER 'OK' TO CONTINUE...");
  EXPECT_EQ(status.cursor(), 1041);

  // The fee, byte for byte.
  const std::string want = dbl(100001) + "001" + "031525" + "0" + "2" + "  1" + "0" + dbl(150) + dbl(18750) +
                           "H" + "0" + dbl(12500) + "  2" + dbl(0) + dbl(2) + sgl(double(client_rec)) + " " + "C";
  // Timekeeper 1 has 12500 as rate 2, and 150 x 12500 / 100 gives the amount 18750. The dbl(2)
  // near the end is the record of the first description line, and the pieces add up to the 74
  // bytes of a fee record.
  EXPECT_EQ(office.fee(1).bytes(), want);
  // Lines written last to first: line 2 at record 1, line 1 at record 2.
  const std::string desc = office.data_bytes("znfdesc1.dta");
  // A description record is 50 characters of text and an eight-byte pointer to the next line, 58
  // bytes in all. Because the last line is stored first, a pointer names a record that already
  // exists: the fee points to record 2, that one to record 1, and 0 ends the chain.
  ASSERT_EQ(desc.size(), 2u * 58);
  EXPECT_EQ(desc.substr(0, 58), std::string("TELEPHONE WITH CLIENT") + std::string(29, ' ') + dbl(0));
  EXPECT_EQ(desc.substr(58, 58), std::string("DRAFTING THE REPLY") + std::string(32, ' ') + dbl(1));
  const data::ClientCounters c = office.counters();
  EXPECT_EQ(c.fees, 1);
  EXPECT_EQ(c.fee_descriptions, 2);
  const Record client = office.client(MvkOffice::kPlain);
  // With a single fee the client's chain begins and ends at the same record.
  EXPECT_EQ(client.number(data::client::kFirstFee), 1);
  EXPECT_EQ(client.number(data::client::kLastFee), 1);
  EXPECT_EQ(client.raw(data::client::kFeeCount), "    1");
  // The added-fee list, then the hand-over.
  EXPECT_EQ(office.data_bytes("znfver01.dta"), "      1       " + std::string("A    1") + dbl(1));
  EXPECT_FALSE(office.exchange_files_present());
  EXPECT_FALSE(file_exists(office.data() + "zemerg01.err"));
  EXPECT_EQ(office.started(), std::vector<std::string>{"zeverwrt 1"});
}


// The rate and amount of every level, each case one transaction of one
// merge, fee k being case k.
TEST_F(TimeMerge, RatesAndAmountsOfEveryLevel) {
  // Client rate table: two records of client kTable; the later matching
  // pair wins, within a record and across them.
  data::config::ClientRates a, b;
  // Two records for one client let the test tell the rule within a record from the rule across
  // records. Timekeeper 1 has 11100 in a and 14400 in b, so 14400 holds; timekeeper 2 has 5000 and
  // then 6000 inside a, so 6000 holds.
  a.client_number = b.client_number = MvkOffice::kTable;
  a.entries[0] = {"001", 11100};
  a.entries[1] = {"002", 5000};
  a.entries[5] = {"002", 6000};
  b.entries[3] = {"001", 14400};
  data::config::ClientRates other;
  // This record belongs to another client number. If the lookup ignored the client, timekeeper 3
  // would get rate 1 in the case without a pair, instead of the 5000 of the timekeeper's own rate
  // 1.
  other.client_number = MvkOffice::kPlain + 50;
  other.entries[0] = {"003", 1};
  data::config::write_client_rates(office.data(), {a, b, other});

  // Rates, amounts and hours are in hundredths. A rate_in or amount_in of 0 stands for a value
  // that was not received, and rate and amount are what the fee must hold after the merge.
  struct Case {
    const char* what;
    double client;
    int timekeeper;
    unsigned code;
    int hours;
    double rate_in, amount_in;
    double rate, amount;
  };
  // Level 7 takes 150000 / 10 = 15000 from code 1. Level 8 turns the fixed amount 30000 into a
  // rate, 30000 x 100 / 150 = 20000, and with 0 hours leaves the rate at 0 and keeps the received
  // amount. A received rate of 9900 stops the amount from being computed, so it stays 0. In the
  // last case exact arithmetic would give 349996.5, right on a rounding boundary, while single
  // precision gives 349996.48 and so 349996.
  const Case cases[] = {
      {"level 2: timekeeper rate 2", MvkOffice::kPlain, 1, 2001, 150, 0, 0, 12500, 18750},
      {"level 0: client rate level 1", MvkOffice::kPlain, 2, 1, 100, 0, 0, 20000, 20000},
      {"level 6", MvkOffice::kPlain, 3, 6001, 200, 0, 0, 2500, 5000},
      {"level 7: code rate / 10", MvkOffice::kPlain, 1, 7001, 100, 0, 0, 15000, 15000},
      {"level 8: code amount * 100 / hours", MvkOffice::kPlain, 1, 8005, 150, 0, 0, 20000, 30000},
      {"level 8 with hours 0", MvkOffice::kPlain, 1, 8005, 0, 0, 4500, 0, 4500},
      {"level 9: client rate", MvkOffice::kLevelRates, 1, 9001, 50, 0, 0, 22200, 11100},
      {"rate type C: level rate 9 -> client rate", MvkOffice::kLevelRates, 2, 1, 100, 0, 0, 22200, 22200},
      {"table: last pair over both records", MvkOffice::kTable, 1, 1, 100, 0, 0, 14400, 14400},
      {"table: later pair of one record", MvkOffice::kTable, 2, 1, 100, 0, 0, 6000, 6000},
      {"table without a pair: client rate level", MvkOffice::kTable, 3, 1, 100, 0, 0, 5000, 5000},
      {"received rate, no amount computed", MvkOffice::kPlain, 1, 2001, 75, 9900, 0, 9900, 0},
      {"received amount kept", MvkOffice::kPlain, 1, 2001, 75, 0, 123, 12500, 123},
      // 350 x 99999 = 34999650 is held as 34999648 in single precision.
      {"amount in single precision", MvkOffice::kPlain, 5, 1, 350, 0, 0, 99999, 349996},
  };
  for (const Case& c : cases) {
    data::TimeEntry e = MvkOffice::entry(c.client, c.timekeeper, c.code, c.hours);
    e.rate = c.rate_in;
    e.amount = c.amount_in;
    office.add_time(e);
  }
  auto r = office.merge_clean();
  ASSERT_EQ(r.status, 0) << r.err;
  // Fee k + 1 stands for case k only if no case was rejected, so the count has to match before the
  // fees are indexed.
  ASSERT_EQ(office.counters().fees, std::size(cases));
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.what);
    const Record f = office.fee(static_cast<std::int64_t>(k + 1));
    EXPECT_EQ(f.number(fe::kRate), c.rate);
    EXPECT_EQ(f.number(fe::kAmount), c.amount);
    EXPECT_EQ(f.number(fe::kHours), c.hours);
  }
}

TEST_F(TimeMerge, ComputedAmountAndCategoryAreWrittenBackWithTheMark) {
  data::TimeEntry e = MvkOffice::entry(MvkOffice::kPlain, 1, 2001, 150);
  e.status = "H";
  office.add_time(e);
  // This transaction brings its own rate, amount and category, so the merge has nothing to fill
  // in: besides the mark, the type from the code is the one thing that changes in its record.
  data::TimeEntry given = MvkOffice::entry(MvkOffice::kPlain, 1, 2001, 150);
  given.rate = 100;
  given.amount = 77;
  given.category = 3;
  office.add_time(given);
  // A rejected transaction keeps the files, so the marks can be read.
  office.add_time(MvkOffice::entry(999, 1, 1, 10));
  // Taken after all three transactions are queued. Each takes 42 bytes, so they start at 0, 42 and
  // 84.
  const std::string before = office.data_bytes("znfee.mvk");
  auto r = office.merge_with_rejects();
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(office.exchange_files_present());
  const std::string after = office.data_bytes("znfee.mvk");
  ASSERT_EQ(after.size(), before.size());
  // Transaction 1: "D", type "0" from the code, category 2 of the client,
  // amount 18750 computed; the rate is not written back.
  std::string want1 = before.substr(0, 42);
  want1[18] = '0';
  // The mark takes the place of the received status "H" in the exchange file; the fee itself keeps
  // the "H", as the clean run shows.
  want1[29] = 'D';
  want1.replace(21, 8, dbl(18750));
  // The category is a two-byte integer with the low byte first. The length 2 must be given, since
  // the string would otherwise end at the zero byte.
  want1.replace(34, 2, std::string("\x02\x00", 2));
  EXPECT_EQ(after.substr(0, 42), want1);
  std::string want2 = before.substr(42, 42);
  want2[18] = '0';
  want2[29] = 'D';
  EXPECT_EQ(after.substr(42, 42), want2);
  EXPECT_EQ(after.substr(84), before.substr(84)) << "a rejected transaction is not written back";
  // The received category 3 goes into the fee; the client's category 2 is used where none was
  // received.
  EXPECT_EQ(office.fee(2).raw(fe::kCategory), "  3");
}


// Splits printer output into lines (CR LF), form feeds kept as lines "\f".
std::vector<std::string> printed_lines(const std::string& out) {
  // A line ends at CR LF, and a CR without LF stays in the text. A form feed first closes any text
  // still pending and then becomes an entry of its own, so "A", CR, LF, "B", form feed gives three
  // entries: A, B and the form feed.
  std::vector<std::string> lines;
  std::string cur;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '\f') {
      if (!cur.empty()) lines.push_back(cur);
      cur.clear();
      lines.push_back("\f");
    } else if (out[i] == '\r' && i + 1 < out.size() && out[i + 1] == '\n') {
      lines.push_back(cur);
      cur.clear();
      // Steps over the LF that belongs to this CR, which would otherwise begin the next line.
      ++i;
    } else {
      cur += out[i];
    }
  }
  // Text after the last line end is kept, but output that ends cleanly adds no empty line.
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

// The merge with rejects, the reject list printed from the status report.
constexpr const char* kPrintRejects = "OK{ENTER}OK{ENTER}2OK{ENTER}R";

TEST_F(TimeMerge, EveryCheckInItsOrderWithItsRejectCode) {
  using data::TimekeeperForm;
  struct Case {
    const char* what;
    double client;
    int timekeeper;
    unsigned code;
    double amount;
    int category;
    int reject;  // 0: merged
  };
  // Cases with two faults fix the order of the checks: client (10), inactive client (15),
  // timekeeper (20), category (40), transaction code (30). Category is checked before code
  // although its number is higher. An inactive client is refused with the amount 500 and accepted
  // with 0. The value 33001 would be -32535 as a signed 16-bit number; without sign it is bill
  // code 3, level 3, code 1.
  const Case cases[] = {
      {"client not found", 999, 1, 1, 0, 0, 10},
      {"client not found before a bad timekeeper", 999, 4, 1, 0, 0, 10},
      {"inactive client with an amount", MvkOffice::kInactive, 1, 1, 500, 0, 15},
      {"inactive client without an amount", MvkOffice::kInactive, 1, 1, 0, 0, 0},
      {"inactive before a bad timekeeper", MvkOffice::kInactive, 4, 1, 500, 0, 15},
      {"free timekeeper", MvkOffice::kPlain, 4, 1, 0, 0, 20},
      {"timekeeper above the count", MvkOffice::kPlain, 6, 1, 0, 0, 20},
      {"timekeeper 0", MvkOffice::kPlain, 0, 1, 0, 0, 20},
      {"timekeeper before a bad category", MvkOffice::kPlain, 4, 1, 0, 9, 20},
      {"free category", MvkOffice::kPlain, 1, 1, 0, 4, 40},
      {"category above the count", MvkOffice::kPlain, 1, 1, 0, 9, 40},
      {"category before a bad code", MvkOffice::kPlain, 1, 2, 0, 9, 40},
      {"payment code type 1", MvkOffice::kPlain, 1, 2, 0, 0, 30},
      {"code type 9", MvkOffice::kPlain, 1, 6, 0, 0, 30},
      {"free code", MvkOffice::kPlain, 1, 3, 0, 0, 30},
      {"code value ending 000", MvkOffice::kPlain, 1, 21000, 0, 0, 30},
      {"code above the count", MvkOffice::kPlain, 1, 13, 0, 0, 30},
      {"bill code 4", MvkOffice::kPlain, 1, 40005, 0, 0, 30},
      {"value above 32767 read without sign", MvkOffice::kPlain, 1, 33001, 0, 0, 0},
      {"a code of type 4", MvkOffice::kPlain, 1, 7, 0, 0, 0},
  };
  for (const Case& c : cases) {
    data::TimeEntry e = MvkOffice::entry(c.client, c.timekeeper, c.code, 100);
    if (c.timekeeper < 1) e.form = TimekeeperForm::Integer;
    e.amount = c.amount;
    e.category = c.category;
    office.add_time(e);
  }
  auto r = office.merge(kPrintRejects);
  ASSERT_EQ(r.status, 0) << r.err;
  std::map<int, int> listed;  // record -> code
  // A reject line is recognised by its width of 79 and the first slash of its date in column 24.
  // The reject code stands in columns 70 and 71 and the transaction's record number in columns 75
  // to 78, which ties the line back to its case.
  for (const std::string& line : printed_lines(read_file(office.inst.file("printer.out"))))
    if (line.size() == 79 && line[24] == '/') listed[std::stoi(line.substr(75, 4))] = std::stoi(line.substr(70, 2));
  int merged = 0;
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.what);
    const int record = static_cast<int>(k + 1);
    if (c.reject == 0) {
      // Uses count because the subscript would insert an entry. For the rejected cases below the
      // subscript is harmless: a missing line reads as code 0 and fails the comparison.
      EXPECT_EQ(listed.count(record), 0u);
      EXPECT_EQ(office.time_record(record).raw(data::mvk_fee::kStatus), "D");
      ++merged;
    } else {
      EXPECT_EQ(listed[record], c.reject);
      EXPECT_EQ(office.time_record(record).raw(data::mvk_fee::kStatus), " ");
    }
  }
  // Three cases merge, at records 4, 19 and 20, so the one with the value 33001 becomes fee 2.
  EXPECT_EQ(office.counters().fees, merged);
  // 33001: bill code 3, rate level 3 (timekeeper 1's rate 3), code 1.
  const Record f = office.fee(2);
  EXPECT_EQ(f.raw(fe::kBillCode) + f.raw(fe::kRateLevel) + f.raw(fe::kCode), "33  1");
  // 9000 is the third rate of timekeeper 1, chosen by the rate level 3 in the code value.
  EXPECT_EQ(f.number(fe::kRate), 9000);
  EXPECT_TRUE(office.exchange_files_present()) << "rejects keep the files";
}

TEST_F(TimeMerge, BillCodeAndSalesTaxOfTheFee) {
  // Non-billable client: bill code 0 becomes 2, 1 stays 1, 3 becomes 2.
  office.add_time(MvkOffice::entry(MvkOffice::kNonBillable, 1, 1, 100));
  // The ten-thousands digit is the bill code: 10001 is bill code 1 with code 1, and 30001 is bill
  // code 3 with the same code.
  office.add_time(MvkOffice::entry(MvkOffice::kNonBillable, 1, 10001, 100));
  office.add_time(MvkOffice::entry(MvkOffice::kNonBillable, 1, 30001, 100));
  // Sales tax: code 7 is taxed, client kTable has tax code 7; code 1 is not.
  office.add_time(MvkOffice::entry(MvkOffice::kTable, 1, 7, 100));
  office.add_time(MvkOffice::entry(MvkOffice::kTable, 1, 1, 100));
  office.add_time(MvkOffice::entry(MvkOffice::kTable, 1, 20007, 100));
  auto r = office.merge_clean();
  ASSERT_EQ(r.status, 0) << r.err;
  auto bill = [&](int n) { return office.fee(n).raw(fe::kBillCode); };
  auto tax = [&](int n) { return office.fee(n).raw(fe::kSalesTaxCode); };
  EXPECT_EQ(bill(1) + bill(2) + bill(3), "212");
  // The tax checks below presuppose that sales tax is switched on in the shared state, so the test
  // stops here if it is not.
  ASSERT_EQ(office.inst.state().sales_tax, "Y");
  EXPECT_EQ(tax(4), "7") << "the client's sales tax code";
  // Fees 5 and 6 each lack one condition. Fee 5 has a taxed client but the untaxed code 1; fee 6
  // has the taxed code 7 but bill code 2. Fee 4 meets them all and carries the client's tax code.
  EXPECT_EQ(tax(5), "0");
  EXPECT_EQ(tax(6), "0") << "bill code 2";
  EXPECT_EQ(office.fee(4).raw(fe::kType), "4");
}

TEST_F(TimeMerge, RejectListPrintedWithHeadingDescriptionAndLegend) {
  data::TimeEntry e = MvkOffice::entry(999, 1, 1, 10);
  e.description = {"FIRST LINE", "SECOND LINE"};
  office.add_time(e);
  auto r = office.merge(kPrintRejects);
  ASSERT_EQ(r.status, 0) << r.err;
  // The list prints a description at its full field width of 50, so the ten letters of FIRST LINE
  // need 40 blanks and the eleven of SECOND LINE need 39.
  const std::string pad50 = std::string(40, ' ');
  const std::string want =
      "ZELT MERGE MORVIK TIME TRANSACTIONS STATUS REPORT\r\n\r\n"
      " \r\n"
      "      CLIENT EMPL CAT   DATE   H/P  TCODE    RATE  HOURS     AMOUNT  CODE  REF#\r\n"
      "      ------ ---- ---   ----   ---  -----    ----  -----     ------  ----  ----\r\n"
      " \r\n"
      "        9.99    1   0 03/15/25          1    0.00   0.10       0.00   10      1\r\n"
      "              FIRST LINE" + pad50 + "\r\n"
      "              SECOND LINE" + std::string(39, ' ') + "\r\n"
      " \r\n"
      "CODE   DESCRIPTION\r\n"
      "----   -----------\r\n"
      " 10    CLIENT NOT FOUND (in ZELT client file)\r\n"
      " 15    INACTIVE CLIENT\r\n"
      " 17    BILLABLE TRANSACTION FOR A NON-BILLABLE CLIENT\r\n"
      " 20    TIMEKEEPER NOT FOUND (in ZELT timekeeper file)\r\n"
      " 30    INVALID ZELT TRANSACTION CODE\r\n"
      " 40    CATEGORY NOT FOUND (in ZELT category file)\r\n"
      "\f";
  // The legend is compared in full as well: code 60 is not in it here, while the test of damaged
  // description chains expects a line for it.
  EXPECT_EQ(read_file(office.inst.file("printer.out")), want);
  EXPECT_FALSE(file_exists(office.data() + "zemerg01.err")) << "deleted at the end of the merge";
}


TEST_F(TimeMerge, OnlyRejectsKeepTheFilesShowTheReportMenuAndReturnToTheMenu) {
  office.add_time(MvkOffice::entry(999, 1, 1, 10));
  office.add_time(MvkOffice::entry(MvkOffice::kPlain, 4, 1, 10));
  // Kept to show that a run with nothing but rejects changes neither the transactions nor the fee
  // file.
  const std::string mvk = office.data_bytes("znfee.mvk");
  const std::string fees = office.data_bytes("znfee.dta");
  // Escape is refused at TASK COMPLETE when there are rejects.
  auto r = office.merge("OK{ENTER}{ESC}{SNAP}OK{ENTER}{SNAP}R");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto shots = r.of("zemvk");
  ASSERT_GE(shots.size(), 2u);
  EXPECT_EQ(shots[0].text_at(847, 5), "    2");
  EXPECT_EQ(shots[0].cursor(), 1041) << "still at TASK COMPLETE after escape";
  const Snapshot& menu = shots[1];
  EXPECT_NE(menu.row(1).find("< DISPLAY STATUS REPORT >"), std::string::npos) << menu.dump();
  EXPECT_EQ(menu.trimmed_at(300, 79), "");
  EXPECT_EQ(menu.trimmed_at(400, 79), "  1) DISPLAY ON SCREEN");
  EXPECT_EQ(menu.trimmed_at(500, 79), "  2) DISPLAY ON PRINTER");
  EXPECT_EQ(menu.trimmed_at(600, 79), "  R) RETURN TO SYSTEM MENU");
  EXPECT_EQ(menu.text_at(800, 25), "SELECT OPTION (1-2 or R):");
  EXPECT_EQ(menu.cursor(), 826);
  EXPECT_EQ(office.data_bytes("znfee.mvk"), mvk);
  EXPECT_TRUE(file_exists(office.data() + "znfeekey.mvk"));
  EXPECT_TRUE(file_exists(office.data() + "znfdesc1.mvk"));
  EXPECT_EQ(office.data_bytes("znfee.dta"), fees);
  EXPECT_FALSE(file_exists(office.data() + "zemerg01.err"));
  // The merge goes to zeverwrt after fees were added; with none added it returns to the main menu.
  EXPECT_TRUE(office.started().empty()) << "zeverwrt not started";
  EXPECT_EQ(office.inst.state().selection, 0);
  EXPECT_GE(r.of("zesub").size(), 2u) << "back in the menu";
}

TEST_F(TimeMerge, MergedTransactionsAreNeitherCountedNorListed) {
  office.add_time(MvkOffice::entry(MvkOffice::kPlain, 1, 1, 10));
  // The client does not exist, so this transaction would show up as a reject if the mark were
  // looked at after the checks.
  data::TimeEntry done = MvkOffice::entry(999, 1, 1, 10);  // would be rejected
  done.status = "D";
  office.add_time(done);
  office.add_time(MvkOffice::entry(999, 1, 1, 20));
  auto r = office.merge("OK{ENTER}{SNAP}OK{ENTER}2OK{ENTER}R");
  ASSERT_EQ(r.status, 0) << r.err;
  const Snapshot& s = r.nth("zemvk");
  // Two of the three transactions count as read, since the marked one is passed over before
  // counting.
  EXPECT_EQ(s.text_at(827, 5), "    2") << "read";
  EXPECT_EQ(s.text_at(837, 5), "    1") << "fees";
  EXPECT_EQ(s.text_at(847, 5), "    1") << "rejects";
  const std::string out = read_file(office.inst.file("printer.out"));
  // The reference is the record number in the exchange file, 3, and not the position among the
  // rejects, which would be 1.
  EXPECT_NE(out.find("   10      3\r\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("      2\r\n"), std::string::npos) << out;
  EXPECT_EQ(office.counters().fees, 1);
}

TEST_F(TimeMerge, CountOfTheKeyFileNeverMakesTheMergeDeleteUnreadTransactions) {
  struct Case {
    const char* what;
    const char* key;  // znfeekey.mvk bytes; nullptr: no file
    int merged;
    bool files_left;
    std::string tail = "";  // bytes after the three transactions
  };
  // The count stands right-aligned in the first eight characters of a 128-byte file. Both strings
  // must outlive the table below, which holds pointers into them.
  const std::string count2 = "       2" + std::string(120, ' ');
  const std::string count9 = "       9" + std::string(120, ' ');
  // The merge takes the smaller of the stated count and the whole records held: count 2 leaves the
  // third transaction unread, count 9 reads three. The 10-byte key file shows a 3 but is too short
  // to be used, so nothing is merged. In the last case all three are merged, yet the 20 odd bytes
  // behind them keep the file from being deleted.
  const Case cases[] = {
      {"count 2 of 3 held", count2.c_str(), 2, true},
      {"count 9 of 3 held", count9.c_str(), 3, false},
      {"no key file", nullptr, 0, true},
      {"a key file of 10 bytes", "       3  ", 0, true},
      {"a piece of a fourth transaction", count9.c_str(), 3, true, std::string(20, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new office for each case, because a merge changes the exchange files and the counters.
    MvkOffice o;
    for (int k = 0; k < 3; ++k) o.add_time(MvkOffice::entry(MvkOffice::kPlain, 1, 1, 10 + k));
    if (c.key == nullptr) std::remove((o.data() + "znfeekey.mvk").c_str());
    else write_file(o.data() + "znfeekey.mvk", c.key);
    if (!c.tail.empty()) write_file(o.data() + "znfee.mvk", o.data_bytes("znfee.mvk") + c.tail);
    auto r = o.merge_clean();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(o.counters().fees, c.merged);
    EXPECT_EQ(file_exists(o.data() + "znfee.mvk"), c.files_left);
    if (c.files_left) {
      // Transactions up to the merged count carry the mark and the others are untouched, so a
      // later merge can still pick them up.
      for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(o.time_record(i).raw(data::mvk_fee::kStatus), i <= c.merged ? "D" : " ") << i;
    }
  }
}

TEST_F(TimeMerge, BrokenDescriptionChainsAreRejectedBeforeTheLock) {
  // Transaction 1: a chain of two lines whose second points back at the
  // first; 2: a first line past the end; 3: a negative pointer; 4: whole.
  data::TimeEntry looped = MvkOffice::entry(MvkOffice::kPlain, 1, 1, 10);
  looped.description = {"ONE", "TWO"};
  office.add_time(looped);
  office.add_time(MvkOffice::entry(MvkOffice::kPlain, 1, 1, 20));
  office.add_time(MvkOffice::entry(MvkOffice::kPlain, 1, 1, 30));
  data::TimeEntry whole = MvkOffice::entry(MvkOffice::kPlain, 1, 1, 40);
  whole.description = {"WHOLE"};
  office.add_time(whole);
  {
    // The three texts occupy description records 1 to 3, so setting the pointer of record 2 to 1
    // closes a circle, and 77 lies past the end. The block ends the lifetime of both file objects
    // before the merge runs.
    RecordFile d(office.data() + "znfdesc1.mvk", data::mvk_desc::kRecordLength);
    Record two = d.read(2);
    two.set_number(data::mvk_desc::kNext, 1);
    d.write(2, two);
    RecordFile x(office.data() + "znfee.mvk", data::mvk_fee::kRecordLength);
    Record t2 = x.read(2);
    t2.set_number(data::mvk_fee::kFirstDescription, 77);
    x.write(2, t2);
    Record t3 = x.read(3);
    t3.set_number(data::mvk_fee::kFirstDescription, -2);
    x.write(3, t3);
  }
  auto r = office.merge(kPrintRejects);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(office.counters().fees, 1);
  EXPECT_EQ(office.fee_lines(1), std::vector<std::string>{"WHOLE" + std::string(45, ' ')});
  std::map<int, int> listed;
  std::vector<std::string> why;
  for (const std::string& line : printed_lines(read_file(office.inst.file("printer.out")))) {
    if (line.size() == 79 && line[24] == '/') listed[std::stoi(line.substr(75, 4))] = std::stoi(line.substr(70, 2));
    // The reason is printed below its reject line with the same indent of 14 as a description
    // line. The marker is nine characters long, so the reason itself begins at 23.
    if (line.find("DAMAGED: ") == 14) why.push_back(line.substr(23));
    EXPECT_LE(line.size(), 79u) << line;
  }
  // Transaction 4 must be missing from the map: damage in one chain does not hold back a
  // transaction whose own chain is whole.
  EXPECT_EQ(listed, (std::map<int, int>{{1, 60}, {2, 60}, {3, 60}}));
  ASSERT_EQ(why.size(), 3u);
  EXPECT_NE(why[0].find("CIRCLE"), std::string::npos) << why[0];
  EXPECT_NE(why[1].find("PAST THE END"), std::string::npos) << why[1];
  EXPECT_NE(why[2].find("NEGATIVE"), std::string::npos) << why[2];
  const std::string out = read_file(office.inst.file("printer.out"));
  EXPECT_NE(out.find(" 60    DESCRIPTION LINES DAMAGED (in MORVIK file znfdesc1.mvk)\r\n"), std::string::npos);
}


// A disk that fills during the merge: zemvk runs with a file size limit
// (writes at or past 4096 bytes fail as a full disk does, error 61).  The
// fee file reaches it at fee 56: the merge stops at the error screen with
// 55 fees whole, the 56th cut away, its transaction unmarked; the checker
// finds nothing, and the next merge adds the rest.
TEST_F(TimeMerge, FullDiskStopsAfterTheLastWholeTransaction) {
  // Each transaction has its number as hours and one description line, so a fee can later be
  // matched to its transaction. The 80 records take 3360 bytes in the exchange file, which stays
  // below the limit, so writing the marks does not fail first.
  for (int i = 1; i <= 80; ++i) {
    data::TimeEntry e = MvkOffice::entry(i % 2 ? MvkOffice::kPlain : MvkOffice::kTable, 1, 1, i);
    e.description = {"LINE " + std::to_string(i)};
    office.add_time(e);
  }
  std::remove((office.bin.path() + "/zemvk").c_str());
  // The limit counts blocks of 512 bytes, so 8 is 4096. Ignoring XFSZ lets a write past it return
  // an error instead of ending the process, and the ignored signal stays ignored across exec.
  write_script(office.bin.path() + "/zemvk", "#!/bin/sh\ntrap '' XFSZ\nulimit -f 8\nunset ZELT_SCREEN\nexec " +
                                                 bin_dir() + "/zemvk \"$@\"\n");
  auto r = office.merge("OK{ENTER}x");
  ASSERT_EQ(r.status, 0) << r.err;
  const data::ClientCounters c = office.counters();
  EXPECT_EQ(c.fees, 55);
  // Fee 56 would cover bytes 4070 to 4143 and cross the limit at 4096. Its description line would
  // still fit, ending at 3248, so the size checked next shows that this line is taken away again
  // too.
  EXPECT_EQ(office.data_bytes("znfee.dta").size(), 55u * 74);
  EXPECT_EQ(office.data_bytes("znfdesc1.dta").size(), 55u * 58);
  EXPECT_EQ(office.time_record(55).raw(data::mvk_fee::kStatus), "D");
  EXPECT_EQ(office.time_record(56).raw(data::mvk_fee::kStatus), " ");
  RunOptions o;
  o.cwd = office.inst.dir();
  o.args = {"--check", office.inst.dir()};
  RunResult checked = run_program("zedump", o);
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;

  // Puts the real program back in place of the limited one, so the next merge can finish the
  // remaining 25.
  std::remove((office.bin.path() + "/zemvk").c_str());
  office.bin.link("zemvk");
  r = office.merge_clean();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(office.counters().fees, 80);
  // Hours equal to the fee number for all 80 prove that no transaction was lost, repeated or put
  // out of order by the interruption.
  for (int n = 1; n <= 80; ++n) EXPECT_EQ(office.fee(n).number(fe::kHours), n) << n;
  checked = run_program("zedump", o);
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
}


TEST_F(TimeMerge, ZeverwrtListsWhatTwoMergesAddedAndEmptiesTheList) {
  office.add_time(MvkOffice::entry(MvkOffice::kPlain, 1, 2001, 150));
  ASSERT_EQ(office.merge_clean().status, 0);
  // The entries accumulate until zeverwrt has dealt with them.
  office.add_time(MvkOffice::entry(MvkOffice::kTable, 2, 2001, 25));
  std::remove((office.bin.path() + "/zeverwrt").c_str());
  office.bin.link("zeverwrt");
  auto r = office.merge("OK{ENTER}OK{ENTER}{SNAP}Y{ENTER}");
  ASSERT_EQ(r.status, 0) << r.err;
  const Snapshot& s = r.nth("zeverwrt");
  EXPECT_EQ(s.trimmed_at(600, 80), "    1         1       1000.01  03/15/25    1     1.50      187.50      1")
      << s.dump();
  // Timekeeper 2 has 18000 as rate 2, and 25 x 18000 / 100 = 4500 is printed as 45.00.
  EXPECT_EQ(s.trimmed_at(700, 80), "    2         2       1000.05  03/15/25    2     0.25       45.00      1");
  EXPECT_EQ(s.trimmed_at(2200, 40), "2 ADDED FEE TRANSACTIONS.");
  // The list opens with a 14-byte header whose first seven characters are the count. Emptying it
  // sets that count to 0.
  EXPECT_EQ(office.data_bytes("znfver01.dta").substr(0, 14), "      0       ");
}


TEST_F(TimeMerge, DamagedFeeChainStopsWithAnErrorBeforeAnythingIsWritten) {
  office.add_time(MvkOffice::entry(MvkOffice::kPlain, 1, 1, 10));
  office.add_time(MvkOffice::entry(MvkOffice::kTable, 1, 1, 20));
  // Client kTable's last fee names a record past the (no) counted fees.
  office.change_client(MvkOffice::kTable, [](Record& r) {
    r.set_number(data::client::kFirstFee, 7);
    r.set_number(data::client::kLastFee, 7);
  });
  // The x answers the error screen; the keys that merge appends then leave the main menu.
  auto r = office.merge("OK{ENTER}{SNAP}x");
  ASSERT_EQ(r.status, 0) << r.err;
  const Snapshot& s = r.nth("zemvk");
  EXPECT_TRUE(s.contains("ERROR # 62")) << s.dump();
  EXPECT_TRUE(s.contains("5205")) << s.dump();
  // Transaction 1 was merged whole; transaction 2 added nothing.
  EXPECT_EQ(office.counters().fees, 1);
  // Exactly one record of 74 bytes: the chain of the second client is checked before its fee is
  // appended, so no part of that fee reaches the file.
  EXPECT_EQ(office.data_bytes("znfee.dta").size(), 74u);
  EXPECT_EQ(office.time_record(2).raw(data::mvk_fee::kStatus), " ");
  EXPECT_TRUE(office.exchange_files_present());
}


// A station that dies in the middle of an append, shown with writes that
// fail at or past 2048 bytes (error 61, the merge stops there):
//  - at the client record (record 5, byte 2840): the fee is counted but in
//    no chain; the checker finds that one stray fee, nothing else, and the
//    next merge adds the transaction, still unmarked, once more in full;
//  - at the mark (transaction 50, byte 2058): the fee is whole in its
//    chain but the transaction unmarked, so the next merge adds it a
//    second time -- the one step two files cannot take at once.
TEST_F(TimeMerge, WhatAStationThatDiesInTheMiddleOfAnAppendLeaves) {
  struct Case {
    const char* what;
    double client;
    // Moves the live transaction along the exchange file. With 49 marked records of 42 bytes
    // before it, it starts at byte 2058, just past the limit of 2048, so writing its mark fails.
    // Client kPlain is the first client record, so its update still lies below the limit.
    int skipped;  // "D" transactions before the one merged
    int fees_after_crash;
    bool stray;  // the checker finds a fee in no chain
  };
  const Case cases[] = {
      {"at the client record", MvkOffice::kTable, 0, 1, true},
      {"at the mark", MvkOffice::kPlain, 49, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MvkOffice o;
    for (int i = 0; i < c.skipped; ++i) {
      data::TimeEntry done = MvkOffice::entry(c.client, 1, 1, 1);
      done.status = "D";
      o.add_time(done);
    }
    o.add_time(MvkOffice::entry(c.client, 1, 1, 77));
    std::remove((o.bin.path() + "/zemvk").c_str());
    write_script(o.bin.path() + "/zemvk",
                 "#!/bin/sh\ntrap '' XFSZ\nulimit -f 4\nunset ZELT_SCREEN\nexec " + bin_dir() + "/zemvk \"$@\"\n");
    ASSERT_EQ(o.merge("OK{ENTER}x").status, 0);
    EXPECT_EQ(o.counters().fees, c.fees_after_crash);
    EXPECT_EQ(o.time_record(c.skipped + 1).raw(data::mvk_fee::kStatus), " ") << "unmarked";
    RunOptions chk;
    chk.cwd = o.inst.dir();
    chk.args = {"--check", o.inst.dir()};
    RunResult checked = run_program("zedump", chk);
    // The checker ends with 1 when it finds something. A fee that is whole but whose transaction
    // is unmarked looks correct to it, so the second case gives 0.
    EXPECT_EQ(checked.status, c.stray ? 1 : 0) << checked.out;
    if (c.stray) {
      EXPECT_NE(checked.out.find("1 fee records lie in no client's chain"), std::string::npos) << checked.out;
    }

    std::remove((o.bin.path() + "/zemvk").c_str());
    o.bin.link("zemvk");
    ASSERT_EQ(o.merge_clean().status, 0);
    EXPECT_EQ(o.counters().fees, 2) << "merged again";
    const Record client = o.client(c.client);
    EXPECT_EQ(client.number(data::client::kLastFee), 2);
    // The stray fee never reached the client record, so the client counts 1 although the file
    // holds two fees. In the other case both fees are in the chain and are counted.
    EXPECT_EQ(client.raw(data::client::kFeeCount), c.stray ? "    1" : "    2");
    checked = run_program("zedump", chk);
    // The second merge does not repair the stray fee, so the checker reports it again.
    EXPECT_EQ(checked.status, c.stray ? 1 : 0) << checked.out;
  }
}


TEST_F(TimeMerge, NoExchangeFilesMergeNothingAndLeaveNoFilesBehind) {
  ASSERT_FALSE(office.exchange_files_present());
  // Without rejects Escape is accepted at TASK COMPLETE and the status report menu does not
  // appear, so the main menu keys can follow at once.
  auto r = office.merge("OK{ENTER}{SNAP}{ESC}");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.nth("zemvk").text_at(812, 40), "         0         0         0         0");
  EXPECT_FALSE(office.exchange_files_present()) << "the files opening made are deleted";
  EXPECT_FALSE(file_exists(office.data() + "zemerg01.err"));
  EXPECT_TRUE(office.started().empty());
  EXPECT_EQ(office.counters().fees, 0);
}

}  // namespace
}  // namespace zelt::test
