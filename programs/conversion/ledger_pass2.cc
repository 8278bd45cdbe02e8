// Ledger pass 2 for one client: its 3.4 balances spread over its new
// ledger entries (open amounts), balance-forward entries for what is left,
// and the payments distributed over the receipts.  Then the new client and
// ledger files take the old names.
#include <algorithm>
#include <cmath>
#include <functional>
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
#include "programs/conversion/pass_support.h"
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

// Exact halves move toward positive infinity, also below zero: 2.5 gives 3, -2.5 gives -2.
double round_half_up(double v) { return std::floor(v + 0.5); }

// Ties one kind of amount to its open part, its tax and the open part of that tax, so that
// allocate_to can serve fees, expenses and advances alike.
struct GroupFields {
  Field amount, open, tax, open_tax;
};
constexpr GroupFields kFeeGroup{n35::kFeeAmount, n35::kOpenFee, n35::kFeeTax, n35::kOpenFeeTax};
constexpr GroupFields kExpenseGroup{n35::kExpenseAmount, n35::kOpenExpense, n35::kExpenseTax, n35::kOpenExpenseTax};
constexpr GroupFields kAdvanceGroup{n35::kAdvanceAmount, n35::kOpenAdvance, n35::kAdvanceTax, n35::kOpenAdvanceTax};

// A balance of 0 leaves the entry as it is (the first rule of allocate).
void allocate_to(double& b, Record& e, const GroupFields& f) {
  if (b == 0) return;
  // Works on a copy of the four numbers; only the two open ones go back, so the entry's amount and
  // tax stay as pass 1 left them.
  Group g{e.number(f.amount), e.number(f.open), e.number(f.tax), e.number(f.open_tax)};
  allocate(b, g, true);
  e.set_number(f.open, g.open);
  e.set_number(f.open_tax, g.open_tax);
}

// Third amounts carry no tax, so they go through untaxed and are not rounded.
void allocate_third(double& b, Record& e) {
  if (b == 0) return;
  Group g{e.number(n35::kThirdAmount), e.number(n35::kOpenThird), 0, 0};
  allocate(b, g, false);
  e.set_number(n35::kOpenThird, g.open);
}

// The type of an entry without its trailing blanks, in place.
std::string_view type_of(const Record& e) {
  // The view points into the bytes of e and must not outlive it. A blank type gives an empty view,
  // so a caller has to test for that before reading the first character.
  std::string_view t = std::string_view(e.bytes()).substr(static_cast<std::size_t>(n35::kType.offset),
                                                          static_cast<std::size_t>(n35::kType.width));
  const std::size_t end = t.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : t.substr(0, end + 1);
}

}  // namespace

// Sets the open parts of one entry from balance b and leaves in b what the entry can't take. With
// amount 100, tax 19 and b 150, the split gives 126 and 24, the caps bring them back to 100 and
// 19, and b becomes 26 + 5 = 31. With b 50 the split is 42 and 8, and b becomes 0.
void allocate(double& b, Group& g, bool taxed) {
  const auto rnd = [&](double v) { return taxed ? round_half_up(v) : v; };
  double& x = g.amount;
  double& o = g.open;
  double y = taxed ? g.tax : 0;
  double z = taxed ? g.open_tax : 0;
  if (!((x != 0 || y != 0) && b != 0)) return;
  // Gross factor of the entry, 1.19 for 100 plus 19. It is 0 for an entry with tax alone, or when
  // the tax cancels the amount; the split below then avoids the division and puts the whole
  // balance on the tax.
  const double r = x != 0 ? y / x + 1 : 0;
  // A negative entry starts fully open, so that a negative balance can be measured against it.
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
  // Caps the open amount at the entry's own and hands the excess of both parts back to b.
  if (o > x && o >= 0) {
    b = rnd((o - x) + (z - y));
    o = x;
    z = y;
  }
  // Reached when the tax part alone is too large, as for an entry with tax 19 only and b 30: 11
  // goes back.
  if (taxed && z > y && z >= 0) {
    b = rnd(z - y);
    z = y;
  }
  // A positive balance passes a negative entry unchanged and leaves it closed: for -50 with tax
  // -10 and b 100, the cap above made b 160, and adding -60 restores 100.
  if (o < 0 && b > 0) {
    b = rnd(o + z + b);
    o = 0;
    z = 0;
  }
  // A negative balance at least as large as the negative entry leaves it fully open and keeps the
  // rest: -100 against -50 and -10 leaves -40.
  if (o < 0 && o >= b) {
    b = rnd(b - o - z);
  } else if (z < 0 && z >= b) {
    b = rnd(b - z);
  }
  if (taxed) g.open_tax = to_single(z);
}

// Walks one client's allocation chain and stops with error 154 at a record of another client. The
// file and record of the client serve to report a bad first pointer. An empty visitor turns the
// walk into a pure check.
void each_allocation(ChainReader& allocations, double first, double number, const std::string& client_file,
                     std::int64_t client_record, const std::function<void(const Record&)>& visit) {
  const std::int64_t entries = std::max<std::int64_t>(allocations.count() - 1, 0);
  ChainWalk walk(allocations.path(), entries);
  for (std::int64_t n = checked_pointer(first, entries, client_file, client_record); n != 0;) {
    walk.step(n);
    // Pointers count allocations from 1, while the first record of the file is not one of them, so
    // allocation n is in record n + 1.
    const Record a = allocations.read(n + 1);
    if (a.number(a34::kClientNumber) != number) {
      fail(154, allocations.path() + " record " + std::to_string(n + 1) + " belongs to client " +
                    number_to_text(a.number(a34::kClientNumber), Precision::Double) + ", not to client " +
                    number_to_text(number, Precision::Double));
    }
    visit(a);
    n = checked_pointer(a.number(a34::kNext), entries, allocations.path(), n + 1);
  }
}

// Changes client and chain in memory only; the caller writes both afterwards. The count added runs
// on across clients, because all added entries share one area behind the l entries of pass 1.
// Returns the number of entries walked plus those appended.
std::int64_t spread_balances(const RunState& run, std::int64_t record, Record& client, const Record& old,
                             std::vector<LedgerEntry>& chain, std::int64_t l, std::int64_t& added,
                             ChainReader& allocations) {
  PlaceScope place(places::kConvLedger2);
  // Must match the choice in convert_entry, which put the costs into the same fields.
  const GroupFields& cost_group = run.cost_treatment == 'E' ? kExpenseGroup : kAdvanceGroup;
  const double number = client.number(c35::kNumber);
  std::int64_t visited = 0;
  double f = old.number(o34::kFeeBalance);
  double c = old.number(o34::kCostBalance);
  double t = old.number(o34::kThirdBalance);
  double u = old.number(o34::kUnapplied);
  const std::string forward_date =
      text_to_number(old.raw(o34::kBalanceDate)) != 0 ? old.raw(o34::kBalanceDate) : old.raw(o34::kDateAdded);
  // Stays "0000" until the newest undeleted statement entry supplies its number; appended entries
  // carry this number.
  std::string latest = "0000";


  // Balances over the entries, newest first.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    ++visited;
    Record& e = it->bytes;
    if (n35::deleted(e)) continue;
    if (!n35::statement_entry(e)) {
      const std::string_view type = type_of(e);
      const double amount = e.number(n35::kExpenseAmount);
      // Credits take up negative balances: with f at -80, an entry of 50 becomes fully open and f
      // goes to -30 for the next older one.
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
    // Record 1 is the header and pass 1 fills records 2 to l + 1, so with l = 10 the first added
    // entry gets record 12.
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
    // This can move the elements of chain, so append must not be called while a loop holds an
    // iterator or reference into it.
    chain.push_back({at, std::move(e)});
    ++visited;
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
  // A client with only a credit left also gets this entry, without amounts, ahead of the credit
  // entry.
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
  for (const LedgerEntry& en : chain) {
    const Record& e = en.bytes;
    if (n35::deleted(e) || e.raw(n35::kPaymentMark) != "P") continue;
    // The part of each payment no longer open, tax included: 100 with 40 open and tax 19 with 8
    // open give 60 + 11 = 71. It relies on the open fields set above.
    q += (e.number(n35::kFeeAmount) - e.number(n35::kOpenFee)) + (e.number(n35::kFeeTax) - e.number(n35::kOpenFeeTax));
  }
  if (q > 0) {
    PlaceScope payments(places::kConvPayments);
    each_allocation(allocations, client.number(c35::kFirstAllocation), number,
                    new_name(run.data_file(data::client::kFileName)), record, [&](const Record& a) {
                      if (a.raw(a34::kCode) == "FT") q -= a.number(a34::kAmount);
                    });
  }
  // What the allocations leave (nothing when they took it all) goes to
  // the receipts and fee credits.
  if (q > 0) {
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      Record& e = it->bytes;
      if (n35::deleted(e)) continue;
      const std::string_view type = type_of(e);
      if (type != "R" && type != "F") continue;
      // A receipt can absorb only what is already used of it; a credit just appended is fully open
      // and gets 0.
      const double part = std::min(q, e.number(n35::kExpenseAmount) - e.number(n35::kOpenExpense));
      e.set_number(n35::kFeeAmount, part);
      q -= part;
    }
    // A rest that no receipt could absorb becomes a fully used fee credit, with nothing open.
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

  return visited;
}

// The two files belong together, since the new client records point to record numbers of the new
// ledger. Both must be completely written and closed before this runs.
void replace_client_and_ledger(RunState& run) {
  PlaceScope place(places::kConvReplaceClient);
  replace_with_new(run.data_file(data::client::kFileName), new_name(run.data_file(data::client::kFileName)));
  replace_with_new(run.data_file(data::ledger::kFileName), new_name(run.data_file(data::ledger::kFileName)));
}

}  // namespace zelt::conv
