// A small 3.4 client side worked out by hand, for the tests of the client
// and ledger passes (in-process and end to end): 3.4 records built field by
// field, the fixture's files, and the 3.5 entries the rules give for it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "datafiles/client.h"
#include "datafiles/keyindex.h"
#include "datafiles/ledger.h"
#include "datafiles/v34_client.h"
#include "foundation/record.h"
#include "foundation/record_file.h"

namespace zelt::conv::fixture {

namespace o34 = data::v34;
namespace lg = data::ledger;
namespace cl = data::client;

// ---- 3.4 records -------------------------------------------------------

struct Client34 {
  double number;
  double fee = 0, cost = 0, third = 0, unapplied = 0;
  std::string balance_date = "022825";
  double first_ledger = 0, first_allocation = 0;
  double next_by_number = 0;
};

inline Record client34(const Client34& s) {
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

inline Record entry34(const Entry34& s) {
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

inline Record allocation34(double client, const std::string& code, double amount, double next) {
  namespace a = o34::allocation;
  Record r(a::kRecordLength, ' ');
  r.set_number(a::kClientNumber, client);
  r.set_text(a::kCode, code);
  r.set_number(a::kAmount, amount);
  r.set_number(a::kNext, next);
  return r;
}

inline Record counted_header(int length, std::int64_t n) {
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
struct ClientSide {
  std::vector<Record> clients = {
      client34({1001, 5350, 0, 0, 0, "022825", 4, 0, 2}),
      client34({1002, -3000, 1500, 0, 800, "000000", 7, 0, 0}),
      client34({1000, 0, 0, 0, 0, "022825", 2, 1, 1}),
  };
  std::vector<Record> ledger = {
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
  std::vector<Record> allocations = {counted_header(98, 2), allocation34(1000, "FT", 140, 2),
                                     allocation34(1000, "07", 999, 0)};

  // Writes the client, ledger, allocation and key files in `data_path`
  // (older ones replaced); the key header counts the clients.
  void write(const std::string& data_path) const {
    for (const char* f : {"znclient.dta", "znledger.dta", "znpymt.dta", "znclient.key"}) {
      if (file_exists(data_path + f)) remove_file(data_path + f);
    }
    const auto put = [](const std::string& path, int length, const std::vector<Record>& records) {
      RecordFile f(path, length);
      for (std::size_t i = 0; i < records.size(); ++i) f.write(static_cast<std::int64_t>(i + 1), records[i]);
    };
    put(data_path + "znclient.dta", o34::client::kRecordLength, clients);
    put(data_path + "znledger.dta", o34::ledger::kRecordLength, ledger);
    put(data_path + "znpymt.dta", o34::allocation::kRecordLength, allocations);
    data::BlockIndex key(data_path + "znclient.key", data::KeyKind::Number);
    key.rewrite({{data::BlockKey::of(1000), 3}, {data::BlockKey::of(1001), 1}, {data::BlockKey::of(1002), 2}});
    data::ClientCounters c = data::read_counters(key);
    c.clients = static_cast<std::int64_t>(clients.size());
    data::write_counters(key, c);
  }
};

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

inline Record expected(const Expect& x) {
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

inline void expect_entry(const Record& got, const Expect& x, const std::string& what) {
  const Record want = expected(x);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got.bytes()[i] != want.bytes()[i]) {
      ADD_FAILURE() << what << ": first difference at offset " << i;
      return;
    }
  }
}

// The new ledger of the fixture converted with expenses, worked out by
// hand: records 2 to 13 (the header counts 12 entries).
inline void expect_expense_ledger(const std::function<Record(std::int64_t)>& ledger) {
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

}

}  // namespace zelt::conv::fixture
