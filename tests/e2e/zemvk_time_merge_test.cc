// The merge of MORVIK's time transactions (main menu choice 9) end to end:
// the screens, the fee records byte for byte, the rates, every check with
// its reject code, the reject list on the printer, the exchange files kept
// or deleted, and the hand-over to zeverwrt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/mbf.h"
#include "tests/e2e/zemvk_fixture.h"

namespace zelt::test {
namespace {

namespace fe = data::fee;

std::string dbl(double v) {
  const auto b = mbf::encode_double(v);
  return std::string(b.begin(), b.end());
}
std::string sgl(double v) {
  const auto b = mbf::encode_single(v);
  return std::string(b.begin(), b.end());
}

class TimeMerge : public ::testing::Test {
 protected:
  MvkOffice office;
};

TEST_F(TimeMerge, CleanRunWritesTheFeeDeletesTheFilesAndStartsZeverwrt) {
  data::TimeEntry e = MvkOffice::entry(MvkOffice::kPlain, 1, 2 * 1000 + 1, 150);  // level 2, code 1
  e.form = data::TimekeeperForm::Integer;
  e.status = "H";
  e.description = {"DRAFTING THE REPLY", "TELEPHONE WITH CLIENT"};
  office.add_time(e);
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
  EXPECT_EQ(status.text_at(1000, 41), "TASK COMPLETE - ENTER 'OK' TO CONTINUE...");
  EXPECT_EQ(status.cursor(), 1041);

  // The fee, byte for byte.
  const std::string want = dbl(100001) + "001" + "031525" + "0" + "2" + "  1" + "0" + dbl(150) + dbl(18750) +
                           "H" + "0" + dbl(12500) + "  2" + dbl(0) + dbl(2) + sgl(double(client_rec)) + " " + "C";
  EXPECT_EQ(office.fee(1).bytes(), want);
  // Lines written last to first: line 2 at record 1, line 1 at record 2.
  const std::string desc = office.data_bytes("znfdesc1.dta");
  ASSERT_EQ(desc.size(), 2u * 58);
  EXPECT_EQ(desc.substr(0, 58), std::string("TELEPHONE WITH CLIENT") + std::string(29, ' ') + dbl(0));
  EXPECT_EQ(desc.substr(58, 58), std::string("DRAFTING THE REPLY") + std::string(32, ' ') + dbl(1));
  const data::ClientCounters c = office.counters();
  EXPECT_EQ(c.fees, 1);
  EXPECT_EQ(c.fee_descriptions, 2);
  const Record client = office.client(MvkOffice::kPlain);
  EXPECT_EQ(client.number(data::client::kFirstFee), 1);
  EXPECT_EQ(client.number(data::client::kLastFee), 1);
  EXPECT_EQ(client.raw(data::client::kFeeCount), "    1");
  // The added-fee list, then the hand-over.
  EXPECT_EQ(office.data_bytes("znfver01.dta"), "      1       " + std::string("A    1") + dbl(1));
  EXPECT_FALSE(office.exchange_files_present());
  EXPECT_FALSE(file_exists(office.data() + "zemerg01.err"));
  EXPECT_EQ(office.started(), std::vector<std::string>{"zeverwrt 1"});
}

}  // namespace
}  // namespace zelt::test
