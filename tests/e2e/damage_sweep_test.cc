// The seeded damage sweep: every data and configuration file of a demo
// office damaged in each of the ways an office meets (cut to 0 bytes, to 1
// byte, inside its last record; a counter overwritten with a huge, a
// negative or a non-numeric value; a pointer overwritten; the file missing,
// read-only or a folder), and jobs of every program run headless on it.
// Each run must end by itself (no signal, no time-out), may show the error
// screen only with a documented error number and place, and must leave
// nothing that the installation check finds beyond what it found before the
// run.  One test per kind of damage, so that CTest runs them side by side;
// the jobs of each damaged file are a seeded choice that turns through all
// of them (ZELT_SWEEP_ALL=1 runs every job on every damaged file).
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/transactions.h"
#include "foundation/error_table.h"
#include "foundation/mbf.h"
#include "foundation/record.h"
#include "platform/menu/places.h"
#include "platform/zeverwrt/places.h"
#include "programs/integration/places.h"
#include "programs/maintenance/places.h"
#include "programs/printers/places.h"
#include "tests/support/e2e.h"

namespace zelt::test {
namespace {

namespace fs = std::filesystem;

enum class Damage { Empty, OneByte, CutRecord, HugeCount, NegativeCount, TextCount, Pointer, Missing, ReadOnly, Folder };

const char* damage_name(Damage d) {
  switch (d) {
    case Damage::Empty: return "cut to 0 bytes";
    case Damage::OneByte: return "cut to 1 byte";
    case Damage::CutRecord: return "cut inside its last record";
    case Damage::HugeCount: return "huge counter";
    case Damage::NegativeCount: return "negative counter";
    case Damage::TextCount: return "non-numeric counter";
    case Damage::Pointer: return "pointer overwritten";
    case Damage::Missing: return "missing";
    case Damage::ReadOnly: return "read-only";
    case Damage::Folder: return "a folder";
  }
  return "?";
}

struct Job {
  const char* name;
  const char* program;  // zelt3 (through the menu) or the program itself
  const char* keys;
};

// Each script does the job's usual work on the healthy office and leaves the
// menu; on a damaged one it may run out early (exit status 3).
const Job kJobs[] = {
    {"menu", "zelt3", "0{ENTER}Y{ENTER}"},
    {"zeedetc timekeepers", "zelt3",
     "1{ENTER}13{ENTER}2{ENTER}SWEEP KEEPER{ENTER}SK{ENTER}{ESC}Y{ENTER}{ESC}{ENTER}{ESC}0{ENTER}Y{ENTER}"},
    {"zeedetc codes", "zelt3", "2{ENTER}50{ENTER}SWP{ENTER}{ESC}Y{ENTER}{ESC}{ENTER}{ESC}0{ENTER}Y{ENTER}"},
    {"zeedetc categories", "zelt3", "3{ENTER}40{ENTER}SWEEP CATEGORY{ENTER}Y{ENTER}{ESC}{ENTER}{ESC}0{ENTER}Y{ENTER}"},
    {"zeedetc recap", "zelt3", "4{ENTER}{ESC}0{ENTER}Y{ENTER}"},
    {"zeedetc clearing", "zelt3", "5{ENTER}N{ENTER}Y{ENTER}OK{ENTER}0{ENTER}Y{ENTER}"},
    {"zeedetc beginning month", "zelt3", "6{ENTER}4{ENTER}Y{ENTER}OK{ENTER}0{ENTER}Y{ENTER}"},
    {"zeedetc levels", "zelt3", "7{ENTER}{BS}{ESC}0{ENTER}Y{ENTER}"},
    {"zemvk client merge", "zelt3", "8{ENTER}1OK{ENTER}OK{ENTER}2OK{ENTER}R0{ENTER}Y{ENTER}"},
    {"zemvk time merge", "zelt3", "9{ENTER}OK{ENTER}OK{ENTER}{ENTER}N{ENTER}OK{ENTER}0{ENTER}Y{ENTER}"},
    {"zeselect", "zelt3", "10{ENTER}3{ENTER}1{ENTER}Y{ENTER}0{ENTER}Y{ENTER}"},
    {"zeverwrt", "zeverwrt", "{ENTER}Y{ENTER}OK{ENTER}0{ENTER}Y{ENTER}"},
};
constexpr int kJobsPerFile = 4;

struct FileEntry {
  std::string rel;  // path from the program directory
  int length = 0;   // record length; 0 for a text file
};

// The documented places of every program the sweep runs.
bool documented_place(int place) {
  const PlaceTable tables[] = {places::foundation, places::zeedetc, places::zemvk,
                               places::zeselect,   places::zesub,   places::zeverwrt};
  for (const PlaceTable& t : tables)
    for (const Place& p : t.places)
      if (p.number == place) return true;
  return false;
}

// The fault lines of zedump --check, each cut to its location (file, record
// and field), which a job may not add to.
std::set<std::string> faults(const std::string& dir, std::string* all = nullptr) {
  RunOptions o;
  o.cwd = dir;
  o.args = {"--check", dir};
  o.timeout_seconds = 60;
  RunResult r = run_program("zedump", o);
  if (all) *all = r.out + r.err;
  std::set<std::string> out;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("zedump:", 0) == 0) continue;
    const std::size_t colon = line.find(':');
    out.insert(line.substr(0, colon));
  }
  if (r.status != 0 && r.status != 1) out.insert("zedump ended with status " + std::to_string(r.status) + ": " + r.err);
  return out;
}

// One demo office, made once per test process, which every run copies.
class Office {
 public:
  static Office& get() {
    static Office o;
    return o;
  }
  const std::string& dir() const { return dir_; }
  const std::vector<FileEntry>& files() const { return files_; }
  bool ready() const { return ready_; }

  std::map<std::string, std::string> env(const std::string& dir) const {
    return {{"ZELT_STATE", dir + "/zestate.dta"}, {"ZELT_TODAY", "033125"}, {"ZELT_STATION", "1"},
            {"ZELT_LPT1", dir + "/printer.out"},  {"ZELT_LPT2", dir + "/printer.out"},
            {"ZELT_LPT3", dir + "/printer.out"}};
  }

 private:
  Office() {
    dir_ = tmp_.path() + "/office";
    if (!have_program("zesetup") || !have_program("zedump")) return;
    RunOptions o;
    o.cwd = tmp_.path();
    o.args = {"--demo", dir_};
    if (run_program("zesetup", o).status != 0) return;
    if (have_program("zemorvik")) {
      o.args = {"demo", dir_};
      run_program("zemorvik", o);
    }
    // The state a run of the menu leaves, for the programs started alone.
    o.cwd = dir_;
    o.args = {};
    o.env = env(dir_);
    o.keys = "0{ENTER}Y{ENTER}";
    run_program("zelt3", o);
    // The list zeverwrt shows: the first two fees.
    Record head(data::added_fee::kRecordLength);
    head.set_number(data::added_fee::kCount, 2);
    std::string list = head.bytes();
    for (int fee = 1; fee <= 2; ++fee) {
      Record e(data::added_fee::kRecordLength);
      e.set_text(data::added_fee::kMark, "A");
      e.set_number(data::added_fee::kFeeCount, fee);
      e.set_number(data::added_fee::kFee, fee);
      list += e.bytes();
    }
    write_file(dir_ + "/data/znfver01.dta", list);

    // The files and their record lengths as zedump lists them.
    o.args = {dir_};
    o.keys = "";
    const RunResult listing = run_program("zedump", o);
    static const std::regex row(R"(^(\S+)\s+(\d+) records of (\d+) bytes$)");
    std::istringstream in(listing.out);
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      if (!std::regex_match(line, m, row)) continue;
      const std::string name = m[1];
      for (const char* folder : {"", "data/", "archive/"})
        if (file_exists(dir_ + "/" + folder + name)) files_.push_back({folder + name, std::stoi(m[3])});
    }
    files_.push_back({"data/znfver01.dta", data::added_fee::kRecordLength});
    files_.push_back({"zecustom.dta", 0});
    if (file_exists(dir_ + "/zestation.dta")) files_.push_back({"zestation.dta", 0});
    ready_ = faults(dir_).empty();
  }

  TempDir tmp_;
  std::string dir_;
  std::vector<FileEntry> files_;
  bool ready_ = false;
};

// Writes `text` right-aligned in `width` characters at byte `at`.
void put_counter(std::string& bytes, std::size_t at, std::size_t width, const std::string& text) {
  if (at + width > bytes.size()) return;
  std::string t = text.size() >= width ? text.substr(0, width) : std::string(width - text.size(), ' ') + text;
  bytes.replace(at, width, t);
}

// Damages `f` in the office copy at `dir`; rng picks the record and the
// counter or pointer.
void damage(const std::string& dir, const FileEntry& f, Damage d, std::mt19937& rng) {
  const std::string path = dir + "/" + f.rel;
  std::string bytes = read_file(path);
  const std::size_t length = f.length > 0 ? static_cast<std::size_t>(f.length) : 16;
  const std::size_t records = bytes.size() / length;
  auto pick = [&](std::size_t lo, std::size_t hi) {
    return hi <= lo ? lo : std::uniform_int_distribution<std::size_t>(lo, hi)(rng);
  };
  // The counters: record 4 of the system log, the header of the others.
  auto counter_at = [&]() -> std::pair<std::size_t, std::size_t> {
    if (f.rel == "data/znlog.dta") return {3 * 70 + 8 * pick(0, 5), 8};
    if (f.length == 6) return {0, 6};
    return {0, std::min<std::size_t>(8, length)};
  };
  switch (d) {
    case Damage::Empty: bytes.clear(); break;
    case Damage::OneByte: bytes.resize(std::min<std::size_t>(1, bytes.size())); break;
    case Damage::CutRecord:
      // 1 to L - 1 bytes short: the last record is there only in part.
      if (bytes.size() >= 2) bytes.resize(bytes.size() - pick(1, std::min(length, bytes.size()) - 1));
      break;
    case Damage::HugeCount: {
      auto [at, w] = counter_at();
      put_counter(bytes, at, w, std::string(w, '9'));
      break;
    }
    case Damage::NegativeCount: {
      auto [at, w] = counter_at();
      put_counter(bytes, at, w, "-" + std::to_string(pick(1, 40000)));
      break;
    }
    case Damage::TextCount: {
      auto [at, w] = counter_at();
      put_counter(bytes, at, w, std::string("ABCDEFGH").substr(0, w));
      break;
    }
    case Damage::Pointer:
      if (records >= 1 && length >= 8) {
        const std::size_t r = pick(records > 1 ? 1 : 0, records - 1);
        const std::size_t at = r * length + pick(0, (length - 8) / 8) * 8;
        const double v = pick(0, 1) == 0 ? 1.0e9 : static_cast<double>(records + pick(1, 5));
        const auto mbf = mbf::encode_double(v);
        bytes.replace(at, 8, std::string(mbf.begin(), mbf.end()));
      }
      break;
    case Damage::Missing: fs::remove_all(path); return;
    case Damage::ReadOnly: ::chmod(path.c_str(), 0444); return;
    case Damage::Folder:
      fs::remove_all(path);
      fs::create_directory(path);
      return;
  }
  write_file(path, bytes);
}

struct Tally {
  std::map<std::string, int> runs;  // per job
  int total = 0;
};

void sweep(Damage d) {
  Office& office = Office::get();
  if (!office.ready()) GTEST_SKIP() << "the demo office could not be made clean (zesetup, zemorvik, zedump)";
  const bool all = std::getenv("ZELT_SWEEP_ALL") != nullptr;
  std::mt19937 rng(1700u + static_cast<unsigned>(d));
  Tally tally;
  std::size_t turn = static_cast<std::size_t>(d);
  static const std::regex error_line(R"(ERROR # (\d+)  encountered in LINE # (\d+) )");

  for (const FileEntry& f : office.files()) {
    std::vector<const Job*> jobs;
    const std::size_t n = sizeof kJobs / sizeof kJobs[0];
    for (std::size_t k = 0; k < (all ? n : kJobsPerFile); ++k) jobs.push_back(&kJobs[(turn + k) % n]);
    turn += kJobsPerFile;
    for (const Job* job : jobs) {
      TempDir tmp;
      const std::string dir = tmp.path() + "/office";
      fs::copy(office.dir(), dir, fs::copy_options::recursive);
      damage(dir, f, d, rng);
      const std::set<std::string> before = faults(dir);

      RunOptions o;
      o.cwd = dir;
      o.env = office.env(dir);
      o.keys = job->keys;
      o.timeout_seconds = 30;
      const RunResult r = run_program(job->program, o);
      ++tally.runs[job->name];
      ++tally.total;

      const std::string what = f.rel + " " + damage_name(d) + ", " + job->name;
      EXPECT_NE(r.status, -1) << what << ": killed (a signal or a hang)\n" << r.err;
      for (const Snapshot& s : r.snaps)
        for (const std::string& row : s.rows) {
          std::smatch m;
          if (!std::regex_search(row, m, error_line)) continue;
          const int number = std::stoi(m[1]);
          const int place = std::stoi(m[2]);
          EXPECT_NE(find_error(number), nullptr) << what << ": undocumented error " << number;
          EXPECT_TRUE(documented_place(place)) << what << ": undocumented place " << place;
        }
      std::string report;
      const std::set<std::string> after = faults(dir, &report);
      std::vector<std::string> added;
      std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
      EXPECT_TRUE(added.empty()) << what << ": the run added faults:\n" << report;
    }
  }
  std::string counts;
  for (const auto& [job, runs] : tally.runs) counts += "  " + job + ": " + std::to_string(runs) + "\n";
  std::cout << "damage sweep, " << damage_name(d) << ": " << tally.total << " runs on " << office.files().size()
            << " files\n"
            << counts;
}

TEST(DamageSweep, CutToZeroBytes) { sweep(Damage::Empty); }
TEST(DamageSweep, CutToOneByte) { sweep(Damage::OneByte); }
TEST(DamageSweep, CutInsideTheLastRecord) { sweep(Damage::CutRecord); }
TEST(DamageSweep, HugeCounter) { sweep(Damage::HugeCount); }
TEST(DamageSweep, NegativeCounter) { sweep(Damage::NegativeCount); }
TEST(DamageSweep, NonNumericCounter) { sweep(Damage::TextCount); }
TEST(DamageSweep, PointerOverwritten) { sweep(Damage::Pointer); }
TEST(DamageSweep, FileMissing) { sweep(Damage::Missing); }
TEST(DamageSweep, FileReadOnly) { sweep(Damage::ReadOnly); }
TEST(DamageSweep, FileIsAFolder) { sweep(Damage::Folder); }

}  // namespace
}  // namespace zelt::test
