// A merge-sized loop: 1,000 transactions, each taking the system lock
// (network type 1), writing one record and releasing the lock, as the
// merges do once per transaction.  Each run times, one after the other:
//   the loop with the lock as it is (flushes only what needs it),
//   the loop with sync() at every release, as the release did before,
//   the floor: the bare system calls of the loop (open the lock file, fcntl
//   lock, pwrite, fcntl unlock, close).
// The benchmark's time is the first; counters: sync_ms and floor_ms per
// 1,000 transactions, ratio (lock over floor), sync_ratio (sync over floor).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/bench_dir.h"
#include "foundation/lock.h"
#include "foundation/record_file.h"

namespace {

constexpr int kTransactions = 1000;
constexpr int kLength = 74;

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double lock_loop(zelt::RecordFile& f, const zelt::Record& rec, bool with_sync) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int t = 1; t <= kTransactions; ++t) {
    zelt::SystemLock lock(1, "1");
    f.write(t, rec);
    if (with_sync) ::sync();
    lock.release();
  }
  return seconds_since(t0);
}

double floor_loop(int fd, const std::string& rec) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int t = 1; t <= kTransactions; ++t) {
    const int lf = ::open("ZELOCK.DTA", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    ::fcntl(lf, F_OFD_SETLKW, &fl);
    benchmark::DoNotOptimize(::pwrite(fd, rec.data(), rec.size(), static_cast<off_t>(t - 1) * kLength));
    fl.l_type = F_UNLCK;
    ::fcntl(lf, F_OFD_SETLK, &fl);
    ::close(lf);
  }
  return seconds_since(t0);
}

void BM_LockWriteUnlockLoop(benchmark::State& state) {
  const int saved = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (::chdir(zelt::bench::scratch_dir().c_str()) != 0) std::abort();  // the lock file lives here
  const std::string path = zelt::bench::scratch_dir() + "lockloop.dta";
  zelt::RecordFile f(path, kLength);
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  const std::string bytes(kLength, 'F');
  const zelt::Record rec(bytes);
  double lock_s = 0, sync_s = 0, floor_s = 0;
  for (auto _ : state) {
    const double t = lock_loop(f, rec, false);
    sync_s += lock_loop(f, rec, true);
    floor_s += floor_loop(fd, bytes);
    lock_s += t;
    state.SetIterationTime(t);
  }
  ::close(fd);
  if (::fchdir(saved) != 0) std::abort();
  ::close(saved);
  const double n = static_cast<double>(state.iterations());
  state.counters["sync_ms"] = 1000 * sync_s / n;
  state.counters["floor_ms"] = 1000 * floor_s / n;
  state.counters["ratio"] = lock_s / floor_s;
  state.counters["sync_ratio"] = sync_s / floor_s;
}
BENCHMARK(BM_LockWriteUnlockLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
