// The demo office: a small law office with a dozen timekeepers, its
// categories and transaction codes, a few hundred clients/cases with fees,
// costs and payments, statements in the ledger and several printers.
// Everything is drawn from a fixed pseudo-random sequence, so two demo
// installations made on the same day are the same byte for byte.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "datafiles/build_client.h"
#include "datafiles/build_ledger.h"
#include "datafiles/build_masters.h"
#include "datafiles/build_tcode.h"
#include "datafiles/build_transactions.h"
#include "datafiles/client.h"
#include "datafiles/config.h"
#include "datafiles/keyindex.h"
#include "datafiles/masters.h"
#include "datafiles/syslog.h"
#include "datafiles/tcode.h"
#include "foundation/record_file.h"
#include "platform/ledger/accounts.h"
#include "tools/setup/content.h"
#include "tools/setup/demo_names.h"

namespace zelt::setup {
namespace {

namespace b = data::build;
namespace c = data::client;

// The demo's fee codes (type 0, class F) and cost and payment codes, as
// the demo code table defines them.
struct CostCode {
  int code;
  const char* type;
  const char* expense_advance;
};
const int kFeeCodes[] = {1, 2, 3, 50};
const CostCode kCostCodes[] = {{21, "5", "E"}, {22, "5", "A"}, {23, "0", "A"}, {41, "0", "E"}};
const CostCode kPaymentCodes[] = {{10, "1", "E"}, {11, "2", "E"}, {12, "3", "E"}};

const char* kFeeTexts[] = {
    "Review of correspondence",     "Drafting of pleadings",        "Meeting with opposing counsel",
    "Preparation for hearing",      "Attendance at court",          "Revision of contract draft",
    "Telephone conference",         "Research on limitation issue", "Letter to client",
    "Review of title documents",
};

// The timekeepers the demo fills, with their first hourly rate in cents.
struct Keeper {
  int number;
  int rate;
};

std::vector<Keeper> keepers() {
  std::vector<Keeper> v;
  for (const auto& t : b::demo_timekeepers()) v.push_back({t.number, t.rates[0]});
  return v;
}

// MMDDYY of `days` days before today (months counted as 30 days, enough
// for plausible dates within the current and the two previous years).
std::string days_before(const std::string& today, int days) {
  int mm = std::stoi(today.substr(0, 2));
  int dd = std::stoi(today.substr(2, 2));
  int yy = std::stoi(today.substr(4, 2));
  int total = (yy * 12 + mm - 1) * 30 + std::min(dd, 30) - 1 - days;
  if (total < 0) total = 0;
  yy = total / 360;
  mm = total / 30 % 12 + 1;
  dd = total % 30 + 1;
  if (mm == 2 && dd > 28) dd = 28;
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d", mm, dd, yy % 100);
  return buf;
}

}  // namespace

void write_demo_masters(const Layout& l) {
  b::write_levels(l.data_path, b::demo_levels());
  b::write_timekeepers(l.data_path, b::demo_timekeepers());
  b::write_categories(l.data_path, b::demo_categories());
  const data::syslog::Counters counts = data::syslog::SystemLog(l.data_path).counters();
  b::write_codes(l.data_path, b::demo_codes(), counts.codes);

  // Both code indexes as the maintenance rebuilds them.
  RecordFile codes(l.data_path + data::tcode::kFileName, data::tcode::kRecordLength, OpenMode::MustExist);
  data::write_code_index(l.data_path + data::tcode::kKeyFileName,
                         data::collect_codes(codes, counts.codes, data::tcode::kAlpha));
  RecordFile keepers_file(l.data_path + data::masters::kTimekeeperFileName, data::masters::kTimekeeperLength,
                          OpenMode::MustExist);
  data::write_code_index(l.data_path + data::masters::kTimekeeperKeyFileName,
                         data::collect_codes(keepers_file, counts.timekeepers, data::masters::kInitials));
}

namespace {

struct DemoClient {
  Record record;
  int primary = 1;
};

// About 120 clients with one to four cases each, in the order the office
// opened them (not the order of their numbers, nor of their names).
std::vector<DemoClient> make_clients(Sequence& rnd, const std::string& today, const std::vector<Keeper>& ks,
                                     const std::vector<std::pair<int, std::string>>& categories) {
  std::vector<DemoClient> v;
  const std::vector<std::string> names = demo_client_names();
  int base = 1000;
  for (const std::string& name : names) {
    base += 1 + static_cast<int>(rnd.below(7));
    const int cases = 1 + static_cast<int>(rnd.below(4));
    const Street street = demo_street(rnd);
    for (int k = 1; k <= cases; ++k) {
      b::ClientSpec spec;
      spec.number = base * 100.0 + k;  // client number format 6.2: 1007.01
      spec.name = name;
      const Keeper& p = ks[rnd.below(ks.size())];
      spec.primary = p.number;
      spec.secondary = ks[rnd.below(ks.size())].number;
      spec.originating = ks[rnd.below(ks.size())].number;
      spec.category = categories[rnd.below(categories.size())].first;
      spec.status = rnd.below(15) == 0 ? "I" : "N";
      const std::string added = days_before(today, 60 + static_cast<int>(rnd.below(900)));
      Record r = b::make_client(spec, added);
      r.set_text(c::kAddress1, street.line);
      r.set_text(c::kCity, street.city);
      r.set_text(c::kState, street.state);
      r.set_text(c::kZip, street.zip);
      r.set_text(c::kName2, demo_matter(rnd));
      r.set_text(c::kReference, "FILE " + std::to_string(base) + "-" + std::to_string(k));
      v.push_back({r, p.number});
    }
  }
  // The office did not open its files in number order.
  for (std::size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[rnd.below(i)]);
  return v;
}

void post_activity(const Layout& l, Sequence& rnd, const std::string& today, const std::vector<DemoClient>& clients,
                   const std::vector<Keeper>& ks) {
  for (std::size_t i = 0; i < clients.size(); ++i) {
    const std::int64_t rec = static_cast<std::int64_t>(i + 1);
    const int fees = static_cast<int>(rnd.below(9));
    double billed = 0;
    for (int f = 0; f < fees; ++f) {
      b::FeeSpec fee;
      const Keeper& k = rnd.below(3) == 0 ? ks[rnd.below(ks.size())] : *std::find_if(ks.begin(), ks.end(), [&](const Keeper& x) {
        return x.number == clients[i].primary;
      });
      fee.timekeeper = k.number;
      fee.date = days_before(today, static_cast<int>(rnd.below(75)));
      fee.code = kFeeCodes[rnd.below(std::size(kFeeCodes))];
      fee.hours = 25.0 * (1 + static_cast<double>(rnd.below(16)));
      fee.rate = k.rate;
      fee.amount = std::floor(fee.hours * fee.rate / 100.0 + 0.5);
      fee.category = static_cast<int>(clients[i].record.number(c::kCategory));
      fee.status = rnd.below(25) == 0 ? "D" : " ";
      const int lines = static_cast<int>(rnd.below(4));
      for (int n = 0; n < lines; ++n) fee.lines.push_back(kFeeTexts[rnd.below(std::size(kFeeTexts))]);
      b::add_fee(l.data_path, rec, fee);
      if (fee.status != "D") billed += fee.amount;
    }
    for (int n = static_cast<int>(rnd.below(4)); n > 0; --n) {
      const CostCode& cc = kCostCodes[rnd.below(std::size(kCostCodes))];
      b::CostSpec cost;
      cost.date = days_before(today, static_cast<int>(rnd.below(75)));
      cost.code = cc.code;
      cost.type = cc.type;
      cost.amount = 500.0 * (1 + static_cast<double>(rnd.below(40)));
      cost.expense_advance = cc.expense_advance;
      b::add_cost(l.data_path, rec, cost);
    }
    // Every fourth client had a statement last month, and most paid it.
    if (i % 4 == 0 && billed > 0) {
      b::LedgerSpec stmt;
      stmt.type = "STMT";
      stmt.date = days_before(today, 35);
      stmt.statement = 1;
      stmt.fee_amount = billed;
      stmt.open_fee = billed;
      b::add_ledger_entry(l.data_path, rec, stmt);
      {
        // The client counts its statements in the ledger.
        data::ClientFile file(l.data_path + std::string(c::kFileName));
        Record cl = file.read(rec);
        cl.set_text(c::kStatementCount, "0001");
        file.write(rec, cl);
      }
      if (rnd.below(3) != 0) {
        const CostCode& pc = kPaymentCodes[rnd.below(std::size(kPaymentCodes))];
        b::CostSpec pay;
        pay.date = days_before(today, 10);
        pay.code = pc.code;
        pay.type = pc.type;
        pay.amount = billed;
        b::add_cost(l.data_path, rec, pay);
        b::LedgerSpec paid;
        paid.type = "R";
        paid.date = pay.date;
        paid.fee_amount = billed;
        paid.payment = true;
        b::add_ledger_entry(l.data_path, rec, paid);
        b::AllocationSpec part;
        char code[8];
        std::snprintf(code, sizeof code, "%03d", clients[i].primary);
        part.code = code;
        part.text = "PAYMENT ON STATEMENT 0001";
        part.amount = billed;
        b::add_allocation(l.data_path, rec, part);
      }
    }
  }
}

// A few clients with their own rates per timekeeper, sorted by number.
void write_client_rates(const Layout& l, Sequence& rnd, const std::vector<DemoClient>& clients,
                        const std::vector<Keeper>& ks) {
  std::vector<data::config::ClientRates> rates;
  for (std::size_t i = 0; i < clients.size(); i += 23) {
    data::config::ClientRates r;
    r.client_number = clients[i].record.number(c::kNumber);
    for (int e = 0; e < 3; ++e) {
      const Keeper& k = ks[rnd.below(ks.size())];
      r.entries[e].timekeeper = data::config::rate_timekeeper_text(k.number);
      r.entries[e].rate = k.rate - 1000.0 * (1 + e);
    }
    rates.push_back(r);
  }
  std::sort(rates.begin(), rates.end(),
            [](const auto& a, const auto& b2) { return a.client_number < b2.client_number; });
  data::config::write_client_rates(l.data_path, rates);
}

}  // namespace

void fill_demo(const Layout& l, const std::string& today) {
  Sequence rnd(20250331);
  write_demo_masters(l);
  const std::vector<Keeper> ks = keepers();
  std::vector<DemoClient> clients = make_clients(rnd, today, ks, b::demo_categories());
  std::vector<Record> records;
  for (const auto& dc : clients) records.push_back(dc.record);
  b::write_clients(l.data_path, records);
  post_activity(l, rnd, today, clients, ks);
  write_client_rates(l, rnd, clients, ks);
  // The ledger interface is on, with a small chart of accounts in the
  // program directory (the default ledger_path).
  ledger::write_account_files(l.program_dir, ledger::demo_accounts());
  data::config::Customization custom = data::config::read_customization(l.program_dir + data::config::kCustomFileName);
  custom.set_item(data::config::kLedgerFlag, "Y");
  data::config::write_customization(custom, l.program_dir + data::config::kCustomFileName);
}

}  // namespace zelt::setup
