#include "foundation/lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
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
    SystemLock first(1, type);
    SystemLock second(1, type);  // would wait for itself if it took a lock
    EXPECT_FALSE(first.held());
    EXPECT_FALSE(lock_held(1));
    first.release();
    EXPECT_EQ(end_print_capture(type), 0);
  }
  EXPECT_TRUE(fs::is_empty(dir_));
}

class NetworkLockTest : public LockTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // A child that takes selector 1 and exits 0 when it got it before its
  // alarm (100 + SIGALRM otherwise); `after` must exist once it holds it.
  Child taker(const std::string& type, const char* after = nullptr) {
    return fork_child([type, after] {
      SystemLock l(1, type);
      return after == nullptr || fs::exists(after) ? 0 : 1;
    });
  }
  // True while the child has not ended, after giving it 200 ms.
  static bool still_waiting(pid_t pid) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == 0;
  }
};

// The second station waits until the first lets the lock go, whichever way
// it goes: early release, the owner going out of scope, an error thrown
// under the lock, the trap's release of every held lock.
TEST_P(NetworkLockTest, SecondProcessWaitsUntilTheOwnerLetsGo) {
  const std::string type = GetParam();
  using WhileHeld = std::function<void()>;
  struct Way {
    const char* name;
    std::function<void(const WhileHeld&)> hold;  // takes the lock, runs the step, lets go
  } ways[] = {
      {"release",
       [&](const WhileHeld& step) {
         SystemLock l(1, type);
         step();
         l.release();
         EXPECT_FALSE(l.held());
       }},
      {"end of scope",
       [&](const WhileHeld& step) {
         SystemLock l(1, type);
         step();
       }},
      {"error under the lock",
       [&](const WhileHeld& step) {
         try {
           SystemLock l(1, type);
           step();
           throw std::runtime_error("disk full");
         } catch (const std::runtime_error&) {
         }
       }},
      {"trap",
       [&](const WhileHeld& step) {
         auto* l = new SystemLock(1, type);  // an owner that never goes
         step();
         release_held_locks();
         EXPECT_FALSE(l->held());
         delete l;  // releases nothing more
       }},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    fs::remove("released");
    pid_t second = 0;
    w.hold([&] {
      EXPECT_TRUE(lock_held(1));
      EXPECT_TRUE(fs::exists("ZELOCK.DTA"));
      Child c = taker(type, "released");
      second = c.pid;
      start(c);
      EXPECT_TRUE(still_waiting(c.pid)) << "the second process did not wait";
      std::ofstream("released").put('x');
    });
    EXPECT_FALSE(lock_held(1));
    EXPECT_EQ(exit_status(second), 0);
  }
}

// Taking a held selector again is a fault of the program, not a silent
// second owner whose release would free the first one's lock.
TEST_P(NetworkLockTest, TakingAHeldSelectorAgainIsAFault) {
  const std::string type = GetParam();
  SystemLock first(1, type);
  EXPECT_THROW(SystemLock(1, type), std::logic_error);
  EXPECT_TRUE(first.held());
  Child other = taker(type);
  start(other);
  EXPECT_TRUE(still_waiting(other.pid)) << "the failed second take let the lock go";
  first.release();
  EXPECT_EQ(exit_status(other.pid), 0);
}

// A station that ends without releasing leaves no lock behind.
TEST_P(NetworkLockTest, LockOfAnEndedProcessIsFree) {
  const std::string type = GetParam();
  Child dies = fork_child([&] {
    new SystemLock(1, type);  // never destroyed: ends holding the lock
    return 0;
  });
  start(dies);
  ASSERT_EQ(exit_status(dies.pid), 0);
  Child next = taker(type);
  start(next);
  EXPECT_EQ(exit_status(next.pid), 0);  // 100 + SIGALRM if it hung
}

// Other selectors are other files and do not wait for selector 1.
TEST_P(NetworkLockTest, SelectorsAreIndependent) {
  const std::string type = GetParam();
  SystemLock first(1, type);
  Child other = fork_child([&] {
    SystemLock l(2, type);
    return fs::exists("XALOCK.DTA") ? 0 : 1;
  });
  start(other);
  EXPECT_EQ(exit_status(other.pid), 0);
}

INSTANTIATE_TEST_SUITE_P(Types, NetworkLockTest, ::testing::Values("1", "2"));

}  // namespace
}  // namespace zelt
