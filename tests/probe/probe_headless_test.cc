// The probe program run headless: the key script on a pipe, snapshots in
// ZELT_SCREEN, exit statuses.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct ProbeRun {
  int status = -1;
  std::vector<std::string> snaps;  // each snapshot's text
  std::string err;
};

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs the probe with `script` on a pipe (or in a file) as its standard input.
ProbeRun run_probe(const std::string& script, bool as_file = false) {
  char dir[] = "/tmp/zelt-probe-XXXXXX";
  EXPECT_NE(::mkdtemp(dir), nullptr);
  const std::string screen = std::string(dir) + "/screen.txt";
  const std::string err = std::string(dir) + "/err.txt";
  int in[2];
  EXPECT_EQ(::pipe(in), 0);
  const std::string keys = std::string(dir) + "/keys.txt";
  if (as_file) {
    std::ofstream(keys, std::ios::binary) << script;
  }
  pid_t pid = ::fork();
  if (pid == 0) {
    if (as_file) {
      int k = ::open(keys.c_str(), O_RDONLY);
      ::dup2(k, in[0]);
    }
    ::dup2(in[0], 0);
    ::close(in[0]);
    ::close(in[1]);
    int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(e, 2);
    ::setenv("ZELT_SCREEN", screen.c_str(), 1);
    ::execl(ZELT_PROBE, "zelt_probe", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(in[0]);
  if (!as_file) {
    EXPECT_EQ(::write(in[1], script.data(), script.size()), static_cast<ssize_t>(script.size()));
  }
  ::close(in[1]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ProbeRun r;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = slurp(err);
  const std::string all = slurp(screen);
  for (std::size_t at = all.find("=== "); at != std::string::npos;) {
    std::size_t next = all.find("\n=== ", at);
    r.snaps.push_back(all.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at));
    at = next == std::string::npos ? next : next + 1;
  }
  std::remove(screen.c_str());
  std::remove(err.c_str());
  std::remove(keys.c_str());
  ::rmdir(dir);
  return r;
}

// Line n (0 = the === header) of a snapshot.
std::string line(const std::string& snap, int n) {
  std::size_t at = 0;
  for (int i = 0; i < n; ++i) at = snap.find('\n', at) + 1;
  return snap.substr(at, snap.find('\n', at) - at);
}

TEST(Headless, SnapshotsOnSnapAndAtExitWithBells) {
  ProbeRun r = run_probe("{SNAP}a\nbb{SNAP}q");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.snaps.size(), 3u);
  EXPECT_EQ(line(r.snaps[0], 0), "=== probe bells=0 cursor=5,5");
  EXPECT_EQ(line(r.snaps[0], 1).substr(0, 3), "╔");
  EXPECT_NE(line(r.snaps[0], 1).find(" < PROBE > "), std::string::npos);
  EXPECT_EQ(line(r.snaps[1], 0), "=== probe bells=2 cursor=7,3");
  EXPECT_EQ(line(r.snaps[1], 6).substr(0, 10), "LAST=97   ");
  EXPECT_EQ(line(r.snaps[2], 0), "=== probe bells=0 cursor=7,3");
  // Colours: BLINK in 14 + 16 (U), RED in 12 (C), background 1 everywhere.
  EXPECT_EQ(line(r.snaps[0], 26 + 4).substr(0, 5), "UUUUU");
  EXPECT_EQ(line(r.snaps[0], 26 + 4).substr(10, 3), "CCC");
  EXPECT_EQ(line(r.snaps[0], 26 + 1 + 25 + 25), std::string(80, '1'));
  EXPECT_EQ(line(r.snaps[0], 26), "--- fg");
  EXPECT_EQ(line(r.snaps[0], 52), "--- bg");
}

TEST(Headless, ExhaustedInputSnapshotsAndExits3) {
  ProbeRun r = run_probe("x");
  EXPECT_EQ(r.status, 3);
  ASSERT_EQ(r.snaps.size(), 1u);
  EXPECT_EQ(line(r.snaps[0], 6).substr(0, 8), "LAST=120");
}

TEST(Headless, UnknownTokenIsRefusedWithItsOffset) {
  ProbeRun r = run_probe("ab{F9}q");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("{F9}"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("byte 2"), std::string::npos) << r.err;
  EXPECT_TRUE(r.snaps.empty());
}

TEST(Headless, UnknownTokenOffsetCountsFromTheStartOfTheChain) {
  // The probe takes "xe" and starts probe2, which meets the bad token: its
  // offset is counted in the whole script, on a pipe as in a file.
  for (bool as_file : {false, true}) {
    ProbeRun r = run_probe("xe\ny{F9}q", as_file);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("probe2: unknown key {F9} at byte 4 "), std::string::npos)
        << "file: " << as_file << " " << r.err;
  }
}

TEST(Headless, NextProgramGetsTheRestOfTheScript) {
  ProbeRun r = run_probe("xe{SNAP}y{SNAP}q");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.snaps.size(), 4u);
  EXPECT_EQ(line(r.snaps[0], 0).substr(0, 10), "=== probe ");  // the hand-over
  EXPECT_EQ(line(r.snaps[0], 6).substr(0, 8), "LAST=120");
  EXPECT_EQ(line(r.snaps[1], 0).substr(0, 11), "=== probe2 ");
  EXPECT_NE(line(r.snaps[1], 1).find("< PROBE 2 >"), std::string::npos);
  EXPECT_EQ(line(r.snaps[2], 6).substr(0, 8), "LAST=121");
  EXPECT_EQ(line(r.snaps[3], 0).substr(0, 11), "=== probe2 ");
}

TEST(Headless, LooksFindOnlyTheArmedKey) {
  // Without {AFTER} a look finds nothing and eats nothing.
  ProbeRun plain = run_probe("pq");
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(line(plain.snaps.back(), 8).substr(0, 16), "POLL=-1 -1 -1   ");
  // {AFTER 2}Z: the second look after the wait that read it finds Z.
  ProbeRun armed = run_probe("{AFTER 2}Zpq");
  ASSERT_EQ(armed.status, 0) << armed.err;
  EXPECT_EQ(line(armed.snaps.back(), 8).substr(0, 16), "POLL=-1 90 -1   ");
  // A wait before the fifth look takes Z as its key; x comes after it.
  ProbeRun early = run_probe("{AFTER 5}Zpxq");
  ASSERT_EQ(early.status, 0) << early.err;
  EXPECT_EQ(line(early.snaps.back(), 8).substr(0, 16), "POLL=-1 -1 -1   ");
  EXPECT_EQ(line(early.snaps.back(), 7).substr(0, 7), "90 120 ");
}

TEST(Headless, LookMeetsAfterInAFileAndOnAPipe) {
  // The looks come after the wait that took "p": they read ahead (pread on
  // a file, tee on a pipe) and find the {AFTER 2} that follows.
  for (bool as_file : {true, false}) {
    ProbeRun r = run_probe("p{AFTER 2}Zq", as_file);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(line(r.snaps.back(), 8).substr(0, 16), "POLL=-1 90 -1   ") << "file: " << as_file;
  }
  // A look that meets an ordinary key leaves it for the next wait.
  ProbeRun keep = run_probe("pxq");
  ASSERT_EQ(keep.status, 0) << keep.err;
  EXPECT_EQ(line(keep.snaps.back(), 8).substr(0, 16), "POLL=-1 -1 -1   ");
  EXPECT_EQ(line(keep.snaps.back(), 7).substr(0, 4), "120 ");
}

}  // namespace
