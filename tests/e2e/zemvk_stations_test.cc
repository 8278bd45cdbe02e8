// Several work stations merging into one data directory at once.
//
// Every station runs its own headless zemvk with its own station number and
// shared state.  The exchange files have fixed names in the data path, so
// each station gets a data path of its own whose billing files are links to
// the office's one data directory, and whose exchange files are its own;
// two stations share one such folder and so merge the same files.  The lock
// file lies in the program directory, which all share.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/zemvk_fixture.h"

namespace zelt::test {
namespace {

namespace fs = std::filesystem;

class Stations {
 public:
  // `folders`[k] is the exchange folder of station k + 1 (stations sharing
  // a number share the folder).
  Stations(MvkOffice& office, std::vector<int> folders, const std::string& network_type)
      : office_(office), folders_(std::move(folders)) {
    RunResult r = office_.inst.run("zelt3", "0{ENTER}Y{ENTER}");  // the state as the menu fills it
    EXPECT_EQ(r.status, 0) << r.err;
    base_ = office_.inst.state();
    base_.network_type = network_type;
    for (int f : std::set<int>(folders_.begin(), folders_.end())) make_folder(f);
  }

  std::string folder(int f) const { return office_.inst.dir() + "/" + folder_name(f); }
  int stations() const { return static_cast<int>(folders_.size()); }

  // Station s (from 1) with `keys`; runs every station at once and waits
  // for all of them.
  std::vector<RunResult> run_all(const std::string& keys, int selection) {
    std::vector<RunResult> results(folders_.size());
    std::vector<std::thread> threads;
    for (int s = 1; s <= stations(); ++s) {
      SharedState st = base_;
      st.station_number = static_cast<std::int16_t>(s);
      st.selection = static_cast<std::int16_t>(selection);
      st.data_path = folder_name(folders_[s - 1]) + "/";
      const std::string state = office_.inst.file("station" + std::to_string(s) + ".state");
      st.save(state);
      RunOptions o;
      o.cwd = office_.inst.dir();
      o.keys = keys;
      o.env = office_.inst.env;
      o.env["ZELT_STATE"] = state;
      o.env["ZELT_STATION"] = std::to_string(s);
      o.screen_file = office_.inst.file("screen" + std::to_string(s) + ".txt");
      threads.emplace_back([&results, s, o] { results[s - 1] = run_program("zemvk", o); });
    }
    for (auto& t : threads) t.join();
    return results;
  }

 private:
  static std::string folder_name(int f) { return "station" + std::to_string(f); }

  // A data path whose files are links to the office's data directory, the
  // exchange files left out.
  void make_folder(int f) const {
    const std::string dir = folder(f);
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(office_.data())) {
      const std::string name = e.path().filename().string();
      if (name.size() > 4 && name.substr(name.size() - 4) == ".mvk") continue;
      fs::create_symlink(e.path(), dir + "/" + name);
    }
  }

  MvkOffice& office_;
  std::vector<int> folders_;
  SharedState base_;
};

// Transaction i of exchange folder f: unique hours (f * 100 + i) and a
// description naming both, so that every fee can be told from the others.
data::TimeEntry transaction(int f, int i) {
  const double clients[] = {MvkOffice::kPlain, MvkOffice::kLevelRates, MvkOffice::kTable, MvkOffice::kNonBillable};
  data::TimeEntry e = MvkOffice::entry(clients[(f + i) % 4], 1 + i % 3, 1, f * 100 + i);
  e.description = {"FOLDER " + std::to_string(f) + " ITEM " + std::to_string(i)};
  if (i % 3 == 0) e.description.push_back("SECOND LINE " + std::to_string(i));
  return e;
}

constexpr int kPerFolder = 25;

void write_transactions(const Stations& st, int f) {
  data::TimeExchange x(st.folder(f) + "/");
  for (int i = 1; i <= kPerFolder; ++i) data::append_time_entry(x, transaction(f, i));
}

// The installation checker on the office.
RunResult check(const MvkOffice& office) {
  RunOptions o;
  o.cwd = office.inst.dir();
  o.args = {"--check", office.inst.dir()};
  return run_program("zedump", o);
}

// Every transaction of the folders became exactly one fee with its lines,
// and the counters are those of the files.
void expect_one_fee_each(const MvkOffice& office, const std::set<int>& folders) {
  std::map<int, int> seen;  // hours -> fees
  const data::ClientCounters c = office.counters();
  ASSERT_EQ(c.fees * data::fee::kRecordLength, static_cast<std::int64_t>(office.data_bytes("znfee.dta").size()));
  ASSERT_EQ(c.fee_descriptions * data::fee_description::kRecordLength,
            static_cast<std::int64_t>(office.data_bytes("znfdesc1.dta").size()));
  for (std::int64_t n = 1; n <= c.fees; ++n) {
    const Record f = office.fee(n);
    const int hours = static_cast<int>(f.number(data::fee::kHours));
    ++seen[hours];
    const data::TimeEntry want = transaction(hours / 100, hours % 100);
    std::vector<std::string> lines = office.fee_lines(n);
    for (auto& l : lines) l = l.substr(0, l.find_last_not_of(' ') + 1);
    EXPECT_EQ(lines, want.description) << "fee " << n;
    EXPECT_EQ(f.number(data::fee::kClientNumber), want.client_number) << "fee " << n;
  }
  for (int f : folders)
    for (int i = 1; i <= kPerFolder; ++i) EXPECT_EQ(seen[f * 100 + i], 1) << "folder " << f << " item " << i;
  EXPECT_EQ(c.fees, static_cast<std::int64_t>(folders.size()) * kPerFolder);
}

TEST(SeveralStations, NetworkTypeOneMergesEveryTransactionOnce) {
  MvkOffice office;
  // Six stations; stations 1 and 2 merge the same files.
  Stations st(office, {1, 1, 3, 4, 5, 6}, "1");
  const std::set<int> folders = {1, 3, 4, 5, 6};
  for (int f : folders) write_transactions(st, f);
  const auto results = st.run_all("OK{ENTER}OK{ENTER}0{ENTER}Y{ENTER}", 2);
  for (int s = 1; s <= st.stations(); ++s) EXPECT_EQ(results[s - 1].status, 0) << "station " << s << results[s - 1].err;

  expect_one_fee_each(office, folders);
  // The added-fee lists of the stations hold every fee once.
  std::int64_t listed = 0;
  for (int s = 1; s <= st.stations(); ++s) {
    const std::string list =
        read_file(st.folder(s <= 2 ? 1 : s) + "/znfver" + std::string(s < 10 ? "0" : "") + std::to_string(s) + ".dta");
    if (!list.empty()) listed += std::stoll(list.substr(0, 7));
  }
  EXPECT_EQ(listed, office.counters().fees);
  for (int f : folders) EXPECT_FALSE(file_exists(st.folder(f) + "/znfee.mvk")) << f;
  const RunResult c = check(office);
  EXPECT_EQ(c.status, 0) << c.out << c.err;
}

// Holds the system lock of the office the way a station does, from the
// test itself.
class HeldLock {
 public:
  explicit HeldLock(const std::string& dir) : fd_(::open((dir + "/ZELOCK.DTA").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    EXPECT_EQ(::fcntl(fd_, F_OFD_SETLKW, &fl), 0);
  }
  ~HeldLock() { ::close(fd_); }

 private:
  int fd_;
};

// With network type 1 a station waits for the lock another holds before it
// appends; with network type empty it takes none, so nothing keeps the
// appends of two stations apart: both read the same fee count, write their
// fees at the same record and link it into two chains, and two stations
// merging the same files both add a transaction that neither had marked
// yet.  The office must set network type 1 on every station that shares a
// data directory.
TEST(SeveralStations, OnlyNetworkTypeOneWaitsForTheLock) {
  for (const std::string type : {"1", ""}) {
    SCOPED_TRACE("network type '" + type + "'");
    MvkOffice office;
    Stations st(office, {1}, type);
    write_transactions(st, 1);
    std::optional<HeldLock> held(std::in_place, office.inst.dir());
    std::vector<RunResult> results;
    std::thread run([&] { results = st.run_all("OK{ENTER}OK{ENTER}0{ENTER}Y{ENTER}", 2); });
    if (type == "1") {
      // Long enough for a merge of 25 transactions many times over: no fee
      // may appear while the lock is held.
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      EXPECT_EQ(office.counters().fees, 0) << "waits for the lock";
      held.reset();
      run.join();
    } else {
      // The station ends while the lock is still held.
      run.join();
      held.reset();
    }
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].status, 0) << results[0].err;
    EXPECT_EQ(office.counters().fees, kPerFolder);
  }
}

}  // namespace
}  // namespace zelt::test
