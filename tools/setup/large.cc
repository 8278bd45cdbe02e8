// The large installation for whole-program benchmarks: the demo office's
// master files, many clients in their chains and key files, and many fees
// with description lines linked into the clients' fee chains.
//
// The fees are made and written in record order, each client's chain
// running through its fees in ascending record order as if they had been
// posted one after the other.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <thread>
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

// The threads that make records at once.
std::int64_t thread_count() { return std::clamp<std::int64_t>(std::thread::hardware_concurrency(), 1, 8); }

// Runs work(0) .. work(chunks - 1) each on a thread of its own and waits for
// all; the first error a thread raised is raised here.
template <class Work>
void run_chunks(std::int64_t chunks, const Work& work) {
  std::vector<std::exception_ptr> failed(static_cast<std::size_t>(chunks));
  std::vector<std::thread> workers;
  for (std::int64_t i = 0; i < chunks; ++i)
    workers.emplace_back([&work, &failed, i] {
      try {
        work(i);
      } catch (...) {
        failed[static_cast<std::size_t>(i)] = std::current_exception();
      }
    });
  for (std::thread& w : workers) w.join();
  for (const std::exception_ptr& e : failed)
    if (e) std::rethrow_exception(e);
}

}  // namespace

void fill_large(const Layout& l, const std::string& today, std::int64_t clients, std::int64_t fees) {
  Sequence rnd(19991231);
  // The demo office's masters: timekeepers, categories, codes.
  write_demo_masters(l);
  const auto keepers = b::demo_timekeepers();
  const auto categories = b::demo_categories();

  // Clients: numbers ascending with gaps, in shuffled record order.
  // The draws of every client come first, in their order; the records are
  // then made on several threads.
  std::vector<b::ClientSpec> specs(static_cast<std::size_t>(clients));
  double number = 100000;
  for (std::int64_t i = 0; i < clients; ++i) {
    number += 1 + static_cast<double>(rnd.below(3));
    b::ClientSpec& spec = specs[static_cast<std::size_t>(i)];
    spec.number = number;
    spec.name = std::string(kSurnames[rnd.below(std::size(kSurnames))]) + " " + std::to_string(i + 1);
    spec.primary = keepers[rnd.below(keepers.size())].number;
    spec.secondary = spec.primary;
    spec.originating = spec.primary;
    spec.category = categories[rnd.below(categories.size())].first;
  }
  std::vector<Record> recs(specs.size());
  const std::int64_t threads = thread_count();
  const std::int64_t per_thread = (clients + threads - 1) / threads;
  run_chunks(threads, [&](std::int64_t t) {
    const std::int64_t to = std::min(clients, (t + 1) * per_thread);
    for (std::int64_t i = t * per_thread; i < to; ++i)
      recs[static_cast<std::size_t>(i)] = b::make_client(specs[static_cast<std::size_t>(i)], today);
  });
  specs = {};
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
  // One pass from the last fee back also gives each client's last fee (the
  // first met) and its count.
  std::vector<std::int64_t> next(static_cast<std::size_t>(fees) + 1, 0);
  std::vector<std::int64_t> last(recs.size() + 1, 0), count(recs.size() + 1, 0);
  {
    std::vector<std::int64_t> later(recs.size() + 1, 0);
    for (std::int64_t f = fees; f >= 1; --f) {
      const std::uint32_t r = draws[static_cast<std::size_t>(f - 1)].client;
      next[static_cast<std::size_t>(f)] = later[r];
      if (later[r] == 0) last[r] = f;
      later[r] = f;
      ++count[r];
    }
    for (std::size_t r = 1; r <= recs.size(); ++r)
      if (later[r] != 0) recs[r - 1].set_number(c::kFirstFee, static_cast<double>(later[r]));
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

  // The fees and their lines are made on several threads, a range of fees
  // each, a round at a time, and written in record order after each round:
  // the bytes are those of one fee after the other, whatever the threads.
  RecordFile fee_file(l.data_path + std::string(data::fee::kFileName), data::fee::kRecordLength);
  RecordFile desc(l.data_path + std::string(data::fee_description::kFileName), data::fee_description::kRecordLength);
  const auto make = [&](std::int64_t from, std::int64_t to, std::string& fee_bytes, std::string& line_bytes) {
    Record line(data::fee_description::kRecordLength);
    line.set_number(data::fee_description::kNext, 0);
    for (std::int64_t f = from; f <= to; ++f) {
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
      if (f % 5 == 0) {  // every fifth fee has line f / 5
        line.set_text(data::fee_description::kText, "Work on file, entry " + std::to_string(f));
        line_bytes += line.bytes();
        fee.set_number(data::fee::kFirstDescription, static_cast<double>(f / 5));
      }
      if (next[static_cast<std::size_t>(f)] != 0)
        fee.set_number(data::fee::kNext, static_cast<double>(next[static_cast<std::size_t>(f)]));
      fee_bytes += fee.bytes();
    }
  };
  constexpr std::int64_t kPerThread = 1 << 15;  // fees per thread and round
  std::vector<std::string> fee_bytes(static_cast<std::size_t>(threads)), line_bytes(fee_bytes.size());
  for (std::int64_t round = 1; round <= fees; round += threads * kPerThread) {
    run_chunks(threads, [&](std::int64_t t) {
      const std::int64_t from = round + t * kPerThread, to = std::min(fees, from + kPerThread - 1);
      auto& fb = fee_bytes[static_cast<std::size_t>(t)];
      auto& lb = line_bytes[static_cast<std::size_t>(t)];
      fb.clear();
      lb.clear();
      make(from, to, fb, lb);
    });
    for (std::int64_t t = 0; t < threads; ++t) {
      const std::int64_t from = round + t * kPerThread;
      if (from > fees) break;
      fee_file.write_bytes(from, fee_bytes[static_cast<std::size_t>(t)]);
      // The lines of fees from .. to are (from + 4) / 5 .. to / 5.
      if (!line_bytes[static_cast<std::size_t>(t)].empty())
        desc.write_bytes((from + 4) / 5, line_bytes[static_cast<std::size_t>(t)]);
    }
  }
  const std::int64_t lines = fees / 5;
  data::BlockIndex key(l.data_path + std::string(c::kKeyFileName), data::KeyKind::Number);
  data::ClientCounters counters = data::read_counters(key);
  counters.fees = fees;
  counters.fee_descriptions = lines;
  data::write_counters(key, counters);
}

}  // namespace zelt::setup
