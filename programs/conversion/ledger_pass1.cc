// Ledger pass 1: the 3.4 ledger (110-byte entries, one singly linked chain
// per client) rebuilt as the 3.5 ledger znledger.new (234 bytes), client by
// client along the number chain, each client's entries written one after
// the other as a doubly linked chain.
#include <string>

#include "datafiles/client.h"
#include "datafiles/keyindex.h"
#include "datafiles/ledger.h"
#include "datafiles/v34_client.h"
#include "foundation/error.h"
#include "foundation/numtext.h"
#include "foundation/record_file.h"
#include "programs/conversion/client_ledger.h"
#include "programs/conversion/conversion_screen.h"
#include "programs/conversion/files.h"
#include "programs/conversion/passes.h"
#include "programs/conversion/places.h"

namespace zelt::conv {
namespace {

namespace n35 = data::ledger;
namespace o34 = data::v34::ledger;
namespace c35 = data::client;

std::string four_digits(std::int64_t n) {
  if (n > 9999) fail(6, "more than 9999 statements of one client");
  std::string t = std::to_string(n);
  return std::string(4 - t.size(), '0') + t;
}

// The first character of the 3.4 type text marks an entry outside the
// statements: "R", "F" or "C".
bool outside_statements(const Record& old) {
  const char k = old.raw(o34::kType)[0];
  return k == 'R' || k == 'F' || k == 'C';
}

bool deleted(const Record& old) { return old.raw(o34::kDate)[0] == 'D'; }

// Client number, status and date of a new entry, the rest as the template.
Record new_entry(const Record& old) {
  Record e = n35::entry_template(old.number(o34::kClientNumber), deleted(old) ? "MMDDYY" : old.raw(o34::kDate));
  if (deleted(old)) e.set_text(n35::kStatus, "D");
  return e;
}

}  // namespace

// The 3.5 entry of a 3.4 entry (steps 1-4 of the entry: everything but the
// negative payment and the links).  `s` counts the client's statements,
// `p` the fee tax of its payments.
Record convert_entry(const Record& old, char treatment, std::int64_t& s, double& p) {
  const bool expenses = treatment == 'E';
  Record e = new_entry(old);
  if (outside_statements(old)) {
    std::string type(1, old.raw(o34::kType)[0]);
    if (type == "C") type += treatment;
    e.set_text(n35::kType, type);
    e.set_text(n35::kText2, "0000");
    e.set_number(n35::kFeeAmount, 0);
    copy_number(e, n35::kExpenseAmount, old, o34::kCostAmount);
  } else {
    ++s;
    e.put(n35::kType.offset, old.raw(o34::kType));
    e.put(n35::kText2.offset, old.raw(o34::kText2));
    copy_number(e, n35::kFeeAmount, old, o34::kFeeAmount);
    copy_number(e, expenses ? n35::kExpenseAmount : n35::kAdvanceAmount, old, o34::kCostAmount);
  }
  e.put(n35::kStatementNumber.offset, four_digits(s));
  copy_number(e, n35::kAmount3, old, o34::kAmount3);
  copy_number(e, n35::kAmount4, old, o34::kAmount4);
  copy_number(e, n35::kAmount5, old, o34::kAmount5);
  copy_number(e, expenses ? n35::kExpenseAmount2 : n35::kAdvanceAmount2, old, o34::kCostAmount2);
  copy_number(e, expenses ? n35::kExpenseTax : n35::kAdvanceTax, old, o34::kCostTax);
  copy_number(e, n35::kFeeTax, old, o34::kFeeTax);
  copy_number(e, n35::kThirdAmount, old, o34::kThirdAmount);
  const double payment = old.number(o34::kPayment);
  if (payment > 0) {
    e.set_text(n35::kPaymentMark, "P");
    copy_number(e, n35::kFeeAmount, old, o34::kPayment);
    p += old.number(o34::kFeeTax);
  }
  return e;
}

// The separate entry of a negative payment, written before its entry.
Record negative_payment_entry(const Record& old, std::int64_t s, double p) {
  Record e = new_entry(old);
  e.put(n35::kStatementNumber.offset, four_digits(s));
  copy_number(e, n35::kFeeAmount, old, o34::kPayment);
  e.set_number(n35::kFeeTax, p == 0 ? 0.0 : -p);
  e.set_text(n35::kPaymentMark, "P");
  return e;
}

void ledger_pass1(RunState& run) {
  PlaceScope place(places::kConvLedger1);
  show_pass_label("PASS 1");
  const std::string old_path = run.data_file("znledger.dta");
  const std::string client_path = run.data_file("znclient.new");
  ChainReader old_ledger(old_path, o34::kRecordLength);
  const std::int64_t last_record = run.counts.ledger + 1;
  require_records(old_ledger, last_record);
  ChainReader old_clients(run.data_file("znclient.dta"), data::v34::client::kRecordLength);
  RecordBlocks clients(client_path, c35::kRecordLength);
  require_records(clients, run.counts.clients);
  ChainWriter out(run.data_file("znledger.new"), n35::kRecordLength);
  RecordFile key(run.data_file(std::string(c35::kKeyFileName)), data::BlockIndex::kRecordLength,
                 OpenMode::ReadOnly);

  // A ledger pointer of the 3.4 files: 0, or an entry record 2 .. count + 1.
  const auto entry_pointer = [&](double value, const std::string& file, std::int64_t record) {
    std::int64_t p = checked_pointer(value, last_record, file, record);
    if (p == 1) fail(62, file + " record " + std::to_string(record) + ": points to the header of " + old_path);
    return p;
  };

  std::int64_t w = 0, read = 0;
  std::int64_t r = checked_pointer(key.read(2).number(data::BlockIndex::kRecordNumber), run.counts.clients,
                                   key.path(), 2);
  ChainWalk client_walk(client_path, run.counts.clients);
  while (r != 0) {
    client_walk.step(r);
    Record client = clients.read(r);
    const double number = client.number(c35::kNumber);
    const std::string number_bytes = client.slice(c35::kNumber.offset, 8);
    std::int64_t s = 0;
    double p = 0;
    std::int64_t e = entry_pointer(old_clients.read(r).number(data::v34::client::kFirstLedger),
                                   old_clients.path(), r);
    client.set_number(c35::kFirstLedger, 0);
    client.set_number(c35::kLastLedger, 0);
    const auto link_and_write = [&](Record& entry) {
      ++w;
      const bool first = client.number(c35::kFirstLedger) == 0;
      set_pointer(entry, n35::kPrevious, first ? 0 : w);
      if (first) set_pointer(client, c35::kFirstLedger, w + 1);
      set_pointer(client, c35::kLastLedger, w + 1);
      set_pointer(entry, n35::kNext, w + 2);
      set_pointer(entry, n35::kReserved, 0);
      out.write(w + 1, entry);
      show_writing(Row::Ledger, w);
    };
    ChainWalk entry_walk(old_path, run.counts.ledger);
    bool any = false;
    while (e != 0) {
      entry_walk.step(e);
      const Record old = old_ledger.read(e);
      show_reading(Row::Ledger, ++read);
      if (old.slice(o34::kClientNumber.offset, 8) != number_bytes && old.number(o34::kClientNumber) != number) {
        fail(150, old_path + " record " + std::to_string(e) + " belongs to client " +
                      number_to_text(old.number(o34::kClientNumber), Precision::Double) +
                      ", not to client " + number_to_text(number, Precision::Double));
      }
      Record entry = convert_entry(old, run.cost_treatment, s, p);
      if (old.number(o34::kPayment) < 0) {
        Record pay = negative_payment_entry(old, s, p);
        link_and_write(pay);
        entry.set_number(n35::kFeeTax, to_single(old.number(o34::kFeeTax) + p));
        p = 0;
      }
      link_and_write(entry);
      any = true;
      e = entry_pointer(old.number(o34::kNext), old_path, e);
    }
    if (any) {
      Record last = out.read(w + 1);
      last.set_number(n35::kNext, 0);
      out.write(w + 1, last);
    }
    client.put(c35::kStatementCount.offset, four_digits(s));
    clients.write(r, client);
    r = checked_pointer(client.number(c35::kNextByNumber), run.counts.clients, client_path, r);
  }
  Record header(n35::kRecordLength, ' ');
  header.set_number(n35::kCount, static_cast<double>(w));
  out.write(1, header);
  out.close();
  clients.close();
  finish_row(Row::Ledger);
}

}  // namespace zelt::conv
