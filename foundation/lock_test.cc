#include "foundation/lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace zelt {
namespace {

namespace fs = std::filesystem;

// Runs each test in a fresh current directory, where the lock files live.
class LockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = fs::current_path();
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');  // parameterised names
    dir_ = fs::temp_directory_path() / ("zelt_lock_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(saved_);
    fs::remove_all(dir_);
  }

  // Forks a child that waits for a byte on a pipe, runs `fn` (whose result
  // is the exit status) and is killed after 10 s if it hangs.
  struct Child {
    pid_t pid;
    int go;
  };
  template <class Fn>
  Child fork_child(Fn fn) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
      ::alarm(10);
      ::close(fds[1]);
      char c;
      if (::read(fds[0], &c, 1) != 1) ::_exit(90);
      ::_exit(fn());
    }
    ::close(fds[0]);
    return {pid, fds[1]};
  }
  static void start(const Child& c) {
    ASSERT_EQ(::write(c.go, "g", 1), 1);
    ::close(c.go);
  }
  static int exit_status(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
  }

  fs::path saved_, dir_;
};

TEST_F(LockTest, SelectorNames) {
  struct Case {
    int selector;
    const char* entry;
    const char* file;
  } cases[] = {
      {1, "ZELOCK  DTA", "ZELOCK.DTA"}, {2, "XALOCK  DTA", "XALOCK.DTA"},
      {3, "XBLOCK  DTA", "XBLOCK.DTA"}, {4, "XCLOCK  DTA", "XCLOCK.DTA"},
      {5, "XDLOCK  DTA", "XDLOCK.DTA"}, {0, "ZELOCK  DTA", "ZELOCK.DTA"},
      {6, "ZELOCK  DTA", "ZELOCK.DTA"}, {-2, "ZELOCK  DTA", "ZELOCK.DTA"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lock_entry_name(c.selector), c.entry) << c.selector;
    EXPECT_EQ(lock_file_name(c.selector), c.file) << c.selector;
  }
}

TEST_F(LockTest, NoNetworkTouchesNoFile) {
  for (const char* type : {"", "0", "3", " ", "X"}) {
    EXPECT_EQ(lock(1, type), 0);
    EXPECT_EQ(lock(1, type), 0);  // would wait for itself if it took a lock
    EXPECT_EQ(unlock(1, type), 0);
    EXPECT_EQ(end_print_capture(type), 0);
  }
  EXPECT_TRUE(fs::is_empty(dir_));
}

class NetworkLockTest : public LockTest, public ::testing::WithParamInterface<const char*> {};

// The second station waits in lock() until the first has unlocked.
TEST_P(NetworkLockTest, SecondProcessWaitsUntilTheFirstUnlocks) {
  const std::string type = GetParam();
  Child second = fork_child([&] {
    lock(1, type);
    bool after_release = fs::exists("released");
    unlock(1, type);
    return after_release ? 0 : 1;
  });
  ASSERT_EQ(lock(1, type), 0);
  EXPECT_TRUE(fs::exists("ZELOCK.DTA"));
  start(second);
  // Give a lock that does not wait every chance to be taken at once.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  int status = 0;
  EXPECT_EQ(::waitpid(second.pid, &status, WNOHANG), 0) << "the second process did not wait";
  { std::ofstream("released").put('x'); }
  ASSERT_EQ(unlock(1, type), 0);
  EXPECT_EQ(exit_status(second.pid), 0);
}

// A station that ends without unlocking leaves no lock behind.
TEST_P(NetworkLockTest, LockOfAnEndedProcessIsFree) {
  const std::string type = GetParam();
  Child dies = fork_child([&] {
    lock(1, type);
    return 0;  // ends holding the lock
  });
  start(dies);
  ASSERT_EQ(exit_status(dies.pid), 0);
  Child next = fork_child([&] {
    lock(1, type);
    return 0;
  });
  start(next);
  EXPECT_EQ(exit_status(next.pid), 0);  // 100 + SIGALRM if it hung
}

// Other selectors are other files and do not wait for selector 1.
TEST_P(NetworkLockTest, SelectorsAreIndependent) {
  const std::string type = GetParam();
  ASSERT_EQ(lock(1, type), 0);
  Child other = fork_child([&] {
    lock(2, type);
    unlock(2, type);
    return fs::exists("XALOCK.DTA") ? 0 : 1;
  });
  start(other);
  EXPECT_EQ(exit_status(other.pid), 0);
  unlock(1, type);
}

INSTANTIATE_TEST_SUITE_P(Types, NetworkLockTest, ::testing::Values("1", "2"));

}  // namespace
}  // namespace zelt
