// Whole programs on the large installation (100,000 clients, 1,000,000
// fees), each figure next to its floor measured in the same run:
//   zesetup --large        against cp -r of the installation it made
//   zedump --check (warm)  against cat of the same files (warm)
// The installation is made by the benchmark in its scratch folder, never by
// the tests.  Counters: floor_s (the floor's seconds per run) and ratio (the
// program's time over the floor's).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_dir.h"

namespace {

namespace fs = std::filesystem;

// The folder of the built programs: ZELT_BIN, else bin/ beside bench/.
std::string bin_dir() {
  if (const char* b = std::getenv("ZELT_BIN"); b != nullptr && *b != '\0') return b;
  return (fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin").string();
}

// Runs a command (argv[0] looked up on PATH unless it has a slash) with its
// output thrown away; the seconds it took.
double run(const std::vector<std::string>& argv) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", argv[0].c_str());
    std::exit(1);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The large installation, made once per run of the benchmark program.
const std::string& large_installation() {
  static const std::string dir = [] {
    const std::string d = zelt::bench::scratch_dir() + "large";
    run({bin_dir() + "/zesetup", "--large", d});
    return d;
  }();
  return dir;
}

void report(benchmark::State& state, double total, double floor_total) {
  const double n = static_cast<double>(state.iterations());
  state.counters["floor_s"] = floor_total / n;
  state.counters["ratio"] = total / floor_total;
}

void BM_SetupLargeAgainstCp(benchmark::State& state) {
  const std::string made = zelt::bench::scratch_dir() + "made";
  const std::string copy = zelt::bench::scratch_dir() + "copy";
  double total = 0, floor_total = 0;
  for (auto _ : state) {
    fs::remove_all(made);
    fs::remove_all(copy);
    const double t = run({bin_dir() + "/zesetup", "--large", made});
    const double f = run({"cp", "-r", made, copy});
    state.SetIterationTime(t);
    total += t;
    floor_total += f;
  }
  report(state, total, floor_total);
  fs::remove_all(made);
  fs::remove_all(copy);
}
BENCHMARK(BM_SetupLargeAgainstCp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CheckLargeAgainstCat(benchmark::State& state) {
  const std::string& dir = large_installation();
  std::vector<std::string> cat{"sh", "-c", "cat '" + dir + "'/*.dta '" + dir + "'/data/* > /dev/null"};
  run(cat);  // warm the cache
  double total = 0, floor_total = 0;
  for (auto _ : state) {
    const double t = run({bin_dir() + "/zedump", "--check", dir});
    const double f = run(cat);
    state.SetIterationTime(t);
    total += t;
    floor_total += f;
  }
  report(state, total, floor_total);
}
BENCHMARK(BM_CheckLargeAgainstCat)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
