// zemvk's client/case jobs on the large installation (zesetup --large:
// 100,000 clients, 1,000,000 fees), run as whole programs headless through
// the menu, each next to `cat` of the client file in the same run:
//
//   BM_Transfer      the first transfer of all clients to zelt_mvk.dta
//   BM_ClientMerge   a merge of 10,000 client/case lines: 5,000 address
//                    changes (carried to the other cases of the client) and
//                    5,000 new cases of those clients (with their names),
//                    network type 0 and 1
//
// Counters: seconds of the job (the whole chain zelt3 -> zesub -> zemvk ->
// zesub), cat_s (cat znclient.dta > /dev/null), ratio = job / cat, and for
// the merge us_per_line.  The installation is made once (a few seconds);
// the client files are put back between runs of the merge.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_dir.h"
#include "datafiles/client.h"
#include "datafiles/exchange.h"
#include "foundation/record_file.h"

namespace {

namespace fs = std::filesystem;
namespace c = zelt::data::client;
namespace l = zelt::data::mvk_line;

constexpr int kLines = 10000;

std::string programs() {
  if (const char* bin = std::getenv("ZELT_BIN")) return bin;
  return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin").string();
}

// Runs a program in `dir` with `keys` on standard input; its exit status.
int run(const std::string& dir, const std::string& program, const std::vector<std::string>& args,
        const std::string& keys = "") {
  const std::string keys_file = zelt::bench::scratch_dir() + "keys.txt";
  {
    std::FILE* f = std::fopen(keys_file.c_str(), "wb");
    std::fwrite(keys.data(), 1, keys.size(), f);
    std::fclose(f);
  }
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    const int in = open(keys_file.c_str(), O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    setenv("ZELT_BIN", programs().c_str(), 1);
    setenv("ZELT_TODAY", "033125", 1);
    unsetenv("ZELT_SCREEN");
    unsetenv("ZELT_STATE");
    std::vector<std::string> argv_s{program};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string path = program[0] == '/' ? program : programs() + "/" + program;
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double seconds_of(const std::function<void()>& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The large installation, made once.
const std::string& office() {
  static const std::string dir = [] {
    const std::string d = zelt::bench::scratch_dir() + "large";
    if (run(zelt::bench::scratch_dir(), "zesetup", {"--large", d}) != 0) std::abort();
    for (const char* name : {"znclient.dta", "znclient.key", "znname.key"})
      fs::copy_file(d + "/data/" + name, d + "/data/" + name + ".orig");
    return d;
  }();
  return dir;
}

void put_back_clients() {
  for (const char* name : {"znclient.dta", "znclient.key", "znname.key"})
    fs::copy_file(office() + "/data/" + name + ".orig", office() + "/data/" + name,
                  fs::copy_options::overwrite_existing);
}

void station_settings(int network_type) {
  std::FILE* f = std::fopen((office() + "/zestation.dta").c_str(), "wb");
  std::fprintf(f, "network_type=%d\n", network_type);
  std::fclose(f);
}

double cat_clients() {
  return seconds_of([] { run(office(), "/bin/cat", {office() + "/data/znclient.dta"}); });
}

std::string number_text(std::int64_t n) {
  std::string whole = std::to_string(n / 100), frac = std::to_string(n % 100);
  return std::string(12 - whole.size() - 3, ' ') + whole + "." + (frac.size() < 2 ? "0" : "") + frac;
}

// 5,000 address changes of clients spread over the file and 5,000 new
// cases in the gaps after their numbers, interleaved.
void write_lines() {
  const zelt::data::ClientFile clients(office() + "/data/znclient.dta", zelt::OpenMode::ReadOnly);
  std::map<std::int64_t, std::string> numbers;  // client number -> name
  for (std::int64_t r = 1; r <= clients.count(); ++r) {
    const zelt::Record rec = clients.read(r);
    numbers[static_cast<std::int64_t>(rec.number(c::kNumber))] = rec.text(c::kName);
  }
  std::vector<std::int64_t> in_order;
  for (const auto& n : numbers) in_order.push_back(n.first);
  std::string bytes;
  const std::size_t step = in_order.size() / (kLines / 2);
  for (int i = 0; i < kLines / 2; ++i) {
    const std::int64_t existing = in_order[static_cast<std::size_t>(i) * step];
    std::int64_t gap = existing + 1;
    while (numbers.count(gap)) ++gap;
    // The change keeps the client's name: only the address changes.  The
    // new case is one of the same client, with its name.
    for (const auto& [n, name] : {std::pair{existing, numbers[existing]}, std::pair{gap, numbers[existing]}}) {
      zelt::Record line = zelt::data::blank_line();
      line.set_text(l::kAction, "C");
      line.set_text(l::kClientNumber, number_text(n));
      line.set_text(l::kName, name);
      line.set_text(l::kName2, "BENCH CASE");
      line.set_text(l::kAddress1, "NEW ADDRESS " + std::to_string(i));
      line.set_text(l::kPrimaryTimekeeper, "001");
      line.set_text(l::kSecondaryTimekeeper, "001");
      line.set_text(l::kOriginatingTimekeeper, "001");
      line.set_text(l::kCategory, "001");
      line.set_text(l::kDateAdded, "01152025");
      bytes += line.bytes();
    }
  }
  std::FILE* f = std::fopen((office() + "/data/mvk_zelt.dta").c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

void BM_Transfer(benchmark::State& state) {
  station_settings(0);
  double job = 0, floor = 0;
  for (auto _ : state) {
    job = seconds_of([] {
      if (run(office(), "zelt3", {}, "8{ENTER}2OK{ENTER}OK{ENTER}0{ENTER}Y{ENTER}") != 0) std::abort();
    });
    floor = cat_clients();
    state.SetIterationTime(job);
  }
  state.counters["seconds"] = job;
  state.counters["cat_s"] = floor;
  state.counters["ratio"] = job / floor;
}
BENCHMARK(BM_Transfer)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ClientMerge(benchmark::State& state) {
  const int network_type = static_cast<int>(state.range(0));
  station_settings(network_type);
  double job = 0, floor = 0;
  for (auto _ : state) {
    put_back_clients();
    write_lines();
    job = seconds_of([] {
      // After the merge: the verification report's menu, then the main menu.
      if (run(office(), "zelt3", {}, "8{ENTER}1OK{ENTER}OK{ENTER}R0{ENTER}Y{ENTER}") != 0) std::abort();
    });
    floor = cat_clients();
    state.SetIterationTime(job);
  }
  state.counters["seconds"] = job;
  state.counters["us_per_line"] = job / kLines * 1e6;
  state.counters["cat_s"] = floor;
  state.counters["ratio"] = job / floor;
}
BENCHMARK(BM_ClientMerge)->Arg(0)->Arg(1)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
