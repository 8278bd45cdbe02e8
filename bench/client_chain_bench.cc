// Adding clients to the client chains of a file of 10,000 and of 100,000
// clients: an add reads a few key and client records and writes a few, so
// its time must not grow with the file.  The floor is the same number of
// pread and pwrite calls of one record size on a file of the same length,
// counted from /proc/self/io during the adds; "ratio" is add / floor.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>

#include "bench/bench_dir.h"
#include "datafiles/build_client.h"
#include "datafiles/client_chain.h"

namespace {

namespace b = zelt::data::build;
namespace c = zelt::data::client;

// A name of eight letters drawn from x: names differ in their first
// eight characters, as an office's mostly do.
std::string name_of(std::uint64_t x) {
  std::string s;
  for (int i = 0; i < 8; ++i, x /= 26) s += static_cast<char>('A' + x % 26);
  return s + " & PARTNERS";
}

// read and write system calls of this process so far.
std::pair<std::int64_t, std::int64_t> syscalls() {
  std::ifstream in("/proc/self/io");
  std::string key;
  std::int64_t v = 0, r = 0, w = 0;
  while (in >> key >> v) {
    if (key == "syscr:") r = v;
    if (key == "syscw:") w = v;
  }
  return {r, w};
}

// A data folder with n clients numbered 2, 4, 6, ... (decimals shifted in),
// one key entry each, made once per size.
std::string office_with(std::int64_t n) {
  static std::map<std::int64_t, std::string> made;
  auto it = made.find(n);
  if (it != made.end()) return it->second;
  const std::string dir = zelt::bench::scratch_dir() + "clients" + std::to_string(n) + "/";
  std::filesystem::create_directories(dir);
  std::vector<zelt::Record> clients;
  clients.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i) {
    b::ClientSpec s;
    s.number = 2.0 * static_cast<double>(i + 1);
    s.name = name_of(static_cast<std::uint64_t>(i) * 2654435761ULL + 12345);
    clients.push_back(b::make_client(s, "033125"));
  }
  b::write_clients(dir, std::move(clients));
  return made[n] = dir;
}

void BM_AddClient(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  const std::string dir = office_with(n);
  zelt::data::ClientChains chains(dir, zelt::OpenMode::MustExist);
  std::uint64_t x = 88172645463325252ULL;
  std::int64_t adds = 0;
  const zelt::Record tmpl = b::make_client({.number = 1, .name = "TEMPLATE"});
  const auto before = syscalls();
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    // Odd numbers fall between the clients already there.
    const double number = 2.0 * static_cast<double>(x % static_cast<std::uint64_t>(n)) + 1;
    zelt::Record rec = tmpl;
    rec.set_number(c::kNumber, number);
    rec.set_text(c::kName, name_of(x >> 7));
    benchmark::DoNotOptimize(chains.add(rec, "1"));
    ++adds;
  }
  const double add_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const auto after = syscalls();
  const std::int64_t reads = after.first - before.first, writes = after.second - before.second;

  // The floor: the same calls on a file as long as the client file.
  const std::string floor_path = dir + "floor.dta";
  const int fd = ::open(floor_path.c_str(), O_RDWR | O_CREAT, 0644);
  std::string buf(static_cast<std::size_t>(c::kRecordLength), ' ');
  if (::ftruncate(fd, static_cast<off_t>(n) * c::kRecordLength) != 0) state.SkipWithError("ftruncate");
  const auto f0 = std::chrono::steady_clock::now();
  for (std::int64_t i = 0; i < reads; ++i) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    if (::pread(fd, buf.data(), buf.size(), static_cast<off_t>(x % n) * c::kRecordLength) < 0) break;
  }
  for (std::int64_t i = 0; i < writes; ++i) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    if (::pwrite(fd, buf.data(), buf.size(), static_cast<off_t>(x % n) * c::kRecordLength) < 0) break;
  }
  const double floor_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - f0).count();
  ::close(fd);
  ::unlink(floor_path.c_str());

  state.SetItemsProcessed(adds);
  state.counters["us_per_add"] = adds ? 1e6 * add_s / static_cast<double>(adds) : 0;
  state.counters["floor_us"] = adds ? 1e6 * floor_s / static_cast<double>(adds) : 0;
  state.counters["ratio"] = floor_s > 0 ? add_s / floor_s : 0;
  state.counters["reads_per_add"] = adds ? static_cast<double>(reads) / static_cast<double>(adds) : 0;
  state.counters["writes_per_add"] = adds ? static_cast<double>(writes) / static_cast<double>(adds) : 0;
}
BENCHMARK(BM_AddClient)->Arg(10000)->Arg(100000)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
