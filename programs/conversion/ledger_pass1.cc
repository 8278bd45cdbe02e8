// The ledger passes: the 3.4 ledger (110-byte entries, one singly linked
// chain per client) rebuilt as the 3.5 ledger znledger.new (234 bytes),
// client by client along the number chain, each client's entries written
// one after the other as a doubly linked chain, with the client's balances
// spread over them (ledger_pass2.cc).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/client.h"
#include "datafiles/keyindex.h"
#include "datafiles/ledger.h"
#include "datafiles/v34_client.h"
#include "foundation/error.h"
#include "foundation/mbf.h"
#include "foundation/numtext.h"
#include "foundation/record_file.h"
#include "programs/conversion/pass_support.h"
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
  const bool gone = deleted(old);
  Record e = n35::entry_template(0, gone ? "MMDDYY" : old.raw(o34::kDate));
  copy_number(e, n35::kClientNumber, old, o34::kClientNumber);
  if (gone) e.set_text(n35::kStatus, "D");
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

namespace {

// The files of the ledger passes and the walks along their chains.
// With `old_only` the walk reads the 3.4 client file alone (the check
// before the data are marked); otherwise it walks the new client file
// znclient.new, whose records the ledger pass changes.
class LedgerWalk {
 public:
  LedgerWalk(const RunState& run, bool old_only)
      : run_(run),
        old_path_(run.data_file(data::ledger::kFileName)),
        client_path_(old_only ? run.data_file(data::client::kFileName)
                              : new_name(run.data_file(data::client::kFileName))),
        old_ledger_(old_path_, o34::kRecordLength),
        old_clients_(run.data_file(data::client::kFileName), data::v34::client::kRecordLength),
        last_record_(run.counts.ledger + 1) {
    require_records(old_ledger_, last_record_);
    require_records(old_clients_, run.counts.clients);
    if (!old_only) {
      clients_.emplace(client_path_, c35::kRecordLength);
      require_records(*clients_, run.counts.clients);
    }
  }

  ChainReader& old_clients() { return old_clients_; }
  RecordBlocks& clients() { return *clients_; }

  // Calls visit(r, client) for every client record along the number chain
  // (client may be changed; the caller writes it back).
  template <class Visit>
  void each_client(Visit visit) {
    RecordFile key(run_.data_file(std::string(c35::kKeyFileName)), data::BlockIndex::kRecordLength,
                   OpenMode::ReadOnly);
    std::int64_t r = checked_pointer(key.read(2).number(data::BlockIndex::kRecordNumber), run_.counts.clients,
                                     key.path(), 2);
    const Field& next_field = clients_ ? c35::kNextByNumber : data::v34::client::kNextByNumber;
    ChainWalk walk(client_path_, run_.counts.clients);
    while (r != 0) {
      walk.step(r);
      Record client = clients_ ? clients_->read(r) : old_clients_.read(r);
      const std::int64_t next = checked_pointer(client.number(next_field), run_.counts.clients, client_path_, r);
      visit(r, client);
      r = next;
    }
  }

  // Calls visit(old_entry) for every 3.4 ledger entry of the client at
  // record r, in chain order, with the entry's bytes (valid during the
  // call): error 150 for an entry of another client, error 62 for a
  // pointer outside the entries or a chain in a circle.
  template <class Visit>
  void each_old_entry(std::int64_t r, const Record& client, Visit visit) {
    const double number = client.number(c35::kNumber);
    const std::string_view number_bytes = std::string_view(client.bytes()).substr(0, 8);
    std::int64_t e = entry_pointer(old_clients_.read(r).number(data::v34::client::kFirstLedger),
                                   old_clients_.path(), r);
    ChainWalk walk(old_path_, run_.counts.ledger);
    while (e != 0) {
      walk.step(e);
      const std::string_view old = old_ledger_.view(e);
      if (old.substr(0, 8) != number_bytes) {
        const double other = mbf::decode_double(reinterpret_cast<const std::uint8_t*>(old.data()));
        if (other != number) {
          fail(150, old_path_ + " record " + std::to_string(e) + " belongs to client " +
                        number_to_text(other, Precision::Double) + ", not to client " +
                        number_to_text(number, Precision::Double));
        }
      }
      const double next = mbf::decode_double(reinterpret_cast<const std::uint8_t*>(old.data() + o34::kNext.offset));
      visit(old);
      e = entry_pointer(next, old_path_, e);
    }
  }

 private:
  // A ledger pointer of the 3.4 files: 0, or an entry record 2 .. count + 1.
  std::int64_t entry_pointer(double value, const std::string& file, std::int64_t record) const {
    std::int64_t p = checked_pointer(value, last_record_, file, record);
    if (p == 1) fail(62, file + " record " + std::to_string(record) + ": points to the header of " + old_path_);
    return p;
  }

  const RunState& run_;
  std::string old_path_, client_path_;
  ChainReader old_ledger_;
  ChainReader old_clients_;
  std::optional<RecordBlocks> clients_;
  std::int64_t last_record_;
};

// A negative 3.4 payment (its entry becomes two), read from the sign of
// its bytes.
bool negative_payment(std::string_view b) {
  return b[static_cast<std::size_t>(o34::kPayment.offset + 7)] != 0 &&
         (static_cast<unsigned char>(b[static_cast<std::size_t>(o34::kPayment.offset + 6)]) & 0x80) != 0;
}

// The entries pass 1 writes: one per 3.4 entry, two for a negative payment.
std::int64_t count_entries(LedgerWalk& walk) {
  std::int64_t l = 0;
  walk.each_client([&](std::int64_t r, const Record& client) {
    walk.each_old_entry(r, client, [&](std::string_view old) { l += negative_payment(old) ? 2 : 1; });
  });
  return l;
}

}  // namespace

void check_ledger_chains(RunState& run) {
  PlaceScope place(places::kConvChains);
  LedgerWalk walk(run, true);
  run.new_ledger_entries = count_entries(walk);
  ChainReader allocations(run.data_file(data::allocation::kFileName), data::v34::allocation::kRecordLength);
  walk.each_client([&](std::int64_t r, const Record& client) {
    each_allocation(allocations, client.number(data::v34::client::kFirstAllocation), client.number(c35::kNumber),
                    run.data_file(data::client::kFileName), r, [](const Record&) {});
  });
}

// Both ledger passes in one walk along the client chain.  Pass 1 rebuilds
// each client's entries as a doubly linked chain written one after the
// other; pass 2 (spread_balances) works on that chain while it is still in
// memory, so the new ledger is written once.  The entries pass 2 adds go
// after all the entries of pass 1, whose number a first walk along the
// chains counts (check_ledger_chains, before the data are marked).
void ledger_pass(RunState& run) {
  PlaceScope place(places::kConvLedger1);
  show_pass_label("PASS 1");
  LedgerWalk walk(run, false);
  // Counted by the check before the data were marked, or here.
  const std::int64_t l = run.new_ledger_entries >= 0 ? run.new_ledger_entries : count_entries(walk);

  ChainWriter out(new_name(run.data_file(data::ledger::kFileName)), n35::kRecordLength);
  ChainWriter added_out(new_name(run.data_file(data::ledger::kFileName)), n35::kRecordLength, true);
  ChainReader allocations(run.data_file(data::allocation::kFileName), data::v34::allocation::kRecordLength);
  std::int64_t w = 0, read = 0, added = 0, visited = 0;
  std::vector<LedgerEntry> chain;
  walk.each_client([&](std::int64_t r, Record& client) {
    std::int64_t s = 0;
    double p = 0;
    bool first = true;
    chain.clear();
    set_pointer(client, c35::kFirstLedger, 0);
    set_pointer(client, c35::kLastLedger, 0);
    const auto link = [&](Record entry) {
      ++w;
      set_pointer(entry, n35::kPrevious, first ? 0 : w);
      if (first) set_pointer(client, c35::kFirstLedger, w + 1);
      first = false;
      set_pointer(client, c35::kLastLedger, w + 1);
      set_pointer(entry, n35::kNext, w + 2);
      set_pointer(entry, n35::kReserved, 0);
      chain.push_back({w + 1, std::move(entry)});
      show_writing(Row::Ledger, w);
    };
    walk.each_old_entry(r, client, [&](std::string_view bytes) {
      show_reading(Row::Ledger, ++read);
      const Record old{std::string(bytes)};
      Record entry = convert_entry(old, run.cost_treatment, s, p);
      if (negative_payment(bytes)) {
        link(negative_payment_entry(old, s, p));
        entry.set_number(n35::kFeeTax, to_single(old.number(o34::kFeeTax) + p));
        p = 0;
      }
      link(std::move(entry));
    });
    if (!chain.empty()) set_pointer(chain.back().bytes, n35::kNext, 0);
    client.put(c35::kStatementCount.offset, four_digits(s));
    if (w > l) fail(51, "the ledger chains changed while they were converted");

    visited += spread_balances(run, r, client, walk.old_clients().read(r), chain, l, added, allocations);
    for (const LedgerEntry& e : chain) (e.record > l + 1 ? added_out : out).write(e.record, e.bytes);
    walk.clients().write(r, client);
  });
  if (w != l) fail(51, "the ledger chains changed while they were converted");
  finish_row(Row::Ledger);
  show_pass_label("PASS 2");
  show_writing(Row::Ledger, visited);
  finish_row(Row::Ledger);

  Record header(n35::kRecordLength, ' ');
  header.set_number(n35::kCount, static_cast<double>(l + added));
  out.write(1, header);
  out.close();
  added_out.close();
  walk.clients().close();
  show_pass_label("      ");
}

}  // namespace zelt::conv
