// Record files: writing and reading client-sized records by number, and
// setting and taking fields of a record.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_dir.h"
#include "datafiles/client.h"
#include "foundation/record_file.h"

namespace {

using zelt::Record;
using zelt::RecordFile;
namespace c = zelt::data::client;

// The name key is derived from the same text as the name. Change both together, or the record
// would carry a key that does not belong to its name.
Record sample_client() {
  Record r = zelt::data::new_client("033125", c::kFirstDefaults);
  r.set_number(c::kNumber, 123401);
  r.set_text(c::kName, "ANDERSON, MARK");
  r.set_text(c::kNameKey, zelt::data::name_key("ANDERSON, MARK"));
  return r;
}

void BM_WriteRecordsInOrder(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  const Record rec = sample_client();
  const std::string path = zelt::bench::scratch_dir() + "write.dta";
  for (auto _ : state) {
    // Removing the last pass's file is not timed, but opening the new one is, and so is closing
    // it, since f goes out of scope before the next pause.
    state.PauseTiming();
    if (zelt::file_exists(path)) zelt::remove_file(path);
    state.ResumeTiming();
    RecordFile f(path, c::kRecordLength);
    for (std::int64_t r = 1; r <= n; ++r) f.write(r, rec);
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetBytesProcessed(state.iterations() * n * c::kRecordLength);
}
BENCHMARK(BM_WriteRecordsInOrder)->Arg(1000)->Arg(10000);

void BM_ReadRecordByNumber(benchmark::State& state) {
  const std::int64_t n = 10000;
  const std::string path = zelt::bench::scratch_dir() + "read.dta";
  RecordFile f(path, c::kRecordLength);
  // A file that already holds 10,000 records is used as it is, so a repeated call need not fill it
  // again.
  if (f.count() < n) f.extend_to(n, sample_client());
  std::uint64_t x = 88172645463325252ULL;
  std::int64_t sum = 0;
  for (auto _ : state) {
    // A xorshift step: from a seed other than 0 it never reaches 0, where it would stick. The
    // remainder is taken unsigned, so x % n lies in 0 .. 9999 and the record number in 1 .. 10000.
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    const Record r = f.read(1 + static_cast<std::int64_t>(x % n));
    sum += r.bytes()[0];
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadRecordByNumber);

void BM_SetAndTakeFields(benchmark::State& state) {
  Record r = sample_client();
  double v = 0;
  std::int64_t i = 0;
  for (auto _ : state) {
    // The mask keeps the number within 0 .. 65535 however many passes run; after 65535 it goes
    // back to 0.
    r.set_number(c::kNextByNumber, static_cast<double>(++i & 0xFFFF));
    r.set_text(c::kFeeCount, "   12");
    v += r.number(c::kNextByNumber) + r.number(c::kFeeCount);
    benchmark::DoNotOptimize(r.text(c::kName));
  }
  benchmark::DoNotOptimize(v);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetAndTakeFields);

}  // namespace
