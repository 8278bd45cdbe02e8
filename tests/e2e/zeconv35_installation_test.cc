// A whole conversion of a generated 3.4 installation (zegen34), then the
// installation checker and the 3.5 programs on the converted data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/client.h"
#include "datafiles/exchange.h"
#include "datafiles/keyindex.h"
#include "datafiles/transactions.h"
#include "foundation/record_file.h"
#include "tests/support/e2e.h"

namespace zelt::test {
namespace {

// Prompts: backed up, expenses, beginning month 1, current month 03/24,
// confirmed; "R" leaves the negative payment list.
const std::string kConvert = "Y{ENTER}E{ENTER}01{ENTER}03{ENTER}24{ENTER}Y{ENTER}R{ENTER}";

class ConvertedInstallation : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = tmp_.file("office");
    RunOptions gen;
    // The generator starts in the parent folder, because dir_ is the folder it is asked to
    // produce.
    gen.cwd = tmp_.path();
    gen.args = {"--seed", "7", dir_};
    ASSERT_EQ(run_program("zegen34", gen).status, 0);
    RunResult r = run("zeconv35", kConvert);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(r.last().contains("DATA CONVERSION IS COMPLETE.  YOU MAY NOW USE ZELT VERSION 3.5"))
        << r.last().dump();
  }
  RunResult run(const std::string& program, const std::string& keys, std::vector<std::string> args = {}) {
    RunOptions o;
    o.cwd = dir_;
    o.keys = keys;
    o.args = std::move(args);
    // ZELT_BIN names bin_, so the programs zelt3 can start are the ones the test has put there.
    o.env = {{"ZELT_TODAY", "033124"},      {"ZELT_STATION", "1"},          {"ZELT_STATE", dir_ + "/zestate.dta"},
             {"ZELT_LPT1", dir_ + "/lpt1"}, {"ZELT_BIN", bin_.path()}};
    return run_program(program, o);
  }
  std::string data(const std::string& name) const { return dir_ + "/data/" + name; }
  data::ClientCounters counters() const {
    // Reads the key file anew on each call, so the counts include what the programs have written
    // since the last one.
    return data::read_counters(data::BlockIndex(data("znclient.key"), data::KeyKind::Number));
  }

  TempDir tmp_;
  std::string dir_;
  ProgramFolder bin_;
};

TEST_F(ConvertedInstallation, PassesTheCheckerAndServesTheOtherPrograms) {
  RunOptions check;
  check.cwd = dir_;
  check.args = {"--check", dir_};
  RunResult c = run_program("zedump", check);
  EXPECT_EQ(c.status, 0) << c.out << c.err;
  EXPECT_NE(c.out.find("no faults found"), std::string::npos) << c.out << c.err;

  // These must be in place before the first zelt3 run below, which reaches the other programs
  // through this folder.
  for (const char* p : {"zelt3", "zesub", "zeedetc", "zemvk"}) bin_.link(p);
  bin_.standin("zeverwrt");

  // zeedetc: the category list saved to a file lists the converted categories.
  RunResult l = run("zelt3", "3{ENTER}{ESC}{ENTER}S{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}Y{ENTER}{ENTER}0{ENTER}Y{ENTER}");
  ASSERT_EQ(l.status, 0) << l.err;
  const std::string list = read_file(data("REPORT01.TXT"));
  EXPECT_NE(list.find("ZELT CATEGORY LIST - 03/31/24"), std::string::npos) << list;
  EXPECT_NE(list.find("  1 CATEGORY 1"), std::string::npos) << list;
  EXPECT_EQ(list.find("  9 "), std::string::npos) << "the free category is left out";

  // zemvk: one time transaction of the first client in number order is
  // merged into the converted fee file.
  const data::ClientCounters before = counters();
  const Record first = data::ClientFile(data("znclient.dta"))
                           .read(data::first_client_by_number(data::BlockIndex(data("znclient.key"), data::KeyKind::Number)));
  data::TimeEntry e;
  e.client_number = first.number(data::client::kNumber);
  e.timekeeper = 1;
  e.date = "031524";
  // The number passed is 1 * 1000 + 1 = 1001; should split_code give no value, an empty code is
  // used instead.
  e.code = data::split_code(1 * 1000 + 1).value_or(data::TransactionCode{});
  e.hours = 150;
  {
    // The inner scope ends the exchange object's life before zelt3 starts, so the test no longer
    // holds it while the merge reads the entry.
    data::TimeExchange x(dir_ + "/data/");
    data::append_time_entry(x, e);
  }
  RunResult m = run("zelt3", "9{ENTER}OK{ENTER}OK{ENTER}0{ENTER}Y{ENTER}");
  ASSERT_EQ(m.status, 0) << m.err;
  EXPECT_FALSE(file_exists(data("zemerg01.err"))) << read_file(data("zemerg01.err"));
  EXPECT_EQ(counters().fees, before.fees + 1);
  // New fees go to the end: with 40 fees before the merge, the new one is record 41.
  const Record fee = RecordFile(data("znfee.dta"), data::fee::kRecordLength).read(before.fees + 1);
  EXPECT_EQ(fee.number(data::fee::kClientNumber), e.client_number);
  EXPECT_EQ(fee.raw(data::fee::kOrigin), "C");
  // The same check as before, now to show that the merge has kept chains and counts in step with
  // the added fee.
  c = run_program("zedump", check);
  EXPECT_NE(c.out.find("no faults found"), std::string::npos) << c.out << c.err;
}

}  // namespace
}  // namespace zelt::test
