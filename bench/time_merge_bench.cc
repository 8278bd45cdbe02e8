// The merge of time transactions, whole program: 100,000 transactions with
// one description line each merged by a headless zemvk (network type 1),
// in four runs of 25,000 (the exchange format points at description lines
// with 16-bit numbers, so one set of files holds at most 32,767 lines),
// into the large installation (zesetup --large: 100,000 clients, 1,000,000
// fees) and into one ten times smaller.  Reports the time per transaction
// of both, their ratio (a key search and a short chain walk per lookup, so
// it should stay below 1.3), and each against the floor: cat of the
// exchange files and the installation's fee, client and key files before
// each run.  The runs alternate between the two installations, so that a
// load that changes over the minutes weighs on both alike.
//
// The installations are made here, in the scratch folder; the programs are
// taken from the build's bin folder (beside this benchmark's folder, or
// ZELT_BIN).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_dir.h"
#include "datafiles/client.h"
#include "datafiles/exchange.h"
#include "datafiles/keyindex.h"
#include "foundation/record_file.h"
#include "foundation/shared_state.h"

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

constexpr int kTransactions = 100000;
constexpr int kBatch = 25000;

std::string bin_dir() {
  if (const char* b = std::getenv("ZELT_BIN")) return b;
  return (fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin").string();
}

// Runs a program in `cwd` with `keys` on standard input; its exit status.
int run(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
        const std::string& keys, const std::vector<std::string>& env = {}) {
  const std::string keyfile = cwd + "/bench-keys.txt";
  std::ofstream(keyfile, std::ios::binary) << keys;
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(126);
    const int in = open(keyfile.c_str(), O_RDONLY);
    const int null = open("/dev/null", O_WRONLY);
    dup2(in, 0);
    dup2(null, 1);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<std::string> argv_text{program};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv((bin_dir() + "/" + program).c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double seconds_since(clock_type::time_point t) {
  return std::chrono::duration<double>(clock_type::now() - t).count();
}

// `cat` of the files to /dev/null: the floor of reading their bytes.
double cat_seconds(const std::vector<std::string>& files) {
  const auto t = clock_type::now();
  std::string cmd = "cat";
  for (const auto& f : files) cmd += " '" + f + "'";
  cmd += " > /dev/null";
  if (std::system(cmd.c_str()) != 0) std::abort();
  return seconds_since(t);
}

struct Result {
  double merge = 0;  // seconds
  double floor = 0;
  std::int64_t fees_added = 0;
};

struct Office {
  std::string dir, data, progs, state_env;
  std::vector<double> numbers;
  std::mt19937 rnd{12345};
  zelt::SharedState st;
  std::int64_t before = 0;
  Result res;
};

std::int64_t fee_count(const Office& o) {
  return zelt::data::read_counters(zelt::data::BlockIndex(o.data + "znclient.key", zelt::data::KeyKind::Number))
      .fees;
}

// Makes the installation, the program folder and the state of a station.
void prepare(Office& o, std::int64_t clients, std::int64_t fees) {
  o.dir = zelt::bench::scratch_dir() + "office-" + std::to_string(clients);
  if (run("zesetup", {"--large", "--clients", std::to_string(clients), "--fees", std::to_string(fees), o.dir}, ".",
          "") != 0)
    std::abort();
  o.data = o.dir + "/data/";
  {
    const zelt::data::ClientFile f(o.data + "znclient.dta");
    for (std::int64_t r = 1; r <= f.count(); ++r) o.numbers.push_back(f.read(r).number(zelt::data::client::kNumber));
  }
  // The state as the menu fills it, then selection 2 with network type 1;
  // zeverwrt is replaced by a program that ends at once.
  o.progs = o.dir + "/bin";
  fs::create_directories(o.progs);
  fs::create_symlink(bin_dir() + "/zemvk", o.progs + "/zemvk");
  fs::create_symlink("/bin/true", o.progs + "/zeverwrt");
  o.state_env = "ZELT_STATE=" + o.dir + "/zestate.dta";
  if (run("zelt3", {}, o.dir, "0{ENTER}Y{ENTER}", {o.state_env, "ZELT_BIN=" + bin_dir()}) != 0) std::abort();
  o.st = zelt::SharedState::load(o.dir + "/zestate.dta");
  o.st.network_type = "1";
  o.before = fee_count(o);
}

// Writes one batch of transactions (clients at random among those on
// file) and merges it.
void merge_batch(Office& o, int first) {
  {
    zelt::data::TimeExchange x(o.data);
    for (int i = 0; i < kBatch; ++i) {
      zelt::data::TimeEntry e;
      e.client_number = o.numbers[o.rnd() % o.numbers.size()];
      e.timekeeper = 1 + static_cast<int>(o.rnd() % 8);
      e.date = "031525";
      e.code = {0, 2, 1};
      e.hours = 25 + static_cast<int>(o.rnd() % 400);
      e.description = {"BENCHMARK TRANSACTION " + std::to_string(first + i)};
      zelt::data::append_time_entry(x, e);
    }
  }
  o.st.selection = 2;
  o.st.save(o.dir + "/zestate.dta");
  const std::string& d = o.data;
  o.res.floor += cat_seconds(
      {d + "znfee.mvk", d + "znfdesc1.mvk", d + "znfeekey.mvk", d + "znfee.dta", d + "znclient.dta", d + "znclient.key"});
  const auto t = clock_type::now();
  const int status = run("zemvk", {}, o.dir, "OK{ENTER}OK{ENTER}", {o.state_env, "ZELT_BIN=" + o.progs});
  o.res.merge += seconds_since(t);
  if (status != 0) std::abort();
}

void BM_TimeMerge(benchmark::State& state) {
  Result large, small;
  for (auto _ : state) {
    Office big, little;
    prepare(little, 10000, 100000);
    prepare(big, 100000, 1000000);
    // The batches alternate between the two, so that both meet the same
    // load of the machine.
    for (int done = 0; done < kTransactions; done += kBatch) {
      merge_batch(little, done);
      merge_batch(big, done);
    }
    for (Office* o : {&little, &big})
      if (fee_count(*o) - o->before != kTransactions) std::abort();
    small = little.res;
    large = big.res;
    fs::remove_all(little.dir);
    fs::remove_all(big.dir);
    state.SetIterationTime(large.merge + small.merge);
  }
  const double per_large = large.merge / kTransactions * 1e6;
  const double per_small = small.merge / kTransactions * 1e6;
  state.counters["large_us_per_txn"] = per_large;
  state.counters["small_us_per_txn"] = per_small;
  state.counters["large_over_small"] = per_large / per_small;
  state.counters["large_floor_cat_s"] = large.floor;
  state.counters["large_over_floor"] = large.merge / large.floor;
  state.counters["small_floor_cat_s"] = small.floor;
  state.counters["small_over_floor"] = small.merge / small.floor;
}
BENCHMARK(BM_TimeMerge)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
