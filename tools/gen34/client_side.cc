// The client side of a generated 3.4 installation: clients with their
// number and name chains and key files, the ledger with one chain per
// client, the receipt allocations with one chain per client.
//
// What it holds, so that a conversion meets every case: clients whose
// number order differs from their record order, timekeeper numbers written
// with a leading blank (" 7"), credit balances (negative fee and cost
// balances), unapplied receipts, a balance date of zeros; statement and
// non-statement entries ("R", "F", "C"), deleted entries ("D" dates),
// payments, negative payments, fee tax; allocations of every code kind.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "datafiles/client.h"
#include "datafiles/keyindex.h"
#include "datafiles/v34_client.h"
#include "foundation/numtext.h"
#include "foundation/record_file.h"
#include "tools/gen34/gen34.h"

namespace zelt::gen34 {
namespace {

namespace vc = data::v34::client;
namespace vl = data::v34::ledger;
namespace va = data::v34::allocation;

// Makes the client records in memory, links them by number and by name, then writes each client's
// ledger entries and allocations and stores where each chain starts in the client record. The
// client file is written after those loops, because the records change until then, and the two key
// files repeat the two chain orders. The varying values come from the one random source in the
// Installation, so the order of the draws decides the bytes. This side has to run first: the
// transaction side reads the client numbers and reopens the client file to add the fee chains.
constexpr const char* kNames[] = {"ADAMS",  "BAKER",   "CARTER", "DIXON",  "EVANS",
                                  "FISHER", "GRANT",   "HUGHES", "IRWIN",  "JONES",
                                  "KELLY",  "LAMBERT", "MORGAN", "NORRIS", "OWEN"};
// "07" and " 7" are one number in two spellings. make_allocation draws an index from 0 to 6, so a
// code added here comes up only when that bound grows too.
constexpr const char* kAllocationCodes[] = {"FT", "00", "CT", "07", " 7", "03", "XX"};

// Keeps the last two digits and pads with a zero: 7 gives "07", 112 gives "12".
std::string two_digit(std::int64_t n) {
  std::string t = std::to_string(n % 100);
  return t.size() < 2 ? "0" + t : t;
}

// A date of the year before `today`: MMDDYY.
std::string date_in_year(Random& rnd, const std::string& today) {
  // The year is read from positions 4 and 5 of MMDDYY. Adding 99 modulo 100 steps back one year
  // without going negative: 24 gives 23, and 00 gives 99. Days stop at 28 so that the date exists
  // in every month.
  const std::int64_t year = static_cast<std::int64_t>(text_to_number(today.substr(4, 2)));
  return two_digit(rnd.range(1, 12)) + two_digit(rnd.range(1, 28)) + two_digit((year + 99) % 100);
}

double cents(Random& rnd, std::int64_t lo, std::int64_t hi) {
  return static_cast<double>(rnd.range(lo, hi));
}

// The client numbers by record: ascending, but every fifth pair swapped so
// that the number chain does not follow the record order.
std::vector<double> make_numbers(std::int64_t n) {
  // Element 0 stays unused, so that a record number from 1 is the index.
  std::vector<double> number(static_cast<std::size_t>(n + 1), 0);
  for (std::int64_t r = 1; r <= n; ++r) number[static_cast<std::size_t>(r)] = 100000 + 10 * r;
  // Pairs start at records 2, 7, 12 and so on, and a last record without a partner keeps its
  // number. With 12 clients, record 2 gets 100030 and record 3 gets 100020, so the number chain
  // runs 1, 3, 2, 4.
  for (std::int64_t r = 2; r + 1 <= n; r += 5) std::swap(number[r], number[r + 1]);
  return number;
}

// Builds one record without its links. inst.client_number must be filled before the call. Each
// draw advances the shared random source, so a draw added, removed or moved here changes the
// values of everything generated after it.
Record make_client(Installation& inst, std::int64_t r) {
  Random& rnd = inst.random;
  Record c(vc::kRecordLength, ' ');
  // 14 is the last index of kNames. The record number at the end tells clients with the same
  // family name apart.
  const std::string name = std::string(kNames[rnd.range(0, 14)]) + " & PARTNERS " + std::to_string(r);
  c.set_number(vc::kNumber, inst.client_number[static_cast<std::size_t>(r)]);
  c.set_text(data::client::kName, name);
  c.set_text(data::client::kNameKey, data::name_key(name));
  c.set_text(data::client::kAddress1, std::to_string(r) + " HIGH STREET");
  c.set_text(data::client::kCity, "SPRINGFIELD");
  c.set_text(data::client::kState, "IL");
  c.set_text(data::client::kZip, "62701");
  c.set_text(data::client::kReference, "FILE " + std::to_string(1000 + r));
  c.set_text(vc::kDateAdded, date_in_year(rnd, inst.opt.today));
  // Timekeepers "01".."12"; one in four written with a leading blank.
  const auto keeper = [&]() {
    const std::int64_t k = rnd.range(1, 12);
    // Only numbers below 10 can take the blank, which keeps the text two characters wide: 7
    // becomes " 7" or "07", while 11 stays "11".
    return k < 10 && rnd.one_in(4) ? " " + std::to_string(k) : two_digit(k);
  };
  c.set_text(vc::kPrimaryTimekeeper, keeper());
  c.set_text(vc::kTimekeeperValue1, "000");
  c.set_text(vc::kSecondaryTimekeeper, keeper());
  c.set_text(vc::kTimekeeperValue2, "000");
  c.set_text(vc::kOriginatingTimekeeper, keeper());
  c.set_text(vc::kTimekeeperValue3, "ABC");
  c.set_text(vc::kRateLevel, std::to_string(rnd.range(1, 9)));
  c.set_number(vc::kClientRate, cents(rnd, 5000, 25000));
  c.set_text(vc::kCategory, "00" + std::to_string(rnd.range(1, 9)));
  c.set_number(vc::kFeeBalance, rnd.one_in(6) ? -cents(rnd, 100, 50000) : cents(rnd, 0, 300000));
  c.set_number(vc::kCostBalance, rnd.one_in(6) ? -cents(rnd, 100, 20000) : cents(rnd, 0, 80000));
  c.set_number(vc::kAmountA, cents(rnd, 0, 1000));
  c.set_number(vc::kAmountB, cents(rnd, 0, 1000));
  c.set_number(vc::kThirdBalance, rnd.one_in(4) ? cents(rnd, 100, 9000) : 0);
  c.set_text(vc::kBalanceDate, rnd.one_in(5) ? "000000" : date_in_year(rnd, inst.opt.today));
  c.set_number(vc::kUnapplied, rnd.one_in(5) ? cents(rnd, 100, 20000) : 0);
  const auto yn = [&]() { return rnd.one_in(2) ? "Y" : "N"; };
  for (const Field& f : {vc::kSetting561, vc::kSetting564, vc::kSetting568, vc::kSetting569,
                         vc::kSetting570, vc::kSetting573, vc::kSetting574, vc::kSetting575,
                         vc::kSetting576, vc::kSetting577}) {
    c.set_text(f, yn());
  }
  c.set_text(vc::kSetting562, "01");
  c.set_text(vc::kSetting565, rnd.one_in(3) ? "N" : std::to_string(rnd.range(0, 9)));
  c.set_text(vc::kSetting566, "00");
  c.set_text(vc::kSetting571, "30");
  c.set_number(vc::kAmountC, cents(rnd, 0, 5000));
  c.set_number(vc::kAmountD, cents(rnd, 0, 5000));
  c.set_text(vc::kMarker, "MARKER");
  c.set_text(vc::kUpdateFlag, rnd.one_in(3) ? "UPDATE" : "      ");
  // Zero means no record. The neighbours are set by link in generate_client_side, the first ledger
  // entry and allocation in its loop, and the fee pointers by write_fees on the transaction side.
  // A client without entries keeps the zeros.
  for (const Field& f : {vc::kNextByNumber, vc::kPreviousByNumber, vc::kNextByName, vc::kPreviousByName,
                         vc::kFirstFee, vc::kLastFee, vc::kChainPointer5, vc::kChainPointer6,
                         vc::kFirstAllocation, vc::kFirstLedger}) {
    c.set_number(f, 0);
  }
  c.set_text(vc::kFeeCount, "    0");
  c.set_text(vc::kSecondCount, "    0");
  c.set_number(vc::kCostAmount, cents(rnd, 0, 40000));
  return c;
}

// Builds one ledger entry with kNext at zero; the caller sets the link, since only it knows
// whether another entry follows.
Record make_entry(Installation& inst, double client_number) {
  Random& rnd = inst.random;
  Record e(vl::kRecordLength, ' ');
  e.set_number(vl::kClientNumber, client_number);
  for (const Field& f : {vl::kFeeAmount, vl::kPayment, vl::kCostAmount, vl::kThirdAmount, vl::kAmount4,
                         vl::kAmount5, vl::kAmount3, vl::kCostAmount2, vl::kNext}) {
    e.set_number(f, 0);
  }
  e.set_number(vl::kFeeTax, 0);
  e.set_number(vl::kCostTax, 0);
  // Six in ten entries are statements; the rest are adjustments that carry a cost amount but no
  // fee.
  const std::int64_t kind = rnd.range(1, 10);
  if (kind <= 6) {  // a statement
    e.set_text(vl::kType, "BILL");
    e.set_text(vl::kText2, "INV" + std::to_string(rnd.range(100, 999)));
    const double fee = cents(rnd, 1000, 90000);
    e.set_number(vl::kFeeAmount, fee);
    // Half of the statements have a fee tax of 7 percent, rounded down to a whole number: a fee of
    // 1050 gives 73.
    e.set_number(vl::kFeeTax, rnd.one_in(2) ? std::floor(fee * 0.07) : 0);
    if (rnd.one_in(2)) {
      e.set_number(vl::kCostAmount, cents(rnd, 100, 20000));
      e.set_number(vl::kCostTax, cents(rnd, 0, 500));
      e.set_number(vl::kCostAmount2, cents(rnd, 0, 3000));
    }
    if (rnd.one_in(4)) e.set_number(vl::kThirdAmount, cents(rnd, 100, 5000));
    // The negative payment is tried only when no positive one was drawn, so it falls on about one
    // statement in thirty (2/3 times 1/20).
    if (rnd.one_in(3)) e.set_number(vl::kPayment, cents(rnd, 500, 60000));
    else if (rnd.one_in(20)) e.set_number(vl::kPayment, -cents(rnd, 100, 5000));
  } else {
    // "C" stands twice, so it is drawn as often as "R" and "F" together.
    static const char* kOther[] = {"R", "F", "C", "C"};
    e.set_text(vl::kType, kOther[rnd.range(0, 3)]);
    e.set_text(vl::kText2, "ADJ");
    e.set_number(vl::kCostAmount, cents(rnd, 100, 30000));
  }
  e.set_number(vl::kAmount3, cents(rnd, 0, 100));
  e.set_number(vl::kAmount4, cents(rnd, 0, 100));
  e.set_number(vl::kAmount5, cents(rnd, 0, 100));
  std::string date = date_in_year(rnd, inst.opt.today);
  // The mark replaces the first month digit, so the date keeps its six characters: "031523"
  // becomes "D31523".
  if (rnd.one_in(15)) date[0] = 'D';
  e.set_text(vl::kDate, date);
  return e;
}

Record make_allocation(Installation& inst, double client_number) {
  Random& rnd = inst.random;
  Record a(va::kRecordLength, ' ');
  a.set_number(va::kClientNumber, client_number);
  a.set_text(va::kCode, kAllocationCodes[rnd.range(0, 6)]);
  a.put(va::kTailOffset, "RECEIPT " + date_in_year(rnd, inst.opt.today));
  a.set_number(va::kAmount, cents(rnd, 100, 20000));
  a.set_number(Field{82, 8, Kind::Double}, 0);
  a.set_number(va::kNext, 0);
  return a;
}

// Writes the header count of a counted file as record 1.
void write_header(RecordFile& f, int length, const Field& count, std::int64_t n) {
  Record h(static_cast<std::size_t>(length), ' ');
  h.set_number(count, static_cast<double>(n));
  f.write(1, h);
}

}  // namespace

void generate_client_side(Installation& inst) {
  const std::int64_t n = inst.opt.clients;
  inst.client_number = make_numbers(n);
  Random& rnd = inst.random;

  // The chains: number order, and name order (name key, then number).
  std::vector<Record> clients;
  clients.reserve(static_cast<std::size_t>(n));
  for (std::int64_t r = 1; r <= n; ++r) clients.push_back(make_client(inst, r));
  // Record numbers count from 1 and the vector from 0; the reference lets the later steps change
  // the record in place.
  const auto rec = [&](std::int64_t r) -> Record& { return clients[static_cast<std::size_t>(r - 1)]; };
  std::vector<std::int64_t> by_number(static_cast<std::size_t>(n));
  std::iota(by_number.begin(), by_number.end(), 1);
  std::sort(by_number.begin(), by_number.end(), [&](std::int64_t a, std::int64_t b) {
    return inst.client_number[a] < inst.client_number[b];
  });
  std::vector<std::int64_t> by_name = by_number;
  // Starting from the number order, the stable sort leaves clients with equal name keys in
  // ascending number order.
  std::stable_sort(by_name.begin(), by_name.end(), [&](std::int64_t a, std::int64_t b) {
    return rec(a).raw(data::client::kNameKey) < rec(b).raw(data::client::kNameKey);
  });
  // Writes both neighbours of each record as record numbers, with 0 at either end of the chain.
  // For the order 1, 3, 2, record 3 gets previous 1 and next 2.
  const auto link = [&](const std::vector<std::int64_t>& order, const Field& next, const Field& previous) {
    for (std::size_t i = 0; i < order.size(); ++i) {
      rec(order[i]).set_number(previous, i == 0 ? 0.0 : static_cast<double>(order[i - 1]));
      rec(order[i]).set_number(next, i + 1 == order.size() ? 0.0 : static_cast<double>(order[i + 1]));
    }
  };
  link(by_number, vc::kNextByNumber, vc::kPreviousByNumber);
  link(by_name, vc::kNextByName, vc::kPreviousByName);
  inst.number_order = by_number;

  // Ledger and allocations, client by client in record order.
  RecordFile ledger(inst.data(std::string(vl::kFileName)), vl::kRecordLength, OpenMode::Create);
  RecordFile alloc(inst.data(std::string(va::kFileName)), va::kRecordLength, OpenMode::Create);
  // The header takes record 1 with a count of zero for now, and the entries follow from record 2.
  // The real counts replace it after the loop.
  write_header(ledger, vl::kRecordLength, vl::kCount, 0);
  write_header(alloc, va::kRecordLength, va::kCount, 0);
  std::int64_t entries = 0, allocations = 0;
  for (std::int64_t r = 1; r <= n; ++r) {
    const double number = inst.client_number[static_cast<std::size_t>(r)];
    // Drawing from 0 to twice the average gives that average over many clients, and some clients
    // get no entries at all.
    const std::int64_t k = rnd.range(0, 2 * inst.opt.ledger_per_client);
    // Ledger pointers are record numbers in the file, header included: the very first entry is
    // record 2.
    if (k > 0) rec(r).set_number(vc::kFirstLedger, static_cast<double>(entries + 2));
    for (std::int64_t i = 0; i < k; ++i) {
      Record e = make_entry(inst, number);
      ++entries;
      // entries already counts this entry, which goes to record entries + 1, so its successor is
      // at entries + 2. Three entries of the first client lie in records 2, 3 and 4 and point to
      // 3, 4 and 0.
      e.set_number(vl::kNext, i + 1 < k ? static_cast<double>(entries + 2) : 0.0);
      ledger.write(entries + 1, e);
    }
    const std::int64_t m = rnd.range(0, 2 * inst.opt.allocations_per_client);
    // Unlike the ledger, allocation pointers leave out the header: allocation 1 is stored in
    // record 2 but is pointed to as 1. The kNext values below count the same way, so both must
    // change together.
    if (m > 0) rec(r).set_number(vc::kFirstAllocation, static_cast<double>(allocations + 1));
    for (std::int64_t i = 0; i < m; ++i) {
      Record a = make_allocation(inst, number);
      ++allocations;
      a.set_number(va::kNext, i + 1 < m ? static_cast<double>(allocations + 1) : 0.0);
      alloc.write(allocations + 1, a);
    }
  }
  write_header(ledger, vl::kRecordLength, vl::kCount, entries);
  write_header(alloc, va::kRecordLength, va::kCount, allocations);

  RecordFile client_file(inst.data(std::string(data::client::kFileName)), vc::kRecordLength, OpenMode::Create);
  for (std::int64_t r = 1; r <= n; ++r) client_file.write(r, rec(r));

  // Key files with one entry per client, in chain order.
  std::vector<data::BlockEntry> numbers, names;
  for (std::int64_t r : by_number) {
    numbers.push_back({data::BlockKey::of(inst.client_number[static_cast<std::size_t>(r)]), static_cast<double>(r)});
  }
  for (std::int64_t r : by_name) {
    // The key is the same raw field that by_name was sorted on, so the entries agree with the name
    // chain.
    names.push_back({data::BlockKey::of(rec(r).raw(data::client::kNameKey)), static_cast<double>(r)});
  }
  data::BlockIndex(inst.data(std::string(data::client::kKeyFileName)), data::KeyKind::Number).rewrite(numbers);
  data::BlockIndex(inst.data(std::string(data::client::kNameKeyFileName)), data::KeyKind::Text).rewrite(names);
  // The frame writes this count into the number key file after both sides have run.
  inst.key.clients = n;
}

}  // namespace zelt::gen34
