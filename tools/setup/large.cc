// The large installation for whole-program benchmarks: the demo office's
// master files, many clients in their chains and key files, and many fees
// with description lines linked into the clients' fee chains.
//
// The fees are built in memory and written in record order, each client's
// chain running through its fees in ascending record order as if they had
// been posted one after the other.
#include <cmath>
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

  // Fees with their chains; every fifth fee has a description line.
  std::vector<Record> fee_recs;
  fee_recs.reserve(static_cast<std::size_t>(fees));
  std::vector<std::string> lines;
  std::vector<std::int64_t> last(recs.size() + 1, 0);
  // Each client's category and fee count, taken from and put into its
  // record once rather than at every fee.
  std::vector<int> category_of(recs.size() + 1, 0);
  std::vector<double> fee_count(recs.size() + 1, 0);
  for (std::size_t i = 0; i < recs.size(); ++i) {
    category_of[i + 1] = static_cast<int>(recs[i].number(c::kCategory));
    fee_count[i + 1] = recs[i].number(c::kFeeCount);
  }
  for (std::int64_t f = 1; f <= fees; ++f) {
    const std::int64_t r = 1 + static_cast<std::int64_t>(rnd.below(recs.size()));
    Record& client = recs[static_cast<std::size_t>(r - 1)];
    const auto& k = keepers[rnd.below(keepers.size())];
    b::FeeSpec spec;
    spec.timekeeper = k.number;
    spec.date = today;
    spec.code = kFeeCodes[rnd.below(std::size(kFeeCodes))];
    spec.hours = 25.0 * (1 + static_cast<double>(rnd.below(16)));
    spec.rate = k.rates[0];
    spec.amount = std::floor(spec.hours * spec.rate / 100.0 + 0.5);
    spec.category = category_of[static_cast<std::size_t>(r)];
    Record fee = b::make_fee(spec, client.number(c::kNumber));
    fee.set_number(data::fee::kClientRecord, static_cast<double>(r));
    if (f % 5 == 0) {
      lines.push_back("Work on file, entry " + std::to_string(f));
      fee.set_number(data::fee::kFirstDescription, static_cast<double>(lines.size()));
    }
    if (last[r] == 0)
      client.set_number(c::kFirstFee, static_cast<double>(f));
    else
      fee_recs[static_cast<std::size_t>(last[r] - 1)].set_number(data::fee::kNext, static_cast<double>(f));
    last[r] = f;
    client.set_number(c::kLastFee, static_cast<double>(f));
    fee_count[static_cast<std::size_t>(r)] += 1;
    fee_recs.push_back(std::move(fee));
  }
  for (std::int64_t r = 1; r <= static_cast<std::int64_t>(recs.size()); ++r)
    if (last[static_cast<std::size_t>(r)] != 0)  // a client without fees keeps its field as made
      recs[static_cast<std::size_t>(r - 1)].set_number(c::kFeeCount, fee_count[static_cast<std::size_t>(r)]);
  b::write_clients(l.data_path, std::move(recs));

  RecordFile fee_file(l.data_path + std::string(data::fee::kFileName), data::fee::kRecordLength);
  {
    SequentialWriter out(fee_file, 1);
    for (const Record& fee : fee_recs) out.add(fee);
    out.finish();
  }
  fee_recs = {};
  RecordFile desc(l.data_path + std::string(data::fee_description::kFileName), data::fee_description::kRecordLength);
  {
    SequentialWriter out(desc, 1);
    Record line(data::fee_description::kRecordLength);
    line.set_number(data::fee_description::kNext, 0);
    for (const std::string& text : lines) {
      line.set_text(data::fee_description::kText, text);
      out.add(line);
    }
    out.finish();
  }
  data::BlockIndex key(l.data_path + std::string(c::kKeyFileName), data::KeyKind::Number);
  data::ClientCounters counters = data::read_counters(key);
  counters.fees = fees;
  counters.fee_descriptions = static_cast<std::int64_t>(lines.size());
  data::write_counters(key, counters);
}

}  // namespace zelt::setup
