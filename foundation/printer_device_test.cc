/*
 * Runs the printer devices and report files against real files, shell commands and process limits
 * in a temporary folder. Each test points a ZELT_LPT variable or a path at a target, often a
 * failing one, and sets g_fix to repair it. The device's retry then calls test_retry, which counts
 * the call and applies the fix, after which the test compares the output byte for byte. The
 * handler, variables and counters are process-wide, so the fixture resets them around every test.
 */
#include "foundation/printer_device.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/error.h"
#include "tests/support/e2e.h"

namespace zelt {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) { return test::read_file(p.string()); }

// The numbers make a lost, doubled or cut line visible in the comparison.
std::string numbered_lines(int n) {
  std::string all;
  for (int i = 1; i <= n; ++i) all += "LINE " + std::to_string(i) + " OF THE REPORT\r\n";
  return all;
}

// The retry prompt of these tests: counts its calls, remembers the error and
// runs the fix the test set.
int g_retries = 0;
int g_last_error = 0;
// A plain function pointer, so a fix cannot capture anything; what it needs has to be global or
// static, like g_dir.
void (*g_fix)() = nullptr;
void test_retry(const Error& e) {
  ++g_retries;
  g_last_error = e.number();
  // Throwing from the handler is what ends the retries when the fix does not help.
  if (g_retries > 20) throw Error(e.number(), "gave up");  // a fix that does not work
  if (g_fix != nullptr) g_fix();
}

fs::path g_dir;

class PrinterDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep runs side by side out of each other's folders.
    g_dir = fs::temp_directory_path() /
            ("zelt_prn_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(g_dir);
    fs::create_directories(g_dir);
    g_retries = 0;
    g_last_error = 0;
    g_fix = nullptr;
    set_retry_handler(&test_retry);
  }
  void TearDown() override {
    set_retry_handler(nullptr);
    for (const char* v : {"ZELT_LPT1", "ZELT_LPT2", "ZELT_LPT3"}) ::unsetenv(v);
    fs::remove_all(g_dir);
  }
};

TEST_F(PrinterDeviceTest, DeviceNamesResolve) {
  ::setenv("ZELT_LPT2", "/var/spool/office.prn", 1);
  ::setenv("ZELT_LPT3", "|lp -d office", 1);
  ::setenv("ZELT_LPT1", "", 1);  // empty counts as unset
  using K = PrinterTarget::Kind;
  struct Case {
    const char* device;
    K kind;
    const char* target;
  } cases[] = {
      {"LPT1:", K::File, "lpt1.prn"},
      {"lpt2:", K::File, "/var/spool/office.prn"},
      {"LPT3", K::Command, "lp -d office"},
      {"LPT4:", K::File, "LPT4:"},
      {"reports/printer.txt", K::File, "reports/printer.txt"},
      {"|rm -f x", K::File, "|rm -f x"},  // only the LPT variables name commands
  };
  for (const Case& c : cases) {
    PrinterTarget t = resolve_printer_device(c.device);
    EXPECT_EQ(t.kind, c.kind) << c.device;
    EXPECT_EQ(t.target, c.target) << c.device;
  }
}

TEST_F(PrinterDeviceTest, PrinterFileIsAppendedTo) {
  fs::path out = g_dir / "lpt.prn";
  { std::ofstream(out, std::ios::binary) << "EARLIER JOB\r\n"; }
  ::setenv("ZELT_LPT1", out.c_str(), 1);
  auto dev = open_printer("LPT1:");
  dev->write("NEW JOB\r\n");
  dev->close();
  EXPECT_EQ(slurp(out), "EARLIER JOB\r\nNEW JOB\r\n");
  EXPECT_EQ(g_retries, 0);
}

TEST_F(PrinterDeviceTest, PrinterThatCannotBeOpenedIsRetriedUntilFixed) {
  ::setenv("ZELT_LPT1", (g_dir / "spool" / "lpt1").c_str(), 1);
  // The file's folder is missing, so the open fails until the fix creates it. The retry happens
  // inside open_printer, before any text is written.
  g_fix = [] { fs::create_directories(g_dir / "spool"); };
  auto dev = open_printer("LPT1:");
  dev->write(numbered_lines(3));
  dev->close();
  EXPECT_EQ(g_retries, 1);
  EXPECT_EQ(g_last_error, 25);
  EXPECT_EQ(slurp(g_dir / "spool" / "lpt1"), numbered_lines(3));
}

// The printer stops taking output in the middle of a line (the file size
// limit stands for it); after the fix every line is there exactly once.
TEST_F(PrinterDeviceTest, PrinterFailingMidJobPrintsEveryLineOnce) {
  fs::path out = g_dir / "lpt1.prn";
  ::setenv("ZELT_LPT1", out.c_str(), 1);
  struct rlimit saved;
  ::getrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, SIG_IGN);
  // Static, so that the captureless fix below can reach the saved limit.
  static struct rlimit s_saved;
  s_saved = saved;
  g_fix = [] { ::setrlimit(RLIMIT_FSIZE, &s_saved); };
  struct rlimit small = saved;
  small.rlim_cur = 100;  // a few lines in, cutting one
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

  auto dev = open_printer("LPT1:");
  std::string all = numbered_lines(10);
  for (int i = 1; i <= 10; ++i)
    dev->write("LINE " + std::to_string(i) + " OF THE REPORT\r\n");
  dev->close();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, SIG_DFL);
  EXPECT_GE(g_retries, 1);
  EXPECT_EQ(g_last_error, 25);
  EXPECT_EQ(slurp(out), all);
}

// A print command that fails gets the whole job again once it works; the
// job reaches the printer once.
TEST_F(PrinterDeviceTest, FailingCommandIsResentWholeAfterTheFix) {
  // Until "online" exists, test fails and && keeps cat from running, so the first attempt leaves
  // no queue file.
  std::string cmd = "|test -e " + (g_dir / "online").string() + " && cat >> " +
                    (g_dir / "queue").string();
  ::setenv("ZELT_LPT2", cmd.c_str(), 1);
  g_fix = [] { std::ofstream(g_dir / "online").put('x'); };
  auto dev = open_printer("LPT2:");
  dev->write(numbered_lines(2));
  dev->write("\f");
  EXPECT_FALSE(fs::exists(g_dir / "queue"));  // nothing is sent before the close
  dev->close();
  EXPECT_EQ(g_retries, 1);
  EXPECT_EQ(g_last_error, 25);
  EXPECT_EQ(slurp(g_dir / "queue"), numbered_lines(2) + "\f");
}

TEST_F(PrinterDeviceTest, CommandThatNeverWorksIsDeviceFault) {
  // With no handler to ask, the error is expected to leave close() itself.
  set_retry_handler(nullptr);
  ::setenv("ZELT_LPT1", "|exit 3", 1);
  auto dev = open_printer("LPT1:");
  dev->write("X\r\n");
  try {
    dev->close();
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), 25);
  }
}

TEST_F(PrinterDeviceTest, ReportFileIsEmptiedAndAFullDiskIsNotRetried) {
  fs::path out = g_dir / "REPORT01.TXT";
  { std::ofstream(out) << "AN OLD REPORT THAT IS LONGER\r\n"; }
  auto dev = open_report_file(out.string());
  dev->write("NEW\r\n");
  dev->close();
  EXPECT_EQ(slurp(out), "NEW\r\n");

  // Linux opens /dev/full normally but fails every write with "no space left", so the error comes
  // from write(), not from opening.
  auto full = open_report_file("/dev/full");
  try {
    full->write("LINE\r\n");
    ADD_FAILURE() << "a write to a full disk went through";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), 61);
  }
  // The handler was installed throughout, so zero shows that the full disk never reached it.
  EXPECT_EQ(g_retries, 0);
}

}  // namespace
}  // namespace zelt
