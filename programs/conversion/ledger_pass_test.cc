// The client and ledger passes on a small 3.4 fixture, with the 3.5 bytes
// worked out by hand from the conversion rules.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datafiles/client.h"
#include "datafiles/keyindex.h"
#include "datafiles/ledger.h"
#include "tests/support/bytes.h"
#include "datafiles/v34_client.h"
#include "foundation/backend_virtual.h"
#include "foundation/error.h"
#include "foundation/record_file.h"
#include "foundation/screen.h"
#include "programs/conversion/client_ledger.h"
#include "programs/conversion/ledger_fixture.h"
#include "programs/conversion/passes.h"
#include "programs/conversion/places.h"
#include "tests/support/e2e.h"

namespace zelt::conv {
namespace {

using namespace fixture;

namespace o34 = data::v34;
namespace lg = data::ledger;
namespace cl = data::client;
using test::dbl;
using test::sgl;

void install_screen() {
  auto sc = std::make_unique<term::Screen>(std::make_unique<term::VirtualBackend>("zeconv35"));
  term::install_screen(std::move(sc));
}

// Tests edit the 3.4 records held in these vectors and then write them out. The counts in run_ are
// set separately, so a test that adds a record must raise its count too.
class LedgerPasses : public ::testing::Test {
 protected:
  // Called by hand between the damage cases as well, so it has to restore whatever a case may
  // change: the counts and the three record vectors.
  void SetUp() override {
    install_screen();
    data_ = dir_.path() + "/";
    run_.data_path = data_;
    run_.counts.clients = 3;
    run_.counts.ledger = 8;
    run_.counts.receipts = 2;
    const fixture::ClientSide side;
    clients_ = side.clients;
    ledger_ = side.ledger;
    allocations_ = side.allocations;
  }

  void write_files() {
    fixture::ClientSide side;
    side.clients = clients_;
    side.ledger = ledger_;
    side.allocations = allocations_;
    side.write(data_);
  }

  // Writes the 3.4 files first, so a second call within one test starts from 3.4 records again.
  // The swap comes last, and ledger() and client() then find the 3.5 files under the plain names.
  void convert(char treatment) {
    run_.cost_treatment = treatment;
    write_files();
    client_pass(run_);
    ledger_pass(run_);
    replace_client_and_ledger(run_);
  }

  Record ledger(std::int64_t r) const {
    return RecordFile(data_ + "znledger.dta", lg::kRecordLength, OpenMode::ReadOnly).read(r);
  }
  Record client(std::int64_t r) const {
    return RecordFile(data_ + "znclient.dta", cl::kRecordLength, OpenMode::ReadOnly).read(r);
  }

 public:
  // Public because the damage lambdas reach these through a LedgerPasses&, and a derived test
  // class may not use protected members through a reference to its base.
  test::TempDir dir_;
  std::string data_;
  RunState run_;
  std::vector<Record> clients_, ledger_, allocations_;
};

// An entry built by hand: the template bytes with the given amounts.
TEST_F(LedgerPasses, ExpensesGiveTheEntriesWorkedOutByHand) {
  convert('E');
  // Record 1 is the header, with the entry count right-aligned in eight bytes. It does not count
  // itself: 12 entries end at record 13, the last one client record 2 points to below.
  EXPECT_EQ(ledger(1).slice(0, 8), "      12");

  fixture::expect_expense_ledger([&](std::int64_t r) { return ledger(r); });
  // The 16 bytes compared are the first and last ledger pointers, two doubles. First entries 2, 4
  // and 7 belong to client records 3, 1 and 2, because the new ledger follows the client number
  // chain and not the record order.
  const Record c3 = client(3), c1 = client(1), c2 = client(2);
  EXPECT_EQ(c3.slice(cl::kFirstLedger.offset, 16), dbl(2) + dbl(3));
  EXPECT_EQ(c1.slice(cl::kFirstLedger.offset, 16), dbl(4) + dbl(6));
  EXPECT_EQ(c2.slice(cl::kFirstLedger.offset, 16), dbl(7) + dbl(13));
  EXPECT_EQ(c1.raw(cl::kStatementCount), "0002");
  EXPECT_EQ(c2.raw(cl::kStatementCount), "0001");
  EXPECT_FALSE(file_exists(data_ + "znclient.new"));
  EXPECT_FALSE(file_exists(data_ + "znledger.new"));
}

TEST_F(LedgerPasses, AdvancesMoveEveryCostAmountToTheAdvanceFields) {
  convert('A');
  // The open amounts add up to 1500, split in the ratio 2500 to 100: 1500 * 2500 / 2600 = 1442.3
  // gives 1442, and the tax takes the other 58. The second amount of 50 stays out of the ratio;
  // with it the first share would be 1443.
  expect_entry(ledger(8),
               {1002, "P", "030125", "0001", "BILL", "INV",
                {{lg::kFeeAmount, 4000}, {lg::kAdvanceAmount, 2500}, {lg::kAdvanceAmount2, 50},
                 {lg::kAdvanceTax, 100}, {lg::kOpenAdvance, 1442}, {lg::kOpenAdvanceTax, 58}},
                " ", 9, 7},
               "statement with advances");
  expect_entry(ledger(9), {1002, "P", "030525", "0001", "CA", "0000", {{lg::kExpenseAmount, 700}}, " ", 10, 8},
               "advance credit");
}

TEST_F(LedgerPasses, ACostBalanceGoesToABalanceForwardEntryOfItsTreatment) {
  // Client 1001 with a cost balance and no statement costs to take it.
  clients_[0] = client34({1001, 0, 900, 250, 0, "022825", 4, 0, 2});
  for (char t : {'E', 'A'}) {
    SCOPED_TRACE(std::string(1, t));
    convert(t);
    // The treatment picks the pair of fields that takes the cost balance of 900, as amount and as
    // open amount alike. The entry lands at record 11, linked back to 6 and with no next entry.
    const Field amount = t == 'E' ? lg::kExpenseAmount : lg::kAdvanceAmount;
    const Field open = t == 'E' ? lg::kOpenExpense : lg::kOpenAdvance;
    // 1001's statement is 10000 with no cost amount: the cost balance and
    // the third balance go forward.
    expect_entry(ledger(11),
                 {1001, "P", "022825", "0001", "", "",
                  {{amount, 900}, {open, 900}, {lg::kThirdAmount, 250}, {lg::kOpenThird, 250}}, " ", 0, 6},
                 "balance forward");
  }
}

TEST_F(LedgerPasses, AClientTheNumberChainMissesGetsNoLedgerPointers) {
  // Record 4 is outside the number chain; its 3.4 first ledger record (2)
  // would name an entry of record 3 in the new ledger.
  clients_.push_back(client34({1003, 700, 0, 0, 0, "022825", 2, 0, 0}));
  run_.counts.clients = 4;
  convert('E');
  const Record c4 = client(4);
  // Zero bytes for both pointers, although the 3.4 record named ledger record 2.
  EXPECT_EQ(c4.slice(cl::kFirstLedger.offset, 16), std::string(16, '\0'));
  EXPECT_EQ(c4.raw(cl::kStatementCount), "0000");
  EXPECT_EQ(ledger(1).slice(0, 8), "      12");  // nothing added for it
}

// allocate() takes from the balance what the entry can absorb and leaves the rest in it. 5350
// against 10000 plus 700 tax is half of 10700, so 5000 and 350 become open. A balance of the
// opposite sign is left alone, and -2000 against -1200 leaves -800.
TEST(Allocation, SpreadsABalanceOverAnEntryInItsTaxRatio) {
  struct Case {
    const char* what;
    Group in;
    double balance;
    bool taxed;
    double open, open_tax, left;
  };
  const Case cases[] = {
      {"balance below the statement", {10000, 0, 700, 0}, 5350, true, 5000, 350, 0},
      {"balance above the statement", {10000, 0, 700, 0}, 20000, true, 10000, 700, 9300},
      {"statement without tax", {4000, 0, 0, 0}, 1000, true, 1000, 0, 0},
      {"tax only", {0, 0, 50, 0}, 80, true, 0, 50, 30},
      {"credit balance stays", {4000, 0, 0, 0}, -2000, true, 0, 0, -2000},
      {"negative entry takes a credit", {-1200, 0, 0, 0}, -2000, true, -1200, 0, -800},
      {"nothing to allocate", {4000, 0, 300, 0}, 0, true, 0, 0, 0},
      {"third amount, not rounded", {1000.5, 0, 0, 0}, 400.25, false, 400.25, 0, 0},
      {"third amount above the balance", {1000, 0, 0, 0}, 1500.5, false, 1000, 0, 500.5},
  };
  for (const Case& c : cases) {
    Group g = c.in;
    double b = c.balance;
    allocate(b, g, c.taxed);
    EXPECT_EQ(g.open, c.open) << c.what;
    EXPECT_EQ(g.open_tax, c.open_tax) << c.what;
    EXPECT_EQ(b, c.left) << c.what;
  }
}

// ---- damaged 3.4 files ----------------------------------------------------

void expect_error(int number, int place, const std::string& detail_part, const std::function<void()>& run) {
  try {
    run();
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), number) << e.detail();
    EXPECT_EQ(e.place(), place) << e.detail();
    EXPECT_NE(e.detail().find(detail_part), std::string::npos) << e.detail();
  }
}

// Vector index n holds file record n + 1, so ledger_[5] is record 6 and allocations_[2] is record
// 3. The chain of client 1001 starts at record 4, so a link from 6 back to 4 closes a circle,
// while 40 lies beyond the 8 entries.
TEST_F(LedgerPasses, DamagedChainsStopWithTheirErrorAndPlace) {
  struct Case {
    const char* what;
    std::function<void(LedgerPasses&)> damage;
    int number, place;
    std::string detail;
  };
  const Case cases[] = {
      {"entry of another client", [](LedgerPasses& f) { f.ledger_[5] = entry34({1000, "R", 0, 0, 1, 0, 0, 0, 0, "021725", 0}); },
       150, places::kConvLedger1, "znledger.dta record 6"},
      {"chain in a circle", [](LedgerPasses& f) { f.ledger_[5] = entry34({1001, "R", 0, 0, 1, 0, 0, 0, 0, "021725", 4}); },
       62, places::kConvLedger1, "loops"},
      {"pointer past the end", [](LedgerPasses& f) { f.ledger_[5] = entry34({1001, "R", 0, 0, 1, 0, 0, 0, 0, "021725", 40}); },
       62, places::kConvLedger1, "40"},
      {"pointer to the header", [](LedgerPasses& f) { f.ledger_[5] = entry34({1001, "R", 0, 0, 1, 0, 0, 0, 0, "021725", 1}); },
       62, places::kConvLedger1, "header"},
      {"allocation of another client", [](LedgerPasses& f) { f.allocations_[2] = allocation34(1001, "07", 1, 0); },
       154, places::kConvPayments, "znpymt.dta record 3"},
      {"allocation chain in a circle", [](LedgerPasses& f) { f.allocations_[2] = allocation34(1000, "07", 1, 1); },
       62, places::kConvPayments, "loops"},
      {"ledger shorter than its count", [](LedgerPasses& f) { f.run_.counts.ledger = 20; },
       62, places::kConvLedger1, "znledger.dta"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without a fresh start the damage of earlier cases would pile up, and a later case could stop
    // with the error of an earlier one.
    SetUp();
    c.damage(*this);
    write_files();
    run_.cost_treatment = 'E';
    expect_error(c.number, c.place, c.detail, [&] {
      client_pass(run_);
      ledger_pass(run_);
    });
  }
}

}  // namespace
}  // namespace zelt::conv
