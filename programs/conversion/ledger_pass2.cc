// Ledger pass 2: each client's 3.4 balances spread over its new ledger
// entries (open amounts), balance-forward entries for what is left, and the
// payments distributed over the receipts.  Then the new client and ledger
// files take the old names.
//
// A client's entries are read into memory as one chain (ledger pass 1 wrote
// them one after the other), worked on there and written back in place;
// the entries this pass adds go to the end of the file.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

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
namespace c35 = data::client;
namespace o34 = data::v34::client;
namespace a34 = data::v34::allocation;

double round_half_up(double v) { return std::floor(v + 0.5); }

struct Entry {
  std::int64_t record = 0;
  Record bytes;
};

struct GroupFields {
  Field amount, open, tax, open_tax;
};
constexpr GroupFields kFeeGroup{n35::kFeeAmount, n35::kOpenFee, n35::kFeeTax, n35::kOpenFeeTax};
constexpr GroupFields kExpenseGroup{n35::kExpenseAmount, n35::kOpenExpense, n35::kExpenseTax, n35::kOpenExpenseTax};
constexpr GroupFields kAdvanceGroup{n35::kAdvanceAmount, n35::kOpenAdvance, n35::kAdvanceTax, n35::kOpenAdvanceTax};

// A balance of 0 leaves the entry as it is (the first rule of allocate).
void allocate_to(double& b, Record& e, const GroupFields& f) {
  if (b == 0) return;
  Group g{e.number(f.amount), e.number(f.open), e.number(f.tax), e.number(f.open_tax)};
  allocate(b, g, true);
  e.set_number(f.open, g.open);
  e.set_number(f.open_tax, g.open_tax);
}

void allocate_third(double& b, Record& e) {
  if (b == 0) return;
  Group g{e.number(n35::kThirdAmount), e.number(n35::kOpenThird), 0, 0};
  allocate(b, g, false);
  e.set_number(n35::kOpenThird, g.open);
}

// The type of an entry without its trailing blanks, in place.
std::string_view type_of(const Record& e) {
  std::string_view t = std::string_view(e.bytes()).substr(static_cast<std::size_t>(n35::kType.offset),
                                                          static_cast<std::size_t>(n35::kType.width));
  const std::size_t end = t.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : t.substr(0, end + 1);
}

}  // namespace

void allocate(double& b, Group& g, bool taxed) {
  const auto rnd = [&](double v) { return taxed ? round_half_up(v) : v; };
  double& x = g.amount;
  double& o = g.open;
  double y = taxed ? g.tax : 0;
  double z = taxed ? g.open_tax : 0;
  if (!((x != 0 || y != 0) && b != 0)) return;
  const double r = x != 0 ? y / x + 1 : 0;
  if (x < 0) o = x;
  if (y < 0) z = y;
  if (o < b) {
    if (r != 0) {
      o = rnd(b / r);
      z = rnd(b - o);
    } else {
      o = 0;
      z = b;
    }
    b = 0;
  }
  if (o > x && o >= 0) {
    b = rnd((o - x) + (z - y));
    o = x;
    z = y;
  }
  if (taxed && z > y && z >= 0) {
    b = rnd(z - y);
    z = y;
  }
  if (o < 0 && b > 0) {
    b = rnd(o + z + b);
    o = 0;
    z = 0;
  }
  if (o < 0 && o >= b) {
    b = rnd(b - o - z);
  } else if (z < 0 && z >= b) {
    b = rnd(b - z);
  }
  if (taxed) g.open_tax = to_single(z);
}

void ledger_pass2(RunState& run) {
  PlaceScope place(places::kConvLedger2);
  show_pass_label("PASS 2");
  const bool expenses = run.cost_treatment == 'E';
  const GroupFields& cost_group = expenses ? kExpenseGroup : kAdvanceGroup;
  const std::string ledger_path = run.data_file("znledger.new");
  const std::string client_path = run.data_file("znclient.new");
  ChainReader old_clients(run.data_file("znclient.dta"), o34::kRecordLength);
  ChainReader allocations(run.data_file("znpymt.dta"), a34::kRecordLength);
  RecordBlocks clients(client_path, c35::kRecordLength);
  RecordFile ledger(ledger_path, n35::kRecordLength, OpenMode::MustExist);
  RecordFile key(run.data_file(std::string(c35::kKeyFileName)), data::BlockIndex::kRecordLength,
                 OpenMode::ReadOnly);
  const std::int64_t l = checked_pointer(ledger.read(1).number(n35::kCount), ledger.count(), ledger_path, 1);
  std::int64_t added = 0;
  std::int64_t visited = 0;
  ChainReader entries_in(ledger_path, n35::kRecordLength);
  // Clients come in the order pass 1 wrote their entries, so the entries
  // go back in ascending order; the added ones follow the last entry.
  ChainWriter in_place(ledger_path, n35::kRecordLength, true);
  ChainWriter added_out(ledger_path, n35::kRecordLength, true);

  std::int64_t r = checked_pointer(key.read(2).number(data::BlockIndex::kRecordNumber), run.counts.clients,
                                   key.path(), 2);
  ChainWalk client_walk(client_path, run.counts.clients);
  std::vector<Entry> chain;
  std::vector<Record> appended;
  while (r != 0) {
    client_walk.step(r);
    Record client = clients.read(r);
    const Record old = old_clients.read(r);
    const double number = client.number(c35::kNumber);
    const std::string number_bytes = client.slice(c35::kNumber.offset, 8);
    double f = old.number(o34::kFeeBalance);
    double c = old.number(o34::kCostBalance);
    double t = old.number(o34::kThirdBalance);
    double u = old.number(o34::kUnapplied);
    const std::string forward_date =
        text_to_number(old.raw(o34::kBalanceDate)) != 0 ? old.raw(o34::kBalanceDate) : old.raw(o34::kDateAdded);
    std::string latest = "0000";

    // The client's chain, first to last.
    chain.clear();
    appended.clear();
    {
      ChainWalk walk(ledger_path, l);
      std::int64_t prev = 0;
      for (std::int64_t p = checked_pointer(client.number(c35::kFirstLedger), l + 1, client_path, r); p != 0;) {
        walk.step(p);
        if (p == 1) fail(62, client_path + " record " + std::to_string(r) + ": ledger chain leads to the header");
        Record e = entries_in.read(p);
        if (e.slice(n35::kClientNumber.offset, 8) != number_bytes && e.number(n35::kClientNumber) != number) {
          fail(151, ledger_path + " record " + std::to_string(p) + " belongs to client " +
                        number_to_text(e.number(n35::kClientNumber), Precision::Double) + ", not to client " +
                        number_to_text(number, Precision::Double));
        }
        if (static_cast<std::int64_t>(e.number(n35::kPrevious)) != prev) {
          fail(62, ledger_path + " record " + std::to_string(p) + ": previous pointer does not match the chain");
        }
        prev = p;
        const std::int64_t next = checked_pointer(e.number(n35::kNext), l + 1, ledger_path, p);
        chain.push_back({p, std::move(e)});
        p = next;
      }
    }

    // Balances over the entries, newest first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      show_writing(Row::Ledger, ++visited);
      Record& e = it->bytes;
      if (n35::deleted(e)) continue;
      if (!n35::statement_entry(e)) {
        const std::string_view type = type_of(e);
        const double amount = e.number(n35::kExpenseAmount);
        if (type == "F" && f < 0) {
          const double applied = std::min(amount, -f);
          e.set_number(n35::kOpenExpense, applied);
          f += applied;
        } else if (!type.empty() && type[0] == 'C' && c < 0) {
          const double applied = std::min(amount, -c);
          e.set_number(n35::kOpenExpense, applied);
          c += applied;
        } else if (type == "R" && u > 0) {
          const double applied = std::min(amount, u);
          e.set_number(n35::kOpenExpense, applied);
          u -= applied;
        }
      } else {
        if (latest == "0000") latest = e.raw(n35::kStatementNumber);
        allocate_to(f, e, kFeeGroup);
        allocate_to(c, e, cost_group);
        allocate_third(t, e);
      }
    }

    // Balance-forward entries for what is left.
    const auto append = [&](Record e) {
      ++added;
      const std::int64_t at = l + added + 1;
      e.put(n35::kStatementNumber.offset, latest);
      const double last = client.number(c35::kLastLedger);
      set_pointer(e, n35::kPrevious, static_cast<std::int64_t>(last));
      if (client.number(c35::kFirstLedger) == 0) {
        set_pointer(client, c35::kFirstLedger, at);
      } else if (!chain.empty() && chain.back().record == static_cast<std::int64_t>(last)) {
        set_pointer(chain.back().bytes, n35::kNext, at);
      }
      set_pointer(client, c35::kLastLedger, at);
      chain.push_back({at, std::move(e)});
      show_writing(Row::Ledger, ++visited);
    };
    const auto forward = [&]() { return n35::entry_template(number, forward_date); };
    const auto credit = [&](const std::string& type, double amount) {
      Record e = forward();
      e.set_text(n35::kType, type);
      e.set_text(n35::kText2, "0000");
      e.set_number(n35::kExpenseAmount, amount);
      e.set_number(n35::kOpenExpense, amount);
      append(std::move(e));
    };
    if (f != 0 || c != 0 || t != 0 || u > 0) {
      Record e = forward();
      if (f > 0) {
        e.set_number(n35::kFeeAmount, f);
        e.set_number(n35::kOpenFee, f);
      }
      if (c > 0) {
        e.set_number(cost_group.amount, c);
        e.set_number(cost_group.open, c);
      }
      if (t != 0) {
        e.set_number(n35::kThirdAmount, t);
        e.set_number(n35::kOpenThird, t);
      }
      append(std::move(e));
    }
    if (f < 0) credit("F", -f);
    if (c < 0) credit(std::string("C") + run.cost_treatment, -c);
    if (u > 0) credit("R", u);

    // Payments over the receipts and fee credits, newest first.
    double q = 0;
    for (const Entry& en : chain) {
      const Record& e = en.bytes;
      if (n35::deleted(e) || e.raw(n35::kPaymentMark) != "P") continue;
      q += (e.number(n35::kFeeAmount) - e.number(n35::kOpenFee)) + (e.number(n35::kFeeTax) - e.number(n35::kOpenFeeTax));
    }
    if (q > 0) {
      PlaceScope payments(places::kConvPayments);
      const std::int64_t entries = allocations.count() - 1;
      ChainWalk walk(allocations.path(), std::max<std::int64_t>(entries, 0));
      for (std::int64_t n = checked_pointer(client.number(c35::kFirstAllocation), entries, client_path, r); n != 0;) {
        walk.step(n);
        const Record a = allocations.read(n + 1);
        if (a.number(a34::kClientNumber) != number) {
          fail(154, allocations.path() + " record " + std::to_string(n + 1) + " belongs to client " +
                        number_to_text(a.number(a34::kClientNumber), Precision::Double) + ", not to client " +
                        number_to_text(number, Precision::Double));
        }
        if (a.raw(a34::kCode) == "FT") q -= a.number(a34::kAmount);
        n = checked_pointer(a.number(a34::kNext), entries, allocations.path(), n + 1);
      }
    }
    // What the allocations leave (nothing when they took it all) goes to
    // the receipts and fee credits.
    if (q > 0) {
      for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Record& e = it->bytes;
        if (n35::deleted(e)) continue;
        const std::string_view type = type_of(e);
        if (type != "R" && type != "F") continue;
        const double part = std::min(q, e.number(n35::kExpenseAmount) - e.number(n35::kOpenExpense));
        e.set_number(n35::kFeeAmount, part);
        q -= part;
      }
      if (q > 0) {
        Record e = forward();
        e.set_text(n35::kType, "F");
        e.set_text(n35::kText2, "0000");
        e.set_number(n35::kExpenseAmount, q);
        e.set_number(n35::kOpenExpense, 0);
        e.set_number(n35::kFeeAmount, q);
        append(std::move(e));
      }
    }

    for (const Entry& en : chain) {
      (en.record > l + 1 ? added_out : in_place).write(en.record, en.bytes);
    }
    clients.write(r, client);
    r = checked_pointer(client.number(c35::kNextByNumber), run.counts.clients, client_path, r);
  }
  in_place.close();
  added_out.close();
  clients.close();
  Record header = ledger.read(1);
  header.set_number(n35::kCount, static_cast<double>(l + added));
  ledger.write(1, header);
  ledger.close();
  finish_row(Row::Ledger);
  show_pass_label("      ");
}

void replace_client_and_ledger(RunState& run) {
  PlaceScope place(places::kConvReplaceClient);
  replace_with_new(run.data_file("znclient.dta"), run.data_file("znclient.new"));
  replace_with_new(run.data_file("znledger.dta"), run.data_file("znledger.new"));
}

}  // namespace zelt::conv
