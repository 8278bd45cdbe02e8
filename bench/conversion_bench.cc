// The whole conversion of a large generated 3.4 installation (zegen34
// --large, at least 1 GB), timed next to copying the same files with cp on
// the same disk in the same run, and the peak memory of zeconv35 on a
// small and on the large installation.  A second, in-process run of the
// passes on another copy shows where the time goes.
//
// Not run by ctest: `build/bench/conversion_bench` (ZELT_BIN must name the
// folder of the built programs, as build/bin; GNU time measures the peak).  ZELT_BENCH_DIR chooses the
// disk (default: the system's temporary folder).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/backend_virtual.h"
#include "programs/conversion/checks.h"
#include "programs/conversion/conversion_screen.h"
#include "programs/conversion/passes.h"
#include "programs/conversion/run_state.h"
#include "tools/gen34/gen34.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

std::string bench_root() {
  const char* d = std::getenv("ZELT_BENCH_DIR");
  std::string t = (fs::path(d ? d : fs::temp_directory_path().string()) / "zelt-conv-bench-XXXXXX").string();
  if (mkdtemp(t.data()) == nullptr) std::abort();
  return t;
}

std::uintmax_t tree_bytes(const std::string& dir) {
  std::uintmax_t n = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) n += e.file_size();
  return n;
}

// Runs a command (argv) with stdin from `input` in `cwd`; returns its
// wall time, and its peak resident set in kB through `max_rss_kb`.
double run(const std::vector<std::string>& argv, const std::string& cwd, const std::string& input,
           const std::vector<std::string>& env_add, long* max_rss_kb = nullptr) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> env_store(env_add);
  for (char** e = environ; *e; ++e) env_store.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : env_store) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (!input.empty()) posix_spawn_file_actions_addopen(&fa, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  const std::string old = fs::current_path().string();
  fs::current_path(cwd);
  const auto t = Clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), envp.data()) != 0) std::abort();
  int status = 0;
  struct rusage ru {};
  wait4(pid, &status, 0, &ru);
  const double s = seconds_since(t);
  fs::current_path(old);
  posix_spawn_file_actions_destroy(&fa);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed (status %d)\n", argv[0].c_str(), status);
    std::abort();
  }
  if (max_rss_kb) *max_rss_kb = ru.ru_maxrss;
  return s;
}

std::string program(const std::string& name) {
  const char* bin = std::getenv("ZELT_BIN");
  return (bin ? std::string(bin) + "/" : std::string()) + name;
}

const char* kKeys = "Y{ENTER}E{ENTER}01{ENTER}03{ENTER}24{ENTER}Y{ENTER}R{ENTER}";

// zeconv35 over the installation in `dir`: wall time and peak memory.
// The peak comes from GNU time, whose child starts from a small process:
// a child spawned straight from this (large) process would report this
// process's memory as its own peak.
double convert(const std::string& dir, long* rss_kb) {
  const std::string keys = dir + "/../keys.txt";
  const std::string peak = dir + "/../peak.txt";
  std::FILE* f = std::fopen(keys.c_str(), "w");
  std::fputs(kKeys, f);
  std::fclose(f);
  const double s = run({"/usr/bin/time", "-f", "%M", "-o", peak, program("zeconv35")}, dir, keys,
                       {"ZELT_TODAY=033124", "ZELT_SCREEN=" + dir + "/../screen.txt", "ZELT_STATE=" + dir + "/../state"});
  f = std::fopen(peak.c_str(), "r");
  if (f == nullptr || std::fscanf(f, "%ld", rss_kb) != 1) *rss_kb = -1;
  if (f) std::fclose(f);
  return s;
}

struct Step {
  const char* name;
  double seconds;
};

// The steps of a full run in process, each timed.
std::vector<Step> timed_passes(const std::string& dir) {
  using namespace zelt::conv;
  const std::string old = fs::current_path().string();
  fs::current_path(dir);
  zelt::term::install_virtual_screen();
  RunState run;
  run.today = "033124";
  run.current_month = "03";
  run.current_year = "24";
  std::vector<Step> steps;
  auto step = [&](const char* name, const std::function<void()>& fn) {
    const auto t = Clock::now();
    fn();
    steps.push_back({name, seconds_since(t)});
  };
  step("customization, counts, checks", [&] {
    read_customization(run);
    read_counts(run);
    check_structure(run);
    mark_converted(run);
    draw_conversion_screen(run);
  });
  // The fee, cost/payment and archive passes run on threads while the
  // client, ledger and receipt allocation passes run here: those are timed
  // one by one, and the whole of it as one step.
  step("all of: client .. receipts, with fees, costs, archives", [&] {
    fee_cost_and_archive_passes(run, [&] {
      step("  client", [&] { client_pass(run); });
      step("  ledger 1 and 2", [&] { ledger_pass(run); });
      step("  client/ledger in place", [&] { replace_client_and_ledger(run); });
      step("  receipt allocations", [&] { receipt_allocation_pass(run); });
    });
  });
  step("transaction codes", [&] { tcode_pass(run); });
  step("timekeepers", [&] { timekeeper_pass(run); });
  step("key files", [&] { rebuild_key_files(run); });
  step("categories", [&] { category_pass(run); });
  step("configuration files", [&] {
    terminal_pass(run);
    statement_custom_pass(run);
    printer_pass(run);
    customization_pass(run);
  });
  step("client rates", [&] { client_rate_pass(run); });
  fs::current_path(old);
  return steps;
}

void BM_ConvertLargeInstallation(benchmark::State& state) {
  const std::string root = bench_root();
  const std::string small = root + "/small", large = root + "/large";
  zelt::gen34::Options so;
  so.dir = small;
  zelt::gen34::generate(so);
  zelt::gen34::generate(zelt::gen34::large_options(large));
  const double gigabytes = static_cast<double>(tree_bytes(large)) / 1e9;

  for (auto _ : state) {
    // Rounds of: cp of the same files on the same disk (the floor), the
    // copies forced to the disk (the conversion forces every new file
    // before it takes the old name), then zeconv35 over that copy.  The
    // machine may be shared: the best round of each is compared, and every
    // round is shown.
    constexpr int kRounds = 3;
    double cp = 1e9, cp_sync = 1e9, conv = 1e9;
    long rss_large = 0, rss_small = 0;
    std::printf("\ninstallation %.2f GB\n", gigabytes);
    for (int k = 0; k < kRounds; ++k) {
      const std::string copy = root + "/copy";
      fs::remove_all(copy);
      const double c = run({"cp", "-r", large, copy}, root, "", {});
      const double cs = c + run({"sync", "-f", copy}, root, "", {});
      long rss = 0;
      const double v = convert(copy, &rss);
      std::printf("round %d: cp -r %.2f s, cp -r + sync %.2f s, zeconv35 %.2f s\n", k + 1, c, cs, v);
      cp = std::min(cp, c);
      cp_sync = std::min(cp_sync, cs);
      conv = std::min(conv, v);
      rss_large = std::max(rss_large, rss);
    }
    convert(small, &rss_small);
    state.SetIterationTime(conv);

    fs::remove_all(root + "/copy");
    run({"cp", "-r", large, root + "/copy2"}, root, "", {});
    run({"sync", "-f", root + "/copy2"}, root, "", {});
    const std::vector<Step> steps = timed_passes(root + "/copy2");
    std::printf("best of %d: zeconv35 %.2f s, cp -r %.2f s (ratio %.2f), cp -r + sync %.2f s (ratio %.2f)\n",
                kRounds, conv, cp, conv / cp, cp_sync, conv / cp_sync);
    std::printf("peak memory     %7ld kB (large)   %ld kB (small, 12 clients)\n", rss_large, rss_small);
    std::printf("in process, by step:\n");
    double total = 0;
    for (const Step& s : steps)
    if (s.name[0] != ' ') total += s.seconds;  // the indented steps are part of the one after them
    for (const Step& s : steps) std::printf("  %-56s %7.2f s  %5.1f%%\n", s.name, s.seconds, 100 * s.seconds / total);
    state.counters["GB"] = gigabytes;
    state.counters["cp_s"] = cp;
    state.counters["cp_sync_s"] = cp_sync;
    state.counters["ratio_cp"] = conv / cp;
    state.counters["ratio_cp_sync"] = conv / cp_sync;
    state.counters["peak_kB_large"] = static_cast<double>(rss_large);
    state.counters["peak_kB_small"] = static_cast<double>(rss_small);
  }
  fs::remove_all(root);
}
BENCHMARK(BM_ConvertLargeInstallation)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
