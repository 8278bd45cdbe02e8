// The client and ledger passes on a small 3.4 fixture, with the 3.5 bytes
// worked out by hand from the conversion rules.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datafiles/client.h"
#include "datafiles/keyindex.h"
#include "datafiles/ledger.h"
#include "datafiles/test_bytes.h"
#include "datafiles/v34_client.h"
#include "foundation/backend_virtual.h"
#include "foundation/error.h"
#include "foundation/record_file.h"
#include "foundation/screen.h"
#include "programs/conversion/client_ledger.h"
#include "programs/conversion/passes.h"
#include "programs/conversion/places.h"
#include "tests/support/e2e.h"

namespace zelt::conv {
namespace {

namespace o34 = data::v34;
namespace lg = data::ledger;
namespace cl = data::client;
using data::testing::dbl;
using data::testing::sgl;

void install_screen() {
  auto sc = std::make_unique<term::Screen>(std::make_unique<term::VirtualBackend>("zeconv35"));
  term::install_screen(std::move(sc));
}

// ---- 3.4 records -------------------------------------------------------

struct Client34 {
  double number;
  double fee = 0, cost = 0, third = 0, unapplied = 0;
  std::string balance_date = "022825";
  double first_ledger = 0, first_allocation = 0;
  double next_by_number = 0;
};

Record client34(const Client34& s) {
  Record c(o34::client::kRecordLength, ' ');
  c.set_number(o34::client::kNumber, s.number);
  c.set_text(cl::kName, "CLIENT " + std::to_string(static_cast<int>(s.number)));
  c.set_text(o34::client::kDateAdded, "010124");
  c.set_number(o34::client::kFeeBalance, s.fee);
  c.set_number(o34::client::kCostBalance, s.cost);
  c.set_number(o34::client::kThirdBalance, s.third);
  c.set_number(o34::client::kUnapplied, s.unapplied);
  c.set_text(o34::client::kBalanceDate, s.balance_date);
  for (const Field& f : {o34::client::kNextByNumber, o34::client::kPreviousByNumber, o34::client::kNextByName,
                         o34::client::kPreviousByName, o34::client::kFirstFee, o34::client::kLastFee,
                         o34::client::kChainPointer5, o34::client::kChainPointer6, o34::client::kAmountC,
                         o34::client::kAmountD, o34::client::kCostAmount, o34::client::kAmountA,
                         o34::client::kAmountB, o34::client::kClientRate}) {
    c.set_number(f, 0);
  }
  c.set_number(o34::client::kNextByNumber, s.next_by_number);
  c.set_number(o34::client::kFirstLedger, s.first_ledger);
  c.set_number(o34::client::kFirstAllocation, s.first_allocation);
  return c;
}

struct Entry34 {
  double client;
  std::string type;  // "BILL", "R", "F", "C"
  double fee = 0, payment = 0, cost = 0, fee_tax = 0, cost_tax = 0, third = 0, cost2 = 0;
  std::string date = "021525";
  double next = 0;
  std::string text2 = "INV";
};

Record entry34(const Entry34& s) {
  namespace l = o34::ledger;
  Record e(l::kRecordLength, ' ');
  e.set_number(l::kClientNumber, s.client);
  e.set_text(l::kType, s.type);
  e.set_number(l::kFeeAmount, s.fee);
  e.set_number(l::kPayment, s.payment);
  e.set_number(l::kCostAmount, s.cost);
  e.set_number(l::kFeeTax, s.fee_tax);
  e.set_number(l::kCostTax, s.cost_tax);
  e.set_number(l::kThirdAmount, s.third);
  e.set_number(l::kAmount4, 0);
  e.set_number(l::kAmount5, 0);
  e.set_text(l::kText2, s.text2);
  e.set_number(l::kAmount3, 0);
  e.set_number(l::kCostAmount2, s.cost2);
  e.set_text(l::kDate, s.date);
  e.set_number(l::kNext, s.next);
  return e;
}

Record allocation34(double client, const std::string& code, double amount, double next) {
  namespace a = o34::allocation;
  Record r(a::kRecordLength, ' ');
  r.set_number(a::kClientNumber, client);
  r.set_text(a::kCode, code);
  r.set_number(a::kAmount, amount);
  r.set_number(a::kNext, next);
  return r;
}

Record counted_header(int length, std::int64_t n) {
  Record h(static_cast<std::size_t>(length), ' ');
  h.set_number(Field{0, 8, Kind::NumText}, static_cast<double>(n));
  return h;
}

// The fixture: three clients in number order record 3, 1, 2.
//   record 3 (1000): a statement paid with fee tax, a receipt; allocations
//                    "FT" 140 and "07" 999: the payment goes to the receipt.
//   record 1 (1001): fee balance 5350 over a statement of 10000 + 700 tax,
//                    a deleted statement, a receipt.
//   record 2 (1002): a credit fee balance, a cost balance, unapplied
//                    receipts; a statement with a negative payment, a cost
//                    credit and a fee credit.
class LedgerPasses : public ::testing::Test {
 protected:
  void SetUp() override {
    install_screen();
    data_ = dir_.path() + "/";
    run_.data_path = data_;
    run_.counts.clients = 3;
    run_.counts.ledger = 8;
    run_.counts.receipts = 2;
    clients_ = {
        client34({1001, 5350, 0, 0, 0, "022825", 4, 0, 2}),
        client34({1002, -3000, 1500, 0, 800, "000000", 7, 0, 0}),
        client34({1000, 0, 0, 0, 0, "022825", 2, 1, 1}),
    };
    ledger_ = {
        counted_header(110, 8),
        entry34({1000, "BILL", 3000, 2140, 0, 210, 0, 0, 0, "020125", 3}),
        entry34({1000, "R", 0, 0, 5000, 0, 0, 0, 0, "020525", 0, "ADJ"}),
        entry34({1001, "BILL", 10000, 0, 0, 700, 0, 0, 0, "021525", 5}),
        entry34({1001, "BILL", 500, 0, 0, 0, 0, 0, 0, "D21525", 6}),
        entry34({1001, "R", 0, 0, 2000, 0, 0, 0, 0, "021725", 0, "ADJ"}),
        entry34({1002, "BILL", 4000, -1200, 2500, 0, 100, 0, 50, "030125", 8}),
        entry34({1002, "C", 0, 0, 700, 0, 0, 0, 0, "030525", 9, "ADJ"}),
        entry34({1002, "F", 0, 0, 1000, 0, 0, 0, 0, "030625", 0, "ADJ"}),
    };
    allocations_ = {counted_header(98, 2), allocation34(1000, "FT", 140, 2), allocation34(1000, "07", 999, 0)};
  }

  void write_files() {
    for (const char* f : {"znclient.dta", "znledger.dta", "znpymt.dta", "znclient.key"}) {
      if (file_exists(data_ + f)) remove_file(data_ + f);
    }
    RecordFile c(data_ + "znclient.dta", o34::client::kRecordLength);
    for (std::size_t i = 0; i < clients_.size(); ++i) c.write(static_cast<std::int64_t>(i + 1), clients_[i]);
    RecordFile l(data_ + "znledger.dta", o34::ledger::kRecordLength);
    for (std::size_t i = 0; i < ledger_.size(); ++i) l.write(static_cast<std::int64_t>(i + 1), ledger_[i]);
    RecordFile a(data_ + "znpymt.dta", o34::allocation::kRecordLength);
    for (std::size_t i = 0; i < allocations_.size(); ++i) a.write(static_cast<std::int64_t>(i + 1), allocations_[i]);
    data::BlockIndex key(data_ + "znclient.key", data::KeyKind::Number);
    key.rewrite({{data::BlockKey::of(1000), 3}, {data::BlockKey::of(1001), 1}, {data::BlockKey::of(1002), 2}});
  }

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
  test::TempDir dir_;
  std::string data_;
  RunState run_;
  std::vector<Record> clients_, ledger_, allocations_;
};

// An entry built by hand: the template bytes with the given amounts.
struct Expect {
  double client;
  std::string status = "P";
  std::string date;
  std::string statement;
  std::string type;   // "" leaves the zero bytes of the template
  std::string text2;
  std::vector<std::pair<Field, double>> amounts;
  std::string mark = " ";
  double next = 0, previous = 0;
};

Record expected(const Expect& x) {
  Record e = lg::entry_template(x.client, x.date);
  e.set_text(lg::kStatus, x.status);
  e.set_text(lg::kStatementNumber, x.statement);
  if (!x.type.empty()) e.set_text(lg::kType, x.type);
  if (!x.text2.empty()) e.set_text(lg::kText2, x.text2);
  for (const auto& [f, v] : x.amounts) e.set_number(f, v);
  e.set_text(lg::kPaymentMark, x.mark);
  e.set_number(lg::kNext, x.next);
  e.set_number(lg::kPrevious, x.previous);
  return e;
}

void expect_entry(const Record& got, const Expect& x, const std::string& what) {
  const Record want = expected(x);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got.bytes()[i] != want.bytes()[i]) {
      ADD_FAILURE() << what << ": first difference at offset " << i;
      return;
    }
  }
}

TEST_F(LedgerPasses, ExpensesGiveTheEntriesWorkedOutByHand) {
  convert('E');
  EXPECT_EQ(ledger(1).slice(0, 8), "      12");

  // Record 3 (1000): the paid statement keeps its payment; the payment
  // less the "FT" allocation (2140 + 210 - 140 = 2210) goes to the receipt.
  expect_entry(ledger(2),
               {1000, "P", "020125", "0001", "BILL", "INV",
                {{lg::kFeeAmount, 2140}, {lg::kFeeTax, 210}}, "P", 3, 0},
               "paid statement");
  expect_entry(ledger(3),
               {1000, "P", "020525", "0001", "R", "0000", {{lg::kExpenseAmount, 5000}, {lg::kFeeAmount, 2210}},
                " ", 0, 2},
               "receipt with the payment");

  // Record 1 (1001): 5350 over 10000 + 700 tax: 5000 open fee, 350 open tax.
  expect_entry(ledger(4),
               {1001, "P", "021525", "0001", "BILL", "INV",
                {{lg::kFeeAmount, 10000}, {lg::kFeeTax, 700}, {lg::kOpenFee, 5000}, {lg::kOpenFeeTax, 350}},
                " ", 5, 0},
               "statement larger than the balance");
  expect_entry(ledger(5), {1001, "D", "MMDDYY", "0002", "BILL", "INV", {{lg::kFeeAmount, 500}}, " ", 6, 4},
               "deleted entry");
  expect_entry(ledger(6), {1001, "P", "021725", "0002", "R", "0000", {{lg::kExpenseAmount, 2000}}, " ", 0, 5},
               "receipt without balance");

  // Record 2 (1002): the negative payment first, then its statement.
  expect_entry(ledger(7), {1002, "P", "030125", "0001", "", "", {{lg::kFeeAmount, -1200}, {lg::kOpenFee, -1200}},
                           "P", 8, 0},
               "negative payment entry");
  expect_entry(ledger(8),
               {1002, "P", "030125", "0001", "BILL", "INV",
                {{lg::kFeeAmount, 4000}, {lg::kExpenseAmount, 2500}, {lg::kExpenseAmount2, 50},
                 {lg::kExpenseTax, 100}, {lg::kOpenExpense, 1442}, {lg::kOpenExpenseTax, 58}},
                " ", 9, 7},
               "statement with cost balance in the tax ratio");
  expect_entry(ledger(9), {1002, "P", "030525", "0001", "CE", "0000", {{lg::kExpenseAmount, 700}}, " ", 10, 8},
               "cost credit");
  expect_entry(ledger(10),
               {1002, "P", "030625", "0001", "F", "0000", {{lg::kExpenseAmount, 1000}, {lg::kOpenExpense, 1000}},
                " ", 11, 9},
               "fee credit taking the credit balance");
  // Balance forward from the date added (the balance date is zeros).
  expect_entry(ledger(11), {1002, "P", "010124", "0001", "", "", {}, " ", 12, 10}, "balance forward");
  expect_entry(ledger(12),
               {1002, "P", "010124", "0001", "F", "0000", {{lg::kExpenseAmount, 800}, {lg::kOpenExpense, 800}},
                " ", 13, 11},
               "credit left");
  expect_entry(ledger(13),
               {1002, "P", "010124", "0001", "R", "0000", {{lg::kExpenseAmount, 800}, {lg::kOpenExpense, 800}},
                " ", 0, 12},
               "unapplied receipts");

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
  EXPECT_EQ(c4.slice(cl::kFirstLedger.offset, 16), std::string(16, '\0'));
  EXPECT_EQ(c4.raw(cl::kStatementCount), "0000");
  EXPECT_EQ(ledger(1).slice(0, 8), "      12");  // nothing added for it
}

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
