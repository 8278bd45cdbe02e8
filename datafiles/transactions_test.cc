/*
 * Checks posting, scanning and archive reading on files in a temporary directory, comparing both
 * the fields read back and the raw bytes. The fee and cost cases share a fixture that writes two
 * clients first, because a posting links its record to an existing client and advances the
 * counters in znclient.key. Record numbers are given out in sequence, so many expectations depend
 * on the order of the posts before them.
 */
#include "datafiles/transactions.h"

#include <gtest/gtest.h>

#include "datafiles/build_client.h"
#include "datafiles/build_transactions.h"
#include "foundation/error.h"
#include "tests/support/bytes.h"
#include "tests/support/errors.h"
#include "tests/support/e2e.h"

namespace zelt::data {
namespace {

using test::read_file;
using test::TempDir;
using test::dbl;
using test::expect_past_end;
using test::sgl;


class FeeTest : public ::testing::Test {
 protected:
  // Clients 7001 and 7002 land in records 1 and 2; the byte comparisons below rely on these
  // numbers.
  void SetUp() override { build::write_clients(dp, build::numbered_clients(2, 7001)); }
  // Opens the file anew on each call, so a test sees what the latest post wrote.
  Record client(int r) { return ClientFile(dp + "znclient.dta").read(r); }
  ClientCounters counters() { return read_counters(BlockIndex(dp + "znclient.key", KeyKind::Number)); }
  TempDir dir;
  // Must stay declared after dir, whose path its initializer reads.
  std::string dp = dir.path() + "/";
};

TEST_F(FeeTest, PostingChainsFeesToTheirClientAndCountsThem) {
  EXPECT_EQ(build::add_fee(dp, 2, {.lines = {"FIRST LINE", "SECOND LINE", "THIRD LINE"}}), 1);
  EXPECT_EQ(build::add_fee(dp, 1, {}), 2);
  // A deleted fee still takes a record number, a place in the chain and a count, so client 2 ends
  // with 3 fees chained as 1, 3, 4.
  EXPECT_EQ(build::add_fee(dp, 2, {.status = "D", .lines = {"ONLY LINE"}}), 3);
  EXPECT_EQ(build::add_fee(dp, 2, {}), 4);

  Record c2 = client(2);
  EXPECT_EQ(c2.number(client::kFirstFee), 1);
  EXPECT_EQ(c2.number(client::kLastFee), 4);
  EXPECT_EQ(c2.raw(client::kFeeCount), "    3");
  EXPECT_EQ(client(1).raw(client::kFeeCount), "    1");
  RecordFile fees(dp + "znfee.dta", fee::kRecordLength);
  EXPECT_EQ(fee_chain(fees, c2), (std::vector<std::int64_t>{1, 3, 4}));
  EXPECT_EQ(fee_chain(fees, client(1)), (std::vector<std::int64_t>{2}));
  EXPECT_EQ(fees.read(3).number(fee::kClientRecord), 2);
  EXPECT_TRUE(fee::deleted(fees.read(3)));

  ClientCounters c = counters();
  EXPECT_EQ(c.fees, 4);
  EXPECT_EQ(c.fee_descriptions, 4);
  EXPECT_EQ(c.clients, 2);  // the other counters stay
  // Two counters of eight characters, right-aligned: four fees, and 3 + 0 + 1 + 0 description
  // lines.
  EXPECT_EQ(read_file(dp + "znclient.key").substr(16, 16), "       4       4");

  // Description lines are written from the last to the first; each points
  // to the line after it in reading order.
  RecordFile lines(dp + "znfdesc1.dta", fee_description::kRecordLength);
  // Three lines filled records 1 to 3 back to front, so reading starts at record 3 and runs 3, 2,
  // 1.
  EXPECT_EQ(fees.read(1).number(fee::kFirstDescription), 3);
  EXPECT_EQ(read_description(lines, fees.read(1)),
            (std::vector<std::string>{"FIRST LINE" + std::string(40, ' '),
                                      "SECOND LINE" + std::string(39, ' '),
                                      "THIRD LINE" + std::string(40, ' ')}));
  std::string bytes = read_file(dp + "znfdesc1.dta");
  EXPECT_EQ(bytes.substr(0, 58), "THIRD LINE" + std::string(40, ' ') + dbl(0));
  // Record 2 starts at byte 58 and record 3 at 116; the next field lies 50 bytes into each.
  EXPECT_EQ(bytes.substr(58 + 50, 8), dbl(1));
  EXPECT_EQ(bytes.substr(116 + 50, 8), dbl(2));
  // A fee without lines points to none.
  EXPECT_EQ(fees.read(2).number(fee::kFirstDescription), 0);
  EXPECT_TRUE(read_description(lines, fees.read(2)).empty());
}

TEST_F(FeeTest, FeeRecordIsByteExact) {
  Record f = build::make_fee({.timekeeper = 7, .date = "063095", .code = 5, .type = "0",
                              .hours = 150, .rate = 12000, .amount = 18000, .category = 12,
                              .bill_code = "2", .rate_level = "3", .origin = "C"},
                             7001);
  // Posting normally fills this field; a fee built on its own needs it set by hand.
  f.set_number(fee::kClientRecord, 1);
  std::string want = dbl(7001) + "007" + "063095" + "2" + "3" + "  5" + "0" + dbl(150) +
                     dbl(18000) + " " + "0" + dbl(12000) + " 12" + dbl(0) + dbl(0) + sgl(1) +
                     " " + "C";
  ASSERT_EQ(want.size(), 74u);
  EXPECT_EQ(f.bytes(), want);
}

TEST_F(FeeTest, CountersShortOfTheFileAreError62) {
  build::add_fee(dp, 1, {});
  BlockIndex key(dp + "znclient.key", KeyKind::Number);
  // The file holds one fee, so a count of 3 would put the next one at record 4.
  write_counter(key, client_key::kFees, 3);  // counts records the fee file lacks
  expect_past_end([&] { build::add_fee(dp, 1, {}); }, "znfee.dta");
  // Still one record: the failed post neither added a fee nor stretched the file.
  EXPECT_EQ(RecordFile(dp + "znfee.dta", fee::kRecordLength).count(), 1);
}

TEST_F(FeeTest, CostScanSkipsDeletedRecordsButKeepsTheirNumbers) {
  EXPECT_EQ(build::add_cost(dp, 1, {.code = 7, .amount = 100}), 1);
  EXPECT_EQ(build::add_cost(dp, 2, {.type = "1", .amount = 200, .status = "D"}), 2);
  EXPECT_EQ(build::add_cost(dp, 2, {.code = 7, .type = "3", .amount = 300,
                                    .expense_advance = "A"}),
            3);
  EXPECT_EQ(counters().costs, 3);
  RecordFile costs(dp + "znexp.dta", cost::kRecordLength);
  std::vector<std::int64_t> seen;
  // The callback runs for records 1 and 3 only, both with code 7; record 2 is read but skipped as
  // deleted.
  scan_costs(costs, counters().costs, [&](std::int64_t r, const Record& c) {
    seen.push_back(r);
    EXPECT_TRUE(same_code(c.raw(cost::kCode), "007"));
  });
  EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 3}));
  EXPECT_TRUE(cost::payment_type(costs.read(3)));
  // The amount 300 appears twice, at offset 20 and again in the copy at 57.
  std::string want = dbl(7002) + "010195" + "0" + "0" + "  7" + "3" + dbl(300) + " " +
                     std::string(21, ' ') + " " + "0000" + "A" + "B" + dbl(300);
  EXPECT_EQ(costs.read(3).bytes(), want);
  // With three records present, a count of 4 must throw rather than end the scan early.
  EXPECT_THROW(scan_costs(costs, 4, [](std::int64_t, const Record&) {}), Error);
}

TEST(TransactionCode, ComparedByNumericValue) {
  EXPECT_TRUE(same_code("  7", "007"));
  // Trailing blanks do not scale the value: this is 7, not 700.
  EXPECT_TRUE(same_code("7  ", "  7"));
  EXPECT_FALSE(same_code(" 70", "  7"));
}

TEST(Archive, CountInTheHeaderAndDataRecordsAfterIt) {
  TempDir dir;
  build::write_archive(dir.file("znfarch.dta"), {});
  // The header alone fills one 77-character record: 8 for the count and 69 blanks.
  EXPECT_EQ(read_file(dir.file("znfarch.dta")), "       0" + std::string(69, ' '));
  EXPECT_TRUE(ArchiveFile(dir.file("znfarch.dta")).read_all().empty());

  // The line end belongs to the record: 12 + 4 + 14 + 2 + 2 + 4 + 35 + 2 + 2 = 77.
  std::string rec = "     1000.01 007" + std::string(14, 'x') + " 0 3   5" +
                    std::string(35, 'y') + " B\r\n";
  ASSERT_EQ(rec.size(), 77u);
  build::write_archive(dir.file("zncarch.dta"), {rec, "D" + rec.substr(1)});
  ArchiveFile a(dir.file("zncarch.dta"));
  EXPECT_EQ(a.count(), 2);
  std::vector<Record> all = a.read_all();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].raw(fee_archive::kClientNumber), "     1000.01");
  EXPECT_EQ(all[0].raw(fee_archive::kTimekeeper), " 007");
  EXPECT_EQ(all[0].raw(fee_archive::kCode), "   5");
  EXPECT_EQ(all[0].raw(fee_archive::kOrigin), " B");
  EXPECT_EQ(all[0].raw(fee_archive::kRecordEnd), "\r\n");
  EXPECT_FALSE(archive::deleted(all[0]));
  EXPECT_TRUE(archive::deleted(all[1]));
  // Claims a third data record the file lacks, so reading must fail instead of returning two.
  a.set_count(3);
  EXPECT_THROW(a.read_all(), Error);
}

}  // namespace
}  // namespace zelt::data
