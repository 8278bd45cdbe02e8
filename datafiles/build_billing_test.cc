/*
 * Checks the billing files in a temporary folder, first empty and then with the demo data. The
 * empty files are compared byte by byte, which pins down their header layout. The demo files are
 * read back through their chains, and what the chains yield is held against the counters and the
 * number of records in each file.
 */
#include "datafiles/build_billing.h"

#include <gtest/gtest.h>

#include "datafiles/client.h"
#include "datafiles/ledger.h"
#include "datafiles/transactions.h"
#include "tests/support/e2e.h"

namespace zelt::data {
namespace {

TEST(BillingFiles, EmptyInstallationCountsNothing) {
  test::TempDir dir;
  const std::string dp = dir.path() + "/";
  build::write_empty_billing(dp);
  // A counter is eight characters wide, right-aligned. Six of them and 208 blanks make the 256
  // bytes of the number key's header; the name key has one counter and 248 blanks.
  const std::string zero = "       0";
  EXPECT_EQ(test::read_file(dp + "znclient.key"),
            zero + zero + zero + zero + zero + zero + std::string(208, ' '));
  EXPECT_EQ(test::read_file(dp + "znname.key"), zero + std::string(248, ' '));
  EXPECT_EQ(test::read_file(dp + "znledger.dta"), zero + std::string(226, ' '));
  EXPECT_EQ(test::read_file(dp + "znpymt.dta"), zero + std::string(115, ' '));
  // These files have no header record, so empty means that they exist with a length of 0.
  for (const char* name : {"znclient.dta", "znfee.dta", "znfdesc1.dta", "znexp.dta"}) {
    EXPECT_TRUE(test::file_exists(dp + name)) << name;
    EXPECT_EQ(test::read_file(dp + name), "") << name;
  }
}

TEST(BillingFiles, DemoFilesAgreeWithTheirCountersAndChains) {
  test::TempDir dir;
  const std::string dp = dir.path() + "/";
  build::write_demo_billing(dp, "033125");
  ClientFile clients(dp + "znclient.dta");
  BlockIndex key(dp + "znclient.key", KeyKind::Number);
  BlockIndex names(dp + "znname.key", KeyKind::Text);
  ClientCounters c = read_counters(key);
  EXPECT_EQ(c.clients, clients.count());

  std::vector<double> numbers;
  // The order comes from following the pointers in the records, not from the record numbers:
  // 100001 is in record 2 and 100003 in record 1.
  for (std::int64_t r : clients.number_chain(first_client_by_number(key))) {
    numbers.push_back(clients.read(r).number(client::kNumber));
  }
  EXPECT_EQ(numbers, (std::vector<double>{100001, 100002, 100003, 100004, 100005}));
  std::vector<std::string> keys;
  // The name chain is entered through the first entry of the name key file, so this also checks
  // that the entry points at the right client.
  for (std::int64_t r : clients.name_chain(static_cast<std::int64_t>(names.fetch(1).record))) {
    keys.push_back(clients.read(r).raw(client::kNameKey));
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"ABBOTT H", "BAKER ES", "MORGAN &", "NORDIC S",
                                            "YOUNG, P"}));

  RecordFile fees(dp + "znfee.dta", fee::kRecordLength);
  RecordFile lines(dp + "znfdesc1.dta", fee_description::kRecordLength);
  EXPECT_EQ(c.fees, fees.count());
  EXPECT_EQ(c.fee_descriptions, lines.count());
  EXPECT_EQ(c.costs, RecordFile(dp + "znexp.dta", cost::kRecordLength).count());
  std::int64_t chained = 0;
  for (std::int64_t r = 1; r <= c.clients; ++r) {
    Record cl = clients.read(r);
    auto chain = fee_chain(fees, cl);
    EXPECT_EQ(static_cast<double>(chain.size()), cl.number(client::kFeeCount)) << r;
    for (std::int64_t f : chain) {
      EXPECT_EQ(fees.read(f).number(fee::kClientNumber), cl.number(client::kNumber));
    }
    chained += static_cast<std::int64_t>(chain.size());
  }
  // Together with the client number check above, this finds a fee that is missing from its chain:
  // the sum would then fall short of the counter.
  EXPECT_EQ(chained, c.fees);

  LedgerFile ledger_file(dp + "znledger.dta");
  // The count leaves out the header record, so two entries occupy records 2 and 3.
  EXPECT_EQ(ledger_file.count(), 2);
  EXPECT_EQ(ledger_file.forward_chain(clients.read(2)), (std::vector<std::int64_t>{2, 3}));
  EXPECT_EQ(AllocationFile(dp + "znpymt.dta").chain(clients.read(2)),
            (std::vector<std::int64_t>{1}));
}

}  // namespace
}  // namespace zelt::data
