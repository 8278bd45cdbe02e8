// A key search in the client number index of 100,000 clients, next to its
// floors in the same run: the pread calls the search needs (the header and
// each key record a bisection visits, one call each, on the same file) and
// the same bisection over the keys in memory.  Counters: preads_needed,
// ratio_to_preads and ratio_to_memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "bench/bench_dir.h"
#include "datafiles/keyindex.h"
#include "foundation/record_file.h"

namespace {

using zelt::data::BlockEntry;
using zelt::data::BlockIndex;
using zelt::data::BlockKey;
using zelt::data::KeyKind;

constexpr std::int64_t kEntries = 100000;

double key_of(std::int64_t k) { return 100000.0 + 3.0 * static_cast<double>(k); }

const std::string& index_path() {
  static const std::string path = [] {
    const std::string p = zelt::bench::scratch_dir() + "search.key";
    BlockIndex index(p, KeyKind::Number);
    std::vector<BlockEntry> entries;
    for (std::int64_t k = 1; k <= kEntries; ++k) entries.push_back(BlockEntry{BlockKey::of(key_of(k)), double(k)});
    index.rewrite(entries);
    return p;
  }();
  return path;
}

// The key records a bisection over 1..n visits for `target` (the same
// probes as BlockIndex::search), plus the header.
std::vector<std::int64_t> records_visited(double target) {
  std::set<std::int64_t> recs{1};
  std::int64_t lo = 1, hi = kEntries;
  while (lo <= hi) {
    const std::int64_t mid = (lo + hi) / 2;
    recs.insert(BlockIndex::record_of(mid));
    const double k = key_of(mid);
    if (k == target) break;
    if (target < k) hi = mid - 1; else lo = mid + 1;
  }
  return {recs.begin(), recs.end()};
}

void BM_KeySearch(benchmark::State& state) {
  BlockIndex index(index_path(), KeyKind::Number, zelt::OpenMode::ReadOnly);
  const int fd = ::open(index_path().c_str(), O_RDONLY | O_CLOEXEC);
  std::vector<double> keys;
  for (std::int64_t k = 1; k <= kEntries; ++k) keys.push_back(key_of(k));
  std::uint64_t x = 88172645463325252ULL;
  double search_s = 0, pread_s = 0, memory_s = 0, needed = 0;
  std::int64_t found = 0;
  char buf[BlockIndex::kRecordLength];
  for (auto _ : state) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    const double target = key_of(1 + static_cast<std::int64_t>(x % kEntries));
    const std::vector<std::int64_t> recs = records_visited(target);
    auto t0 = std::chrono::steady_clock::now();
    found += index.search(BlockKey::of(target)).found ? 1 : 0;
    auto t1 = std::chrono::steady_clock::now();
    for (std::int64_t r : recs)
      benchmark::DoNotOptimize(::pread(fd, buf, sizeof buf, (r - 1) * BlockIndex::kRecordLength));
    auto t2 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(std::lower_bound(keys.begin(), keys.end(), target));
    auto t3 = std::chrono::steady_clock::now();
    search_s += std::chrono::duration<double>(t1 - t0).count();
    pread_s += std::chrono::duration<double>(t2 - t1).count();
    memory_s += std::chrono::duration<double>(t3 - t2).count();
    needed += static_cast<double>(recs.size());
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  ::close(fd);
  if (found != static_cast<std::int64_t>(state.iterations())) state.SkipWithError("a key was not found");
  state.counters["preads_needed"] = needed / static_cast<double>(state.iterations());
  state.counters["ratio_to_preads"] = search_s / pread_s;
  state.counters["ratio_to_memory"] = search_s / memory_s;
}
BENCHMARK(BM_KeySearch)->UseManualTime();

}  // namespace
