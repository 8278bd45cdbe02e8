// The cost/payment and receipt allocation passes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datafiles/build_client.h"
#include "datafiles/build_v34_transactions.h"
#include "datafiles/client.h"
#include "datafiles/ledger.h"
#include "datafiles/transactions.h"
#include "datafiles/v34_client.h"
#include "datafiles/v34_transactions.h"
#include "foundation/record_file.h"
#include "programs/conversion/pass_test_fixture.h"
#include "programs/conversion/passes.h"

namespace zelt::conv::testing {
namespace {

namespace b = data::build34;

// Runs the cost pass on a znexp.dta made from 3.4 entries. The result is read back under the same
// name with the 3.5 record length, because the pass leaves its output in the old file's place.
class CostPassTest : public PassTest {
 protected:
  void write_costs(const std::vector<b::Cost>& costs) {
    std::vector<Record> recs;
    for (const b::Cost& c : costs) recs.push_back(b::make_cost(c));
    b::write_records(data("znexp.dta"), data::v34::cost::kRecordLength, recs);
    run_.counts.costs = static_cast<std::int64_t>(costs.size());
  }
  std::string cost(int n) { return record(data("znexp.dta"), data::cost::kRecordLength, n); }
};

// An entry whose values the conversion has to change: a blank first cost code and a code with a
// leading zero. The text is long enough for its last character to fall outside the copied part.
b::Cost cost_of(std::string type, double amount, std::string status = " ") {
  b::Cost c;
  c.client_number = 4711;
  c.date = "021495";
  c.cost_code1 = " ";
  c.cost_code2 = "5";
  c.code = "012";
  c.type = type;
  c.amount = amount;
  c.status = status;
  c.text = "COURIER TO THE COURT Y";  // 22 characters, the last a "Y"
  return c;
}

TEST_F(CostPassTest, ConvertsACostAndKeepsTheMarkForExceptions) {
  run_.cost_treatment = 'A';
  write_costs({cost_of("0", 1234)});
  cost_payment_pass(run_);
  namespace n = data::cost;
  Record want(static_cast<std::size_t>(n::kRecordLength));
  want.set_number(n::kClientNumber, 4711);
  want.put(n::kDate.offset, "021495");
  want.put(n::kCostCode1.offset, "0");
  want.put(n::kCostCode2.offset, "5");
  // The leading zero of "012" becomes a blank, while the blank first cost code above becomes "0".
  want.put(n::kCode.offset, " 12");
  want.put(n::kType.offset, "0");
  want.set_number(n::kAmount, 1234);
  want.put(n::kStatus.offset, " ");
  // The text goes to 29-49; its 22nd character would have been the mark.
  want.put(n::kCopiedText.offset, "COURIER TO THE COURT ");
  want.put(n::kExceptionMark.offset, " ");
  want.put(n::kFourDigits.offset, "0000");
  want.put(n::kExpenseAdvance.offset, "A");
  want.put(n::kOrigin.offset, "B");
  want.set_number(n::kAmountCopy, 1234);
  EXPECT_EQ(cost(1), want.bytes());
  EXPECT_EQ(run_.exception_count, 0);
}

// Negative entries of types 1, 2 and 3 become deleted and marked, and a status such as "P" is
// overwritten by "D". An entry that was deleted before the pass gets no mark and is not counted.
TEST_F(CostPassTest, SetsAsideLiveNegativePaymentsOnly) {
  struct Case {
    const char* type;
    double amount;
    const char* status;
    const char* new_status;
    const char* mark;
  } cases[] = {
      {"2", -500, " ", "D", "Y"},  // negative payment
      {"1", -1, "P", "D", "Y"},
      {"3", -100, " ", "D", "Y"},
      {"4", -300, " ", " ", " "},  // negative cost of another type
      {"1", -100, "D", "D", " "},  // deleted already: not listed
      {"2", 500, " ", " ", " "},   // positive payment
  };
  std::vector<b::Cost> costs;
  for (const Case& c : cases) costs.push_back(cost_of(c.type, c.amount, c.status));
  write_costs(costs);
  cost_payment_pass(run_);
  for (int i = 0; i < 6; ++i) {
    const std::string got = cost(i + 1);
    EXPECT_EQ(got.substr(data::cost::kStatus.offset, 1), cases[i].new_status) << i;
    EXPECT_EQ(got.substr(data::cost::kExceptionMark.offset, 1), cases[i].mark) << i;
    // The copy keeps sign and value even where the entry was set aside, so -500 can still be read
    // from it.
    EXPECT_EQ(got.substr(data::cost::kAmountCopy.offset, 8), dbl(cases[i].amount)) << i;
  }
  EXPECT_EQ(run_.exception_count, 3);
}

// Sets up a client file and a chained receipt file. A client names its first entry and an entry
// names the next one by number, with 0 as the end.
class ReceiptPassTest : public PassTest {
 protected:
  // Three 3.5 clients; client r's first allocation is first[r - 1].
  void write_clients(std::vector<double> first) {
    std::vector<Record> clients;
    for (int i = 0; i < 3; ++i) {
      data::build::ClientSpec s;
      s.number = 1001 + i;
      s.name = "CLIENT " + std::to_string(i);
      Record c = data::build::make_client(s);
      c.set_number(data::client::kFirstAllocation, first[static_cast<std::size_t>(i)]);
      // Cleared, so that a value found here after the pass was put there by it.
      c.set_number(data::client::kLastAllocation, 0);
      clients.push_back(c);
    }
    data::build::write_clients(run_.data_path, clients);
    run_.counts.clients = 3;
  }
  void write_allocations(const std::vector<b::Allocation>& entries) {
    std::vector<Record> recs;
    for (const b::Allocation& a : entries) recs.push_back(b::make_allocation(a));
    // A record with the count goes in front, so entry n lies in record n + 1.
    b::write_counted(data("znpymt.dta"), data::v34::allocation::kRecordLength, recs);
    run_.counts.receipts = static_cast<std::int64_t>(entries.size());
  }
  b::Allocation entry(double client, std::string code, double next) {
    b::Allocation a;
    a.client_number = client;
    a.code = code;
    a.text = "PAYMENT " + code;
    a.amount = 250;
    a.next = next;
    return a;
  }
  double last_allocation(int client) {
    data::ClientFile f(data("znclient.dta"));
    return f.read(client).number(data::client::kLastAllocation);
  }
};

TEST_F(ReceiptPassTest, ConvertsTheEntriesAlongEachClientsChain) {
  run_.cost_treatment = 'A';
  // Client 1: entries 2 -> 1 -> 5; client 2: entry 3; client 3 none;
  // entry 4 lies in no chain.
  write_clients({2, 3, 0});
  write_allocations({entry(1001, "00", 5), entry(1001, "CT", 1), entry(1002, "07", 0),
                     entry(1003, "FT", 0), entry(1001, " 7", 0)});
  const std::string header = record(data("znpymt.dta"), 98, 1);
  receipt_allocation_pass(run_);

  const std::string path = data("znpymt.dta");
  // One header and five entries, 6 times 123 = 738 bytes. The entry outside the chains keeps its
  // place, so the entry numbers used as links stay valid.
  ASSERT_EQ(test::read_file(path).size(), 6u * 123);
  // The old header of 98 bytes is filled up with 25 blanks to 123.
  EXPECT_EQ(record(path, 123, 1), header + std::string(25, ' '));
  struct Want {
    int record;
    double client;
    const char* code;
    double next;
  } wants[] = {{2, 1001, "CA ", 5}, {3, 1001, "AT ", 1}, {4, 1002, "007", 0}, {6, 1001, "007", 0}};
  // `record` is the entry number plus 1, while `next` stays an entry number: record 2 is entry 1
  // and still points to entry 5. The old codes "07" and " 7" both become "007".
  for (const Want& w : wants) {
    namespace n = data::allocation;
    Record want(static_cast<std::size_t>(n::kRecordLength));
    want.set_number(n::kClientNumber, w.client);
    want.put(n::kCode.offset, w.code);
    // The text is carried over unchanged, so it still shows the old code, such as "CT" where the
    // code field now has "AT ".
    std::string text = std::string("PAYMENT ") + (w.record == 6 ? " 7" : w.record == 4 ? "07" : w.record == 3 ? "CT" : "00");
    want.set_text(Field{11, 64, Kind::Left}, text);
    want.set_number(n::kAmount, 250);
    want.put(83, std::string(8, '\0'));
    want.set_number(n::kNext, w.next);
    want.put(99, std::string(24, '\0'));
    EXPECT_EQ(record(path, 123, w.record), want.bytes()) << "record " << w.record;
  }
  // The entry that no chain reaches is not converted.
  EXPECT_EQ(record(path, 123, 5), std::string(123, '\0'));
  // Client 1's chain 2, 1, 5 ends at entry 5; client 3 has no chain and stays at 0.
  EXPECT_EQ(last_allocation(1), 5);
  EXPECT_EQ(last_allocation(2), 3);
  EXPECT_EQ(last_allocation(3), 0);
}

// The files have two entries in each case. The error names the file that holds the bad link: the
// receipt file for a bad `next`, the client file for a bad first entry.
TEST_F(ReceiptPassTest, DamagedChainsStopWithTheirFile) {
  struct Case {
    std::vector<double> first;
    double next_of_1;
    int number;
    const char* where;
  } cases[] = {
      {{1, 0, 0}, 1, 62, "znpymt.dta"},      // entry 1 points to itself
      {{1, 0, 0}, 9, 62, "znpymt.dta"},      // past the last entry
      {{7, 0, 0}, 0, 62, "znclient.dta"},    // the client points past the end
  };
  for (const Case& c : cases) {
    write_clients(c.first);
    write_allocations({entry(1001, "00", c.next_of_1), entry(1001, "00", 0)});
    expect_error([&] { receipt_allocation_pass(run_); }, c.number, c.where);
    // The header and two entries at the old length of 98 make 294 bytes, so the error came before
    // the file was replaced.
    EXPECT_EQ(test::read_file(data("znpymt.dta")).size(), 3u * 98) << "the old file stays";
  }
}

// The checks before the data are marked as converted.
TEST_F(PassTest, TransactionFilesAreCheckedBeforeTheMarking) {
  b::write_statement_texts("zeheader.dta", std::vector<std::string>(66, "TEXT"));
  b::write_terminals("zeterm.dta", {{"ONE", "Y", ""}});
  b::write_records(data("znfee.dta"), data::v34::fee::kRecordLength, {b::make_fee({})});
  // The fee file is looked at because of this count; with 0 the check would return without opening
  // it.
  run_.counts.fees = 1;
  check_transaction_files(run_);  // a whole installation passes

  // Timekeepers and categories exceed the productivity tables, which is tested before their files
  // are opened, hence 9. Fees and texts have a file that is too short, 62. The fee archive is
  // missing, 53; its count of 5 asks for 6 records.
  struct Case {
    const char* what;
    std::function<void()> damage;
    int number;
    const char* names;
  } cases[] = {
      {"fees", [&] { run_.counts.fees = 2; }, 62, "znfee.dta"},
      {"timekeepers", [&] { run_.counts.timekeepers = 100; }, 9, "znempl.dta"},
      {"categories", [&] { run_.counts.categories = 321; }, 9, "zncat.dta"},
      {"archive", [&] { run_.counts.fee_archive = 5; }, 53, "znfarch.dta"},
      {"texts", [&] { b::write_statement_texts("zeheader.dta", std::vector<std::string>(65, "T")); }, 62,
       "zeheader.dta"},
  };
  for (const Case& c : cases) {
    const RunState saved = run_;
    c.damage();
    expect_error([&] { check_transaction_files(run_); }, c.number, c.names);
    run_ = saved;
    // Restoring the run brings back the counts but not the shortened text file, so that is written
    // again.
    b::write_statement_texts("zeheader.dta", std::vector<std::string>(66, "TEXT"));
  }
}

}  // namespace
}  // namespace zelt::conv::testing
