// A conversion run over a temporary installation: the program directory is
// the current directory while a test runs, the data in data/, the archives
// in archive/, the screen virtual.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/bytes.h"
#include "foundation/backend_virtual.h"
#include "foundation/error.h"
#include "programs/conversion/run_state.h"
#include "tests/support/e2e.h"

namespace zelt::conv::testing {

using test::dbl;
using test::sgl;

class PassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_ = term::install_virtual_screen();
    char buf[4096];
    old_cwd_ = ::getcwd(buf, sizeof buf) ? buf : ".";
    ASSERT_EQ(::mkdir(dir_.file("data").c_str(), 0777), 0);
    ASSERT_EQ(::mkdir(dir_.file("archive").c_str(), 0777), 0);
    ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
    run_.data_path = dir_.file("data/");
    run_.archive_path = dir_.file("archive/");
    run_.begin_month = "01";
    run_.current_month = "03";
    run_.current_year = "95";
    run_.cost_treatment = 'E';
  }
  void TearDown() override { (void)::chdir(old_cwd_.c_str()); }

  std::string data(const std::string& name) const { return run_.data_path + name; }
  // Record n (from 1) of a file of `length`-byte records.
  static std::string record(const std::string& path, int length, int n) {
    return test::read_file(path).substr(static_cast<std::size_t>((n - 1) * length),
                                        static_cast<std::size_t>(length));
  }

  test::TempDir dir_;
  std::string old_cwd_;
  RunState run_;
  term::VirtualBackend* screen_ = nullptr;
};

// Runs op and checks that it stops with `number` and a detail naming `what`.
template <class Op>
void expect_error(Op&& op, int number, const std::string& what) {
  try {
    op();
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), number) << e.detail();
    EXPECT_NE(e.detail().find(what), std::string::npos) << e.detail();
  }
}

}  // namespace zelt::conv::testing
