// A whole conversion of a generated 3.4 installation whose transaction,
// master, archive and rate files are replaced by records worked out by
// hand: the 3.5 bytes after zeconv35 has run from its prompts to its final
// message, with the productivity totals carried from the fee pass to the
// timekeeper pass and the negative payment listed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/build_v34_transactions.h"
#include "datafiles/client.h"
#include "datafiles/config.h"
#include "datafiles/keyindex.h"
#include "datafiles/syslog.h"
#include "tests/support/bytes.h"
#include "datafiles/v34_transactions.h"
#include "foundation/record_file.h"
#include "tests/support/e2e.h"

namespace zelt::test {
namespace {

namespace b = data::build34;
using test::dbl;
using test::sgl;

class ConversionOfTransactions : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = tmp_.file("office");
    RunOptions gen;
    gen.cwd = tmp_.path();
    gen.args = {"--clients", "3", "--seed", "3", dir_};
    ASSERT_EQ(run_program("zegen34", gen).status, 0);
    client_ = RecordFile(data("znclient.dta"), 800, OpenMode::ReadOnly).read(1).number(Field{0, 8, Kind::Double});

    auto fee = [&](std::string tk, std::string date, std::string bill, double hours, double amount) {
      b::Fee f;
      f.client_number = client_;
      f.timekeeper = tk;
      f.date = date;
      f.bill_code = bill;
      f.hours = hours;
      f.amount = amount;
      f.rate = 20000;
      f.category = "  2";
      return f;
    };
    std::vector<b::Fee> fees = {fee("01", "121523", "0", 100, 1),    // before the year: 100 h, 20000
                                fee("01", "011524", "0", 900, 9),    // first month of the year
                                fee("01", "121523", "0", 700, 7),    // deleted
                                fee(" 1", "110823", "1", 50, 7000),  // bill code 1: 50 h, 7000
                                fee("01", "121523", "0", 300, 3)};   // type 6
    fees[2].status = "D";
    fees[4].type = "6";
    std::vector<Record> recs;
    for (const b::Fee& f : fees) recs.push_back(b::make_fee(f));
    b::write_records(data("znfee.dta"), data::v34::fee::kRecordLength, recs);

    b::Cost payment;
    payment.client_number = client_;
    payment.date = "021524";
    payment.code = "  7";
    payment.type = "2";
    payment.amount = -500;
    b::Cost cost = payment;
    cost.type = "4";
    cost.amount = -300;
    b::write_records(data("znexp.dta"), data::v34::cost::kRecordLength, {b::make_cost(payment), b::make_cost(cost)});

    b::Master tk;
    tk.text = "ADAMS               A01 15000 15000 15000 15000 15000 15000";
    for (int i = 1; i <= 24; ++i) tk.figures[static_cast<std::size_t>(i - 1)] = (i >= 5 && i <= 10) ? 0 : i;
    b::Master free_tk = tk;
    free_tk.text = "*";
    b::write_records(data("znempl.dta"), data::v34::timekeeper::kRecordLength,
                     {b::make_timekeeper(tk), b::make_timekeeper(free_tk)});

    b::Tcode none;  // type 0 without totals of the year
    b::Tcode stamps;
    stamps.type = "3";
    stamps.alpha = "STP";
    b::write_records(data("zntcode.dta"), data::v34::tcode::kRecordLength,
                     {b::make_tcode(none), b::make_tcode(stamps)});

    b::write_counted(dir_ + "/archive/znfarch.dta", data::v34::archive::kRecordLength,
                     {Record(b::fee_archive_record("D    1001   ", " 01", "OLD WORK", "X10001", "GONE", "\r\n"))});

    b::write_counted(data("znclrate.dta"), data::v34::client_rate::kRecordLength,
                     {b::make_client_rate({client_, {{" 7", 12500}}}), b::make_client_rate({424242, {{"01", 1}}})});

    {
      data::BlockIndex key(data("znclient.key"), data::KeyKind::Number);
      data::ClientCounters c = data::read_counters(key);
      c.fees = 5;
      c.costs = 2;
      data::write_counters(key, c);
      data::syslog::SystemLog log(dir_ + "/data/");
      data::syslog::Counters n = log.counters();
      n.timekeepers = n.max_timekeepers = 2;
      n.codes = n.max_codes = 2;
      log.set_counters(n);
    }

    RunOptions o;
    o.cwd = dir_;
    o.keys = "Y{ENTER}E{ENTER}01{ENTER}03{ENTER}24{ENTER}Y{ENTER}R{ENTER}";
    o.env = {{"ZELT_TODAY", "033124"}};
    RunResult r = run_program("zeconv35", o);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(r.last().contains("DATA CONVERSION IS COMPLETE.")) << r.last().dump();
  }

  std::string data(const std::string& name) const { return dir_ + "/data/" + name; }
  std::string record(const std::string& path, int length, int n) const {
    return read_file(path).substr(static_cast<std::size_t>((n - 1) * length), static_cast<std::size_t>(length));
  }

  TempDir tmp_;
  std::string dir_;
  double client_ = 0;
};

TEST_F(ConversionOfTransactions, EveryFileHoldsTheRecordsWorkedOutByHand) {
  // Fees: 74 bytes, timekeeper "001", origin "B".
  ASSERT_EQ(read_file(data("znfee.dta")).size(), 5u * 74);
  const std::string f4 = record(data("znfee.dta"), 74, 4);
  EXPECT_EQ(f4.substr(0, 8), dbl(client_));
  EXPECT_EQ(f4.substr(8, 9), "001110823");
  EXPECT_EQ(f4.substr(17, 5), "11  1");  // bill code 1, rate level 1, code "  1"
  EXPECT_EQ(f4.substr(73, 1), "B");

  // Timekeeper 1: level "1"; productivity in block 2 (March, year from
  // January), its own figures and the totals of fees 1 and 4 only.
  EXPECT_EQ(record(data("znempl.dta"), 60, 1), "ADAMS               A01 15000 15000 15000 15000 15000 150001");
  const std::string block = record(data("znemplpr.dta"), 720, 1).substr(60, 60);
  EXPECT_EQ(block, sgl(1) + dbl(2) + dbl(3) + dbl(4) + dbl(0) + sgl(100 + (1 - 21)) +
                       dbl(20000 + (2 - 3 - 22 + 4)) + sgl(50 + (11 - 23)) + dbl(7000 + (12 - 24)));
  EXPECT_EQ(read_file(data("znempl.key")), "     1A01  1");

  // Costs: the live negative payment is set aside and listed, the negative
  // cost of type 4 is not.
  const std::string c1 = record(data("znexp.dta"), 65, 1);
  const std::string c2 = record(data("znexp.dta"), 65, 2);
  EXPECT_EQ(c1.substr(28, 1) + c1.substr(50, 7), "DY0000EB");
  EXPECT_EQ(c2.substr(28, 1) + c2.substr(50, 7), "  0000EB");
  const std::string list = read_file(data("znconv35.lst"));
  EXPECT_NE(list.find("        " + data::client_number_display(client_, 0) + "   02/15/24" + "      " + "  7" +
                      "  " + "      -5.00"),
            std::string::npos)
      << list;

  // Transaction codes: type 0 without totals "F", type 3 the treatment.
  EXPECT_EQ(record(data("zntcode.dta"), 131, 1).substr(129), "F0");
  EXPECT_EQ(record(data("zntcode.dta"), 131, 2).substr(129), "E0");

  // The deleted archive record keeps its 70 characters, blanks at 70-74.
  EXPECT_EQ(record(dir_ + "/archive/znfarch.dta", 77, 2),
            b::fee_archive_record("D    1001   ", " 01", "OLD WORK", "X10001", "GONE").substr(0, 70) + "     \r\n");

  // Client rates: the record of the client that is gone is left out; " 7"
  // became "007".
  data::config::ClientRateFile rates(dir_ + "/data/");
  ASSERT_EQ(rates.count(), 1);
  EXPECT_EQ(rates.entry(1).client_number, client_);
  EXPECT_EQ(rates.entry(1).entries[0].timekeeper, "007");
  EXPECT_EQ(rates.entry(1).entries[0].rate, 12500);
  EXPECT_FALSE(file_exists(data("znsort.dta")));
}

}  // namespace
}  // namespace zelt::test
