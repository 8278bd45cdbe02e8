// Key indexes: the rebuild of the transaction code index from a full code
// file, and the bisection over a large client number key.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_dir.h"
#include "datafiles/keyindex.h"
#include "datafiles/tcode.h"
#include "foundation/record_file.h"

namespace {

namespace tc = zelt::data::tcode;

// A code file of 999 codes with distinct alpha codes in no order; every
// tenth record is free.
std::string make_code_file() {
  const std::string path = zelt::bench::scratch_dir() + "zntcode.dta";
  // Google Benchmark may call a benchmark function several times while it settles the iteration
  // count, and two benchmarks share this file, so only the first call writes it.
  if (zelt::file_exists(path)) return path;
  zelt::RecordFile f(path, tc::kRecordLength);
  std::uint32_t x = 12345;
  for (int n = 1; n <= tc::kHighestCode; ++n) {
    zelt::Record r = n % 10 == 0 ? tc::free_record() : tc::new_record();
    if (n % 10 != 0) {
      x = x * 1103515245u + 12345u;
      // The remainder is at most 16575 and n at most 999, so v stays below 26 * 26 * 26 = 17576
      // and the first letter does not wrap. For example, v = 731 gives "BCD": 731 / 676 = 1, 28 %
      // 26 = 2, 731 % 26 = 3.
      const int v = static_cast<int>((x >> 8) % (26 * 26 * 26 - 1000)) + n;  // distinct enough
      std::string alpha = {static_cast<char>('A' + v / 676 % 26), static_cast<char>('A' + v / 26 % 26),
                           static_cast<char>('A' + v % 26)};
      r.set_text(tc::kAlpha, alpha);
    }
    f.write(n, r);
  }
  return path;
}

void BM_RebuildCodeIndex(benchmark::State& state) {
  const std::string data = make_code_file();
  const std::string key = zelt::bench::scratch_dir() + "zntcode.key";
  zelt::RecordFile codes(data, tc::kRecordLength, zelt::OpenMode::MustExist);
  // Collecting the codes from the file is timed together with writing the index.
  for (auto _ : state) zelt::data::write_code_index(key, zelt::data::collect_codes(codes, tc::kHighestCode, tc::kAlpha));
  state.SetItemsProcessed(state.iterations() * tc::kHighestCode);
}
BENCHMARK(BM_RebuildCodeIndex)->Unit(benchmark::kMillisecond);

void BM_SortCodes(benchmark::State& state) {
  const std::string data = make_code_file();
  zelt::RecordFile codes(data, tc::kRecordLength, zelt::OpenMode::MustExist);
  const auto entries = zelt::data::collect_codes(codes, tc::kHighestCode, tc::kAlpha);
  for (auto _ : state) {
    // Sorting works in place, so each iteration needs a fresh unsorted copy; the time of copying
    // is part of the figure.
    auto copy = entries;
    zelt::data::sort_codes(copy);
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(entries.size()));
}
BENCHMARK(BM_SortCodes);

void BM_SearchClientKey(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  const std::string path = zelt::bench::scratch_dir() + "znclient" + std::to_string(n) + ".key";
  zelt::data::BlockIndex key(path, zelt::data::KeyKind::Number);
  // The size is in the file name, so each size keeps its own index, and repeated calls find it
  // already filled.
  if (key.entry_count() != n) {
    std::vector<zelt::data::BlockEntry> entries;
    for (std::int64_t k = 1; k <= n; ++k)
      entries.push_back({zelt::data::BlockKey::of(100000.0 + 3.0 * k), static_cast<double>(k)});
    key.rewrite(entries);
  }
  // The seed must not be zero, since xorshift would then yield only zeros; being fixed, it repeats
  // the same targets in each run.
  std::uint64_t x = 88172645463325252ULL;
  int found = 0;
  for (auto _ : state) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    // Keys are 3 apart, so about a third of the targets hit. With n = 1000 they run from 100000 to
    // 102999, while the keys run from 100003 to 103000.
    found += key.search(100000.0 + static_cast<double>(x % (3 * n))).found;
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SearchClientKey)->Arg(1000)->Arg(100000);

}  // namespace
