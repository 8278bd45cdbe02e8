// Several work stations merging one mvk_zelt.dta into one client file at
// once (network type 1): every line is applied exactly once, every add and
// change is in the client file, and the installation checker finds no
// fault in the chains and key files.
#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

#include <future>
#include <map>
#include <string>
#include <vector>

#include "datafiles/build_client.h"
#include "datafiles/client.h"
#include "datafiles/exchange.h"
#include "tests/e2e/zemvk_client_fixture.h"

namespace zelt::test {
namespace {

namespace c = data::client;
namespace l = data::mvk_line;

constexpr int kExisting = 100;  // clients 1000.00, 1001.00, ... 1099.00
constexpr int kAdds = 120;      // 1000.50, 1001.50, ... between them
constexpr int kChanges = 60;    // clients 1040.00 .. 1099.00
constexpr int kStations = 6;

std::string number_text(std::int64_t n) {
  std::string whole = std::to_string(n / 100), frac = std::to_string(n % 100);
  if (frac.size() < 2) frac = "0" + frac;
  return whole + "." + frac;
}

class ClientStations : public ::testing::Test, public MvkClientOffice {
 protected:
  void SetUp() override {
    std::vector<Record> clients;
    for (int i = 0; i < kExisting; ++i)
      clients.push_back(client(100000 + 100 * i, "CLIENT " + std::to_string(1000 + i), "GENERAL"));
    data::build::write_clients(data(), clients);
    write_file(inst.file("zestation.dta"), "network_type=1\n");
    // The state the menu hands to its programs, for zemvk started directly;
    // its way back to the menu ends the run.
    auto menu = inst.run("zelt3", "0{ENTER}Y{ENTER}");
    ASSERT_EQ(menu.status, 0) << menu.err;
    handed = inst.state();
    ASSERT_EQ(handed.network_type, "1");
    handed.selection = 1;
    ASSERT_EQ(::symlink((bin_dir() + "/zemvk").c_str(), (programs.path() + "/zemvk").c_str()), 0);
    write_script(programs.path() + "/zesub", "#!/bin/sh\nexit 0\n");
  }

  // The lines: adds and changes, interleaved.  Action "Q" adds a missing
  // client and changes an existing one without a code, so a station lists
  // an error only when something went wrong.
  std::vector<Record> make_lines() {
    std::vector<Record> lines;
    for (int i = 0; i < std::max(kAdds, kChanges); ++i) {
      if (i < kAdds) {
        const std::int64_t n = 100000 + 100 * (i % kExisting) + 50 + i / kExisting;
        // Names spread over the name chain: "ADDED ..." before the others,
        // "ZADDED ..." after them, "CLIENT 10nnA" between them.
        const std::string name = i % 3 == 0   ? "ADDED " + std::to_string(n)
                                 : i % 3 == 1 ? "ZADDED " + std::to_string(n)
                                              : "CLIENT " + std::to_string(n / 100) + "A";
        added[n] = name;
        lines.push_back(line("Q", number_text(n), name));
      }
      if (i < kChanges) {
        const std::int64_t n = 100000 + 100 * (kExisting - kChanges + i);
        Record r = line("Q", number_text(n), i % 2 ? "RENAMED " + std::to_string(n) : "CLIENT " + std::to_string(n / 100));
        r.set_text(l::kAddress2, "NEW ADDRESS " + std::to_string(n));
        changed[n] = r.text(l::kName);
        lines.push_back(r);
      }
    }
    return lines;
  }

  RunResult station(int n, const std::string& keys = "1OK{ENTER}{SNAP}OK{ENTER}{ESC}") const {
    RunOptions o;
    o.cwd = inst.dir();
    o.env = inst.env;
    o.env["ZELT_STATION"] = std::to_string(n);
    o.env["ZELT_STATE"] = inst.file("state" + std::to_string(n) + ".dta");
    o.env["ZELT_BIN"] = programs.path();
    SharedState st = handed;
    st.station_number = static_cast<std::int16_t>(n);
    write_file(o.env["ZELT_STATE"], st.serialize());
    o.screen_file = inst.file("screen" + std::to_string(n) + ".txt");
    // The merge; at its end escape leaves the verification report's menu
    // when this station listed lines.
    o.keys = keys;
    o.timeout_seconds = 120;
    return run_program("zemvk", o);
  }

  std::map<std::int64_t, std::string> added, changed;
  SharedState handed;
  TempDir programs;
};

TEST_F(ClientStations, EveryLineAppliedOnceAndTheChainsWhole) {
  const std::vector<Record> lines = make_lines();
  write_changes(lines);
  std::vector<std::future<RunResult>> runs;
  for (int s = 1; s <= kStations; ++s) runs.push_back(std::async(std::launch::async, [this, s] { return station(s); }));
  // One more station makes the transfer of all clients meanwhile.
  auto transfer = std::async(std::launch::async, [this] { return station(kStations + 1, "2OK{ENTER}{SNAP}OK{ENTER}"); });

  int applied = 0;
  for (int s = 1; s <= kStations; ++s) {
    SCOPED_TRACE(s);
    RunResult r = runs[s - 1].get();
    ASSERT_EQ(r.status, 0) << r.err;
    const Snapshot& done = r.nth("zemvk");
    ASSERT_TRUE(done.contains("TASK COMPLETE")) << done.dump();
    EXPECT_EQ(done.text_at(757, 5), "    0") << "no line listed with a code";
    applied += std::stoi(done.text_at(749, 5));
  }
  EXPECT_EQ(applied, static_cast<int>(lines.size())) << "each line applied by exactly one station";

  // The transfer saw the chain whole at one moment: every client it held
  // then, in ascending order.
  RunResult t = transfer.get();
  ASSERT_EQ(t.status, 0) << t.err;
  ASSERT_TRUE(t.nth("zemvk").contains("TASK COMPLETE")) << t.nth("zemvk").dump();
  const std::string sent = data_bytes("zelt_mvk.dta");
  ASSERT_EQ(sent.size() % 416, 0u);
  const std::size_t sent_lines = sent.size() / 416;
  EXPECT_GE(sent_lines, static_cast<std::size_t>(kExisting));
  EXPECT_LE(sent_lines, static_cast<std::size_t>(kExisting + kAdds));
  for (std::size_t i = 1; i < sent_lines; ++i)
    EXPECT_LT(std::stod(sent.substr((i - 1) * 416 + 1, 12)), std::stod(sent.substr(i * 416 + 1, 12))) << i;

  // Every add and every change in the client file, each number once.
  ASSERT_EQ(client_count(), kExisting + kAdds);
  std::map<std::int64_t, int> seen;
  for (std::int64_t r = 1; r <= client_count(); ++r) {
    const Record rec = client_record(r);
    const auto n = static_cast<std::int64_t>(rec.number(c::kNumber));
    ++seen[n];
    if (added.count(n)) {
      EXPECT_EQ(rec.text(c::kName), added[n]) << n;
    }
    if (changed.count(n)) {
      EXPECT_EQ(rec.text(c::kName), changed[n]) << n;
      EXPECT_EQ(rec.text(c::kAddress2), "NEW ADDRESS " + std::to_string(n)) << n;
    }
  }
  for (const auto& [n, count] : seen) EXPECT_EQ(count, 1) << "client " << n;
  for (const auto& a : added) EXPECT_TRUE(seen.count(a.first)) << "client " << a.first << " not added";
  EXPECT_EQ(check(), "");
}

}  // namespace
}  // namespace zelt::test
