// MBF conversion of the numbers the files hold: amounts, rates, record
// pointers and client numbers.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/mbf.h"

namespace {

std::vector<double> sample_values() {
  std::vector<double> v;
  for (int i = 0; i < 1024; ++i) v.push_back((i % 2 ? -1 : 1) * (i * 1234.5 + 0.25 * (i % 7)));
  return v;
}

void BM_EncodeDouble(benchmark::State& state) {
  const auto values = sample_values();
  std::size_t i = 0;
  for (auto _ : state) {
    auto b = zelt::mbf::encode_double(values[i++ & 1023]);
    benchmark::DoNotOptimize(b);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodeDouble);

void BM_DecodeDouble(benchmark::State& state) {
  std::vector<std::array<std::uint8_t, 8>> bytes;
  // The bytes are encoded before the timed loop, so that only decoding is measured.
  for (double v : sample_values()) bytes.push_back(zelt::mbf::encode_double(v));
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(zelt::mbf::decode_double(bytes[i++ & 1023].data()));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeDouble);

void BM_EncodeSingle(benchmark::State& state) {
  const auto values = sample_values();
  std::size_t i = 0;
  for (auto _ : state) {
    // Index 1023 is followed by 0 again, as 1024 & 1023 is 0, so the loop can run for more passes
    // than there are samples.
    auto b = zelt::mbf::encode_single(values[i++ & 1023]);
    benchmark::DoNotOptimize(b);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodeSingle);

void BM_DecodeSingle(benchmark::State& state) {
  std::vector<std::array<std::uint8_t, 4>> bytes;
  for (double v : sample_values()) bytes.push_back(zelt::mbf::encode_single(v));
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(zelt::mbf::decode_single(bytes[i++ & 1023].data()));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeSingle);

}  // namespace
