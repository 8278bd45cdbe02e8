/*
 * Tests the ledger and allocation files by adding entries through the build helpers, then reading
 * back chains, single fields and raw bytes. Each fixture test works in its own temporary directory
 * with two clients already written. The raw byte checks pin the stored layout independently of the
 * field accessors, and the last test damages a file on purpose to reach the error paths.
 */
#include "datafiles/ledger.h"

#include <gtest/gtest.h>

#include "datafiles/build_client.h"
#include "datafiles/build_ledger.h"
#include "datafiles/client.h"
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


class LedgerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Records 1 and 2 hold clients 5001 and 5002.
    build::write_clients(dp, build::numbered_clients(2, 5001));
  }
  // Opens the file anew on each call, so a test sees the chain pointers stored by the latest
  // append.
  Record client(int r) { return ClientFile(dp + "znclient.dta").read(r); }
  TempDir dir;
  std::string dp = dir.path() + "/";
};

TEST_F(LedgerTest, AppendingBuildsEachClientsDoublyLinkedChain) {
  EXPECT_EQ(client(1).number(client::kFirstLedger), 0);
  EXPECT_EQ(client(1).number(client::kLastLedger), 0);
  // Entries of two clients interleaved.
  EXPECT_EQ(build::add_ledger_entry(dp, 1, {.type = "STMT", .statement = 1}), 2);
  // Record 3 belongs to client 2, so client 1's chain has to jump from record 2 to record 4.
  EXPECT_EQ(build::add_ledger_entry(dp, 2, {.type = "R"}), 3);
  EXPECT_EQ(build::add_ledger_entry(dp, 1, {.type = "F", .deleted = true}), 4);
  EXPECT_EQ(build::add_ledger_entry(dp, 1, {.type = "STMT", .statement = 2}), 5);

  LedgerFile l(dp + "znledger.dta");
  // Four entries occupy records 2 to 5, so the count is one less than the last record number.
  EXPECT_EQ(l.count(), 4);
  EXPECT_EQ(read_file(dp + "znledger.dta").substr(0, 8), "       4");
  Record c1 = client(1);
  EXPECT_EQ(c1.number(client::kFirstLedger), 2);
  EXPECT_EQ(c1.number(client::kLastLedger), 5);
  EXPECT_EQ(l.forward_chain(c1), (std::vector<std::int64_t>{2, 4, 5}));
  EXPECT_EQ(l.backward_chain(c1), (std::vector<std::int64_t>{5, 4, 2}));
  EXPECT_EQ(l.forward_chain(client(2)), (std::vector<std::int64_t>{3}));
  // The deleted entry keeps its links; every entry carries its client's number.
  Record e4 = l.read(4);
  EXPECT_TRUE(ledger::deleted(e4));
  EXPECT_EQ(e4.number(ledger::kPrevious), 2);
  EXPECT_EQ(e4.number(ledger::kNext), 5);
  EXPECT_EQ(e4.number(ledger::kClientNumber), 5001);
  EXPECT_EQ(l.read(3).number(ledger::kClientNumber), 5002);
}

TEST_F(LedgerTest, EntryTemplateAndFieldsAreByteExact) {
  Record e = ledger::entry_template(5001, "063095");
  e.set_text(ledger::kStatementNumber, "0012");
  e.set_number(ledger::kFeeAmount, 2.0);
  e.set_number(ledger::kFeeTax, -2.0);
  e.set_number(ledger::kOpenThird, 1.0);
  e.set_text(ledger::kPaymentMark, "P");
  e.set_number(ledger::kPrevious, 1);
  // Built by hand in file order, so that a shifted field shows up as a byte difference.
  std::string want = dbl(5001) + "P" + "063095" + "0012" + "MMDDYY" +
                     std::string(24, '\0') + dbl(2.0) +  // amount 6, type, text 2, fee amount
                     std::string(120, '\0') +           // 57-176
                     std::string(16, '\0') +            // 177-192
                     std::string(8, '\0') + dbl(1.0) +  // third amount, open third
                     "P" + std::string(8, '\0') + dbl(1) + std::string(8, '\0');
  // The fee tax lies inside the run of zeros for 57-176, so it is patched in afterwards at its
  // offset.
  want.replace(169, 4, sgl(-2.0));
  ASSERT_EQ(want.size(), 234u);
  EXPECT_EQ(e.bytes(), want);
}

TEST(LedgerEntry, StatementOrPayment) {
  struct Case {
    const char* type;
    bool statement;
  };
  // The true cases are near misses: a bare "C", a code with a letter after it, a code behind a
  // leading blank, and the zero bytes that a fresh template holds.
  const Case cases[] = {{"R       ", false}, {"F       ", false}, {"CE      ", false},
                        {"CA      ", false}, {"C       ", true},  {"RX      ", true},
                        {"STMT    ", true},  {" R      ", true},  {"\0\0\0\0\0\0\0\0", true}};
  for (const Case& c : cases) {
    Record e(234);
    // The explicit length of 8 keeps the zero bytes, where a plain C string would end at the first
    // one.
    e.put(33, std::string(c.type, 8));
    EXPECT_EQ(ledger::statement_entry(e), c.statement) << c.type;
  }
}

TEST_F(LedgerTest, AllocationPointersAreEntryNumbers) {
  EXPECT_EQ(build::add_allocation(dp, 2, {.code = "007", .amount = 500}), 1);
  EXPECT_EQ(build::add_allocation(dp, 2, {.code = "FT ", .amount = 25}), 2);
  AllocationFile a(dp + "znpymt.dta");
  Record c2 = client(2);
  EXPECT_EQ(c2.number(client::kFirstAllocation), 1);
  EXPECT_EQ(c2.number(client::kLastAllocation), 2);
  EXPECT_EQ(a.chain(c2), (std::vector<std::int64_t>{1, 2}));
  // Entry 1 is record 2 of the file; its next pointer names entry 2.
  std::string bytes = read_file(dp + "znpymt.dta");
  // The header and two entries, each 123 bytes long.
  ASSERT_EQ(bytes.size(), 3u * 123);
  EXPECT_EQ(bytes.substr(0, 8), "       2");
  EXPECT_EQ(bytes.substr(123, 11), dbl(5002) + "007");
  EXPECT_EQ(bytes.substr(123 + 75, 8), dbl(500));
  // Entry 2 lies in record 3, so a 2 here proves that the pointer is an entry number.
  EXPECT_EQ(bytes.substr(123 + 91, 8), dbl(2));
  EXPECT_EQ(a.read_entry(2).raw(allocation::kCode), "FT ");
}

TEST_F(LedgerTest, ShortOrDamagedFilesAreError62NamingTheFile) {
  build::add_ledger_entry(dp, 1, {});
  LedgerFile l(dp + "znledger.dta");
  // The file holds two records, while a count of 5 calls for six, so the append fails its check
  // before it links anything.
  l.set_count(5);  // the header counts entries the file does not hold
  auto expect62 = [](auto&& op) { expect_past_end(op, "znledger.dta"); };
  Record c1 = client(1);
  expect62([&] { l.append(c1, ledger::entry_template(0, "010195")); });
  // Entry 3 would be record 4, past the two records present.
  expect62([&] { l.read_entry(3); });
  Record e = l.read(2);
  e.set_number(ledger::kNext, 2);  // a chain that points to itself
  l.write(2, e);
  expect62([&] { l.forward_chain(c1); });
}

}  // namespace
}  // namespace zelt::data
