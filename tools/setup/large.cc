// The large installation for whole-program benchmarks: the demo office's
// master files, many clients in their chains and key files, and many fees
// with description lines linked into the clients' fee chains.
//
// The fees are made and written in record order, each client's chain
// running through its fees in ascending record order as if they had been
// posted one after the other.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/build_client.h"
#include "datafiles/build_masters.h"
#include "datafiles/build_tcode.h"
#include "datafiles/build_transactions.h"
#include "datafiles/client.h"
#include "datafiles/keyindex.h"
#include "datafiles/transactions.h"
#include "foundation/record_file.h"
#include "tools/setup/content.h"
#include "tools/setup/demo_names.h"

namespace zelt::setup {
namespace {

namespace b = data::build;
namespace c = data::client;

const char* kSurnames[] = {"ANDERSON", "BAKER", "CARLSON", "DAVIDSON", "EDWARDS", "FISCHER", "GARCIA", "HANSEN",
                           "IVERSEN",  "JOHNSON", "KOWALSKI", "LARSEN", "MARTINEZ", "NIELSEN", "OLSEN", "PETERSEN",
                           "QUINN",    "ROBERTS", "SORENSEN", "THOMPSON", "URBAN", "VALDEZ", "WALKER", "YOUNG"};
const int kFeeCodes[] = {1, 2, 3, 50};

}  // namespace

void fill_large(const Layout& l, const std::string& today, std::int64_t clients, std::int64_t fees) {
  Sequence rnd(19991231);
  // The demo office's masters: timekeepers, categories, codes.
  write_demo_masters(l);
  const auto keepers = b::demo_timekeepers();
  const auto categories = b::demo_categories();

  // Clients: numbers ascending with gaps, in shuffled record order.
  std::vector<Record> recs;
  recs.reserve(static_cast<std::size_t>(clients));
  double number = 100000;
  for (std::int64_t i = 0; i < clients; ++i) {
    number += 1 + static_cast<double>(rnd.below(3));
    b::ClientSpec spec;
    spec.number = number;
    spec.name = std::string(kSurnames[rnd.below(std::size(kSurnames))]) + " " + std::to_string(i + 1);
    spec.primary = keepers[rnd.below(keepers.size())].number;
    spec.secondary = spec.primary;
    spec.originating = spec.primary;
    spec.category = categories[rnd.below(categories.size())].first;
    recs.push_back(b::make_client(spec, today));
  }
  for (std::size_t i = recs.size(); i > 1; --i) std::swap(recs[i - 1], recs[rnd.below(i)]);

  // Fees with their chains; every fifth fee has a description line.  The
  // draws of every fee (its client, timekeeper, code and hours) come first,
  // so that each fee's next pointer is known when it is made; the fees are
  // then made and written in record order a batch at a time, never held all
  // at once.
  struct Draw {
    std::uint32_t client;
    std::uint16_t keeper;
    std::uint8_t code;
    std::uint8_t hours;
  };
  std::vector<Draw> draws(static_cast<std::size_t>(fees));
  for (Draw& d : draws) {
    d.client = static_cast<std::uint32_t>(1 + rnd.below(recs.size()));
    d.keeper = static_cast<std::uint16_t>(rnd.below(keepers.size()));
    d.code = static_cast<std::uint8_t>(rnd.below(std::size(kFeeCodes)));
    d.hours = static_cast<std::uint8_t>(rnd.below(16));
  }
  // A fee's next fee is the next one of the same client.
  std::vector<std::int64_t> next(static_cast<std::size_t>(fees) + 1, 0);
  {
    std::vector<std::int64_t> later(recs.size() + 1, 0);
    for (std::int64_t f = fees; f >= 1; --f) {
      const std::uint32_t r = draws[static_cast<std::size_t>(f - 1)].client;
      next[static_cast<std::size_t>(f)] = later[r];
      later[r] = f;
    }
    for (std::size_t r = 1; r <= recs.size(); ++r)
      if (later[r] != 0) recs[r - 1].set_number(c::kFirstFee, static_cast<double>(later[r]));
  }
  std::vector<std::int64_t> last(recs.size() + 1, 0), count(recs.size() + 1, 0);
  for (std::int64_t f = 1; f <= fees; ++f) {
    const std::uint32_t r = draws[static_cast<std::size_t>(f - 1)].client;
    last[r] = f;
    ++count[r];
  }
  // Each client's number and category, for its fees.
  std::vector<double> number_of(recs.size() + 1, 0);
  std::vector<int> category_of(recs.size() + 1, 0);
  for (std::size_t r = 1; r <= recs.size(); ++r) {
    Record& client = recs[r - 1];
    number_of[r] = client.number(c::kNumber);
    category_of[r] = static_cast<int>(client.number(c::kCategory));
    if (last[r] == 0) continue;  // a client without fees keeps its fields as made
    client.set_number(c::kLastFee, static_cast<double>(last[r]));
    client.set_number(c::kFeeCount, client.number(c::kFeeCount) + static_cast<double>(count[r]));
  }
  b::write_clients(l.data_path, std::move(recs));

  RecordFile fee_file(l.data_path + std::string(data::fee::kFileName), data::fee::kRecordLength);
  RecordFile desc(l.data_path + std::string(data::fee_description::kFileName), data::fee_description::kRecordLength);
  std::int64_t lines = 0;
  {
    SequentialWriter fee_out(fee_file, 1);
    SequentialWriter line_out(desc, 1);
    Record line(data::fee_description::kRecordLength);
    line.set_number(data::fee_description::kNext, 0);
    for (std::int64_t f = 1; f <= fees; ++f) {
      const Draw& d = draws[static_cast<std::size_t>(f - 1)];
      const auto& k = keepers[d.keeper];
      b::FeeSpec spec;
      spec.timekeeper = k.number;
      spec.date = today;
      spec.code = kFeeCodes[d.code];
      spec.hours = 25.0 * (1 + static_cast<double>(d.hours));
      spec.rate = k.rates[0];
      spec.amount = std::floor(spec.hours * spec.rate / 100.0 + 0.5);
      spec.category = category_of[d.client];
      Record fee = b::make_fee(spec, number_of[d.client]);
      fee.set_number(data::fee::kClientRecord, static_cast<double>(d.client));
      if (f % 5 == 0) {
        line.set_text(data::fee_description::kText, "Work on file, entry " + std::to_string(f));
        line_out.add(line);
        fee.set_number(data::fee::kFirstDescription, static_cast<double>(++lines));
      }
      if (next[static_cast<std::size_t>(f)] != 0)
        fee.set_number(data::fee::kNext, static_cast<double>(next[static_cast<std::size_t>(f)]));
      fee_out.add(fee);
    }
    fee_out.finish();
    line_out.finish();
  }
  data::BlockIndex key(l.data_path + std::string(c::kKeyFileName), data::KeyKind::Number);
  data::ClientCounters counters = data::read_counters(key);
  counters.fees = fees;
  counters.fee_descriptions = lines;
  data::write_counters(key, counters);
}

}  // namespace zelt::setup
