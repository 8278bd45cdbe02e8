// Change of the beginning reporting month (menu choice 6) end to end: the
// block moves of every productivity record in both cases, the note of the
// months dropped, the customization file and the shared state, refused
// answers and the lock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/zeedetc_fixture.h"

namespace zelt::test {
namespace {

constexpr int kProd = 720;
constexpr int kBlock = 60;
constexpr int kTimekeepers = 4;
constexpr int kCategories = 6;

// Block b (1-12) of record r, recognisable by its bytes.
std::string block(int r, int b) { return std::string(kBlock, static_cast<char>(0x20 + 12 * r + b)); }
std::string empty_blocks(int k) { return std::string(static_cast<std::size_t>(kBlock) * k, '\0'); }
std::string blocks(int r, int from, int to) {
  std::string s;
  for (int b = from; b <= to; ++b) s += block(r, b);
  return s;
}

// Line 2, item 4 of the customization text replaced by `month`.
std::string with_month(const std::string& custom, const std::string& month) {
  const std::size_t line2 = custom.find("\r\n") + 2;
  std::size_t at = line2;
  for (int i = 0; i < 3; ++i) at = custom.find(',', at) + 1;
  const std::size_t end = custom.find(',', at);
  return custom.substr(0, at) + month + custom.substr(end);
}

// An office whose productivity blocks can be told apart.
struct MonthOffice {
  // Beginning month b, current month c of year y.
  void prepare(int b, int c, int y) {
    office.set_begin_month(b);
    office.set_current_month(c, y);
    for (int r = 1; r <= kTimekeepers; ++r) office.write_record("znemplpr.dta", kProd, r, blocks(r, 1, 12));
    for (int r = 1; r <= kCategories; ++r) office.write_record("zncatpr.dta", kProd, r, blocks(100 + r, 1, 12));
    custom_before = read_file(office.inst.file("zecustom.dta"));
    tk_before = office.data_bytes("znemplpr.dta");
    cat_before = office.data_bytes("zncatpr.dta");
  }
  void expect_unchanged() const {
    EXPECT_TRUE(SameBytes(read_file(office.inst.file("zecustom.dta")), custom_before));
    EXPECT_TRUE(SameBytes(office.data_bytes("znemplpr.dta"), tk_before));
    EXPECT_TRUE(SameBytes(office.data_bytes("zncatpr.dta"), cat_before));
  }
  EdetcOffice office;
  std::string custom_before, tk_before, cat_before;
};


// A work station whose keys are typed while it runs: zelt3 on a pipe, with
// its own shared state, snapshot file and station number.
class LiveStation {
 public:
  LiveStation(const Installation& inst, const std::string& station) : screen_(inst.file("screen" + station + ".txt")) {
    write_file(screen_, "");
    std::map<std::string, std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string kv = *e;
      const auto eq = kv.find('=');
      if (eq != std::string::npos) env[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const auto& [k, v] : inst.env) env[k] = v;
    env["ZELT_BIN"] = bin_dir();
    env["ZELT_SCREEN"] = screen_;
    env["ZELT_STATE"] = inst.file("zestate" + station + ".dta");
    env["ZELT_STATION"] = station;
    std::vector<std::string> env_text;
    for (const auto& [k, v] : env) env_text.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& t : env_text) envp.push_back(t.data());
    envp.push_back(nullptr);
    const std::string exe = bin_dir() + "/zelt3";
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::alarm(60);
      if (::chdir(inst.dir().c_str()) != 0) ::_exit(126);
      ::dup2(fds[0], 0);
      ::close(fds[0]);
      ::close(fds[1]);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      char* argv[] = {const_cast<char*>("zelt3"), nullptr};
      ::execve(exe.c_str(), argv, envp.data());
      ::_exit(127);
    }
    ::close(fds[0]);
    keys_ = fds[1];
  }
  ~LiveStation() {
    if (keys_ >= 0) ::close(keys_);
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  void type(const std::string& keys) const {
    EXPECT_EQ(::write(keys_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // Waits (up to 20 s) until the snapshot file holds `text`.
  bool shows(const std::string& text) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (read_file(screen_).find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  bool running() const { return ::waitpid(pid_, nullptr, WNOHANG) == 0; }
  // Types the last keys, ends the key script and gives the exit status.
  int finish(const std::string& keys) {
    type(keys);
    ::close(keys_);
    keys_ = -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ended_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::vector<Snapshot> snapshots() const { return read_snapshots(screen_); }

 private:
  std::string screen_;
  pid_t pid_ = -1;
  int keys_ = -1;
  bool ended_ = false;
};

// True when another process can take the system lock of the installation
// within `seconds`.
bool lock_is_free(const Installation& inst, int seconds) {
  const std::string path = inst.file("ZELOCK.DTA");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    const bool taken = ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
    ::close(fd);  // lets it go again
    if (taken) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

class BeginMonth : public ::testing::Test, public MonthOffice {};

TEST_F(BeginMonth, ShiftsEveryRecordAndShowsTheNote) {
  struct Case {
    const char* name;
    int b, c, y, n;
    std::string note;  // the row at 1800 after "NOTE: ", trimmed
    bool case_a;
    int shift;
  };
  const Case cases[] = {
      {"January to July, current 03/25", 1, 3, 25, 7, "", true, 6},
      {"July to January, current 03/25", 7, 3, 25, 1,
       "Productivity information for 07/24 thru 12/24 will not be retained.", false, 6},
      {"May to June, current 06/25", 5, 6, 25, 6, "Productivity information for 05/25 will not be retained.",
       false, 1},
      {"current month equal to the beginning month", 4, 4, 25, 2, "", true, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MonthOffice t;
    t.prepare(c.b, c.c, c.y);
    auto r = t.office.job(6, std::to_string(c.n) + "{ENTER}{SNAP}Y{ENTER}{SNAP}OK{ENTER}");
    ASSERT_EQ(r.status, 0) << r.err;
    auto shots = EdetcOffice::screens(r);
    ASSERT_GE(shots.size(), 2u);
    const Snapshot& ask = shots[0];
    EXPECT_EQ(ask.text_at(1000, 10), "OK? (Y/N):");
    if (c.note.empty()) {
      EXPECT_EQ(ask.trimmed_at(1800, 78), "");
    } else {
      EXPECT_EQ(ask.text_at(1800, 6), "NOTE: ");
      EXPECT_EQ(ask.fg_at(1800), 15 + 16) << "NOTE: blinks in the highlight colour";
      EXPECT_EQ(ask.fg_at(1806), 7);
      EXPECT_EQ(ask.trimmed_at(1806, 72), c.note);
    }
    const Snapshot& done = shots[1];
    EXPECT_EQ(done.text_at(1200, 25), "ADJUSTING TIMEKEEPER #: 4");
    EXPECT_EQ(done.text_at(1400, 23), "ADJUSTING CATEGORY #: 6");
    EXPECT_EQ(done.text_at(1600, 41), "TASK COMPLETE - ENTER 'OK' TO CONTINUE...");

    auto shifted = [&](int rec) {
      return c.case_a ? empty_blocks(12 - c.shift) + blocks(rec, 1, c.shift)
                      : blocks(rec, c.shift + 1, 12) + empty_blocks(c.shift);
    };
    for (int rec = 1; rec <= kTimekeepers; ++rec)
      EXPECT_TRUE(SameBytes(t.office.record("znemplpr.dta", kProd, rec), shifted(rec))) << "timekeeper " << rec;
    for (int rec = 1; rec <= kCategories; ++rec)
      EXPECT_TRUE(SameBytes(t.office.record("zncatpr.dta", kProd, rec), shifted(100 + rec))) << "category " << rec;
    EXPECT_EQ(t.office.data_bytes("znemplpr.dta").size(), t.tk_before.size());

    const std::string month = (c.n < 10 ? "0" : "") + std::to_string(c.n);
    EXPECT_TRUE(SameBytes(read_file(t.office.inst.file("zecustom.dta")), with_month(t.custom_before, month)));
    EXPECT_EQ(t.office.inst.state().begin_month, c.n) << "the menu gets the new month";
  }
}

TEST_F(BeginMonth, ScreenSameMonthAndNoCurrentMonth) {
  prepare(7, 0, 0);
  auto r = office.job(6, "{SNAP}7{ENTER}{SNAP}13{ENTER}{SNAP}{ESC}");
  ASSERT_EQ(r.status, 0) << r.err;
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 3u);
  const Snapshot& s = shots[0];
  EXPECT_TRUE(s.row(1).find("< CHANGE BEGINNING REPORTING MONTH >") != std::string::npos) << s.dump();
  EXPECT_EQ(s.text_at(410, 58), "PLEASE BACK UP YOUR DATA BEFORE CONTINUING WITH THE CHANGE");
  EXPECT_EQ(s.trimmed_at(600, 78), "CURRENT BEGINNING REPORTING MONTH: July") << "no current month shown";
  EXPECT_EQ(s.text_at(800, 38), "NEW BEGINNING REPORTING MONTH (1-12): ");
  EXPECT_EQ(s.cursor_row * 100 + s.cursor_col, 838);
  // The current beginning month is refused with its message and the bell.
  EXPECT_EQ(shots[1].text_at(842, 32), "SAME AS CURRENT BEGINNING MONTH ");
  EXPECT_EQ(shots[1].bells, 1);
  EXPECT_EQ(shots[1].cursor_row * 100 + shots[1].cursor_col, 838);
  // 13 is outside 1 to 12: the editor rings and edits again.
  EXPECT_GE(shots[2].bells, 1);
  EXPECT_EQ(shots[2].cursor_row * 100 + shots[2].cursor_col, 838);
  expect_unchanged();
}

TEST_F(BeginMonth, CurrentMonthShownAndNAtOkAsksAgain) {
  prepare(7, 3, 25);
  // January: the note; "N": asked again; March is after the current
  // month... of the adjusted year: case B with k = 8, then escape.
  auto r = office.job(6, "1{ENTER}N{ENTER}{SNAP}3{ENTER}{SNAP}{ESC}");
  ASSERT_EQ(r.status, 0) << r.err;
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 2u);
  EXPECT_EQ(shots[0].text_at(654, 20), "CURRENT MONTH: March");
  EXPECT_EQ(shots[0].cursor_row * 100 + shots[0].cursor_col, 838);
  EXPECT_EQ(shots[1].trimmed_at(1806, 72),
            "Productivity information for 07/24 thru 02/25 will not be retained.");
  EXPECT_EQ(shots[1].text_at(842, 5), "March");
  expect_unchanged();
}

TEST_F(BeginMonth, EscapeAtOkAndBackUpWriteNothing) {
  prepare(1, 3, 25);
  for (const std::string keys : {"{ESC}", "7{ENTER}{ESC}", "7{ENTER}{BS}{ESC}"}) {
    SCOPED_TRACE(keys);
    auto r = office.job(6, keys);
    ASSERT_EQ(r.status, 0) << r.err;
    expect_unchanged();
    EXPECT_EQ(office.inst.state().begin_month, 1);
  }
}

TEST_F(BeginMonth, TakesTheSystemLockOnANetwork) {
  prepare(1, 3, 25);
  auto r = office.job(6, "7{ENTER}Y{ENTER}OK{ENTER}");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(file_exists(office.inst.file("ZELOCK.DTA"))) << "no network: no lock file";

  office.station_settings("network_type=1\n");
  r = office.job(6, "1{ENTER}Y{ENTER}OK{ENTER}");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(file_exists(office.inst.file("ZELOCK.DTA")));
  EXPECT_EQ(office.inst.state().begin_month, 1);
}

TEST_F(BeginMonth, AShortProductivityFileIsAnErrorBeforeAnyShift) {
  prepare(1, 3, 25);
  write_file(office.data() + "zncatpr.dta", cat_before.substr(0, 2 * kProd));
  auto r = office.job(6, "7{ENTER}Y{ENTER}{SNAP}{ENTER}");
  ASSERT_EQ(r.status, 0) << r.err;
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 1u);
  EXPECT_TRUE(shots[0].contains("ERROR # 62  encountered in LINE # 4601 ")) << shots[0].dump();
  EXPECT_TRUE(SameBytes(office.data_bytes("znemplpr.dta"), tk_before));
  EXPECT_TRUE(SameBytes(read_file(office.inst.file("zecustom.dta")), custom_before));
}

}  // namespace
}  // namespace zelt::test

namespace zelt::test {
namespace {

// An error under the system lock abandons the job: the other stations can
// take the lock while the error screen waits for the operator.
TEST_F(BeginMonth, TheLockIsFreeWhileTheErrorScreenWaits) {
  prepare(1, 3, 25);
  office.station_settings("network_type=1\n");
  LiveStation station(office.inst, "1");
  station.type("6{ENTER}{SNAP}");
  ASSERT_TRUE(station.shows("NEW BEGINNING REPORTING MONTH"));
  write_file(office.inst.file("zecustom.dta"), "");  // damaged after the menu read it
  station.type("7{ENTER}Y{ENTER}{SNAP}");
  ASSERT_TRUE(station.shows("encountered in LINE #"));
  EXPECT_TRUE(lock_is_free(office.inst, 3)) << "the error screen holds the system lock";
  EXPECT_TRUE(station.running()) << "the error screen did not wait";
  EXPECT_EQ(station.finish("{ENTER}0{ENTER}Y{ENTER}"), 0);
}

}  // namespace
}  // namespace zelt::test

namespace zelt::test {
namespace {

// Two stations change the beginning month one after the other.  Station 2
// always shows and shifts from the month on file: its menu started before
// station 1 changed July to April, and it is at the question when station 1
// changes April to January.  The records end as after the same three
// changes made at one station.
TEST(BeginMonthStations, TheMonthOnFileIsShownAndShiftedFrom) {
  MonthOffice two, one;
  for (MonthOffice* o : {&two, &one}) {
    o->prepare(7, 3, 25);
    o->office.station_settings("network_type=1\n");
  }
  LiveStation station2(two.office.inst, "2");
  station2.type("{SNAP}");
  ASSERT_TRUE(station2.shows("=== zesub"));
  ASSERT_EQ(two.office.job(6, "4{ENTER}Y{ENTER}OK{ENTER}").status, 0);  // station 1: July to April

  station2.type("6{ENTER}{SNAP}");
  ASSERT_TRUE(station2.shows("=== zeedetc"));
  ASSERT_EQ(two.office.job(6, "1{ENTER}Y{ENTER}OK{ENTER}").status, 0);  // station 1: April to January
  station2.type("10{ENTER}Y{ENTER}{SNAP}");  // October, answered with the screen still at April
  const auto asked = [&] {
    std::vector<Snapshot> shots;
    for (const Snapshot& s : station2.snapshots())
      if (s.program == "zeedetc") shots.push_back(s);
    return shots;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (asked().size() < 2 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const std::vector<Snapshot> shots = asked();
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].trimmed_at(600, 50), "CURRENT BEGINNING REPORTING MONTH: April") << shots[0].dump();
  EXPECT_EQ(shots[1].trimmed_at(600, 50), "CURRENT BEGINNING REPORTING MONTH: January") << shots[1].dump();
  EXPECT_EQ(shots[1].cursor(), 838) << "asked again";
  EXPECT_EQ(station2.finish("10{ENTER}Y{ENTER}OK{ENTER}0{ENTER}Y{ENTER}"), 0);

  for (const std::string month : {"4", "1", "10"})
    ASSERT_EQ(one.office.job(6, month + "{ENTER}Y{ENTER}OK{ENTER}").status, 0);
  EXPECT_TRUE(SameBytes(two.office.data_bytes("znemplpr.dta"), one.office.data_bytes("znemplpr.dta")));
  EXPECT_TRUE(SameBytes(two.office.data_bytes("zncatpr.dta"), one.office.data_bytes("zncatpr.dta")));
  EXPECT_EQ(customization_item(two.office.inst.dir(), 5), "10") << "the beginning month on file";
  EXPECT_EQ(SharedState::parse(read_file(two.office.inst.file("zestate2.dta"))).begin_month, 10)
      << "station 2's state follows the file";
}

}  // namespace
}  // namespace zelt::test
