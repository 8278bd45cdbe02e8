// What the programs say on standard error about a damaged, missing or
// wrong-kind file: the file, what is wrong and what to do, in words, with
// the error number (and the place, where the program numbers its steps).
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/e2e.h"

namespace zelt::test {
namespace {

// Each part is looked for on its own anywhere in the text, so neither the order nor the line
// breaks of a message matter. Failures are not fatal, so one run lists every missing part.
void expect_says(const std::string& err, const std::vector<std::string>& parts) {
  for (const std::string& p : parts) EXPECT_NE(err.find(p), std::string::npos) << "missing \"" << p << "\" in:\n" << err;
  // A program that does not number its steps must leave the place out instead of printing a zero.
  // Real places such as 7101 do not match this text.
  EXPECT_EQ(err.find("at place 0"), std::string::npos) << err;
}

TEST(ErrorWords, ZedumpNamesTheFileTheDamageAndWhatToDo) {
  Installation inst;
  RunOptions opts;
  opts.cwd = inst.dir();
  opts.env = inst.env;
  // opts is shared by the calls and only its args are replaced, so the folder and environment stay
  // the same. Every call expects exit status 1.
  auto dump = [&](std::vector<std::string> args) {
    opts.args = std::move(args);
    RunResult r = run_program("zedump", opts);
    EXPECT_EQ(r.status, 1) << r.err;
    return r.err;
  };
  expect_says(dump({inst.dir() + "/nowhere"}),
              {"nowhere/zecustom.dta", "path not found", "(error 76)", "What to do:", "zesetup"});

  // The file has to go first, since mkdir fails on a name that exists. A directory of that name is
  // found but cannot be opened as a file.
  std::remove(inst.data_file("znlog.dta").c_str());
  ASSERT_EQ(::mkdir(inst.data_file("znlog.dta").c_str(), 0755), 0);
  expect_says(dump({inst.dir(), "znlog.dta", "1"}),
              {"znlog.dta", "cannot be opened", "(error 75)", "not a directory"});

  write_file(inst.file("zecustom.dta"), "HELLO\r\n");
  expect_says(dump({inst.dir()}), {"zecustom.dta", "(error 62)", "restore zecustom.dta from a backup"});
}

TEST(ErrorWords, TheMenuNamesTheCustomizationFileWithNumberAndPlace) {
  Installation inst;
  std::remove(inst.file("zecustom.dta").c_str());
  ASSERT_EQ(::mkdir(inst.file("zecustom.dta").c_str(), 0755), 0);
  RunResult r = inst.run("zelt3", "0{ENTER}Y{ENTER}");
  EXPECT_EQ(r.status, 1);
  expect_says(r.err, {"zesub: zecustom.dta", "(error 75 at place 7101, reading the customization file zecustom.dta)",
                      "What to do: check that the file is not a directory"});

  // On POSIX, remove also deletes an empty directory. The name is now missing altogether, so the
  // error changes from 75 to 53 while the place stays 7101.
  std::remove(inst.file("zecustom.dta").c_str());
  r = inst.run("zelt3", "0{ENTER}Y{ENTER}");
  EXPECT_EQ(r.status, 1);
  expect_says(r.err, {"zecustom.dta cannot be read (error 53 at place 7101)", "zesetup"});
}

TEST(ErrorWords, ZeverwrtNumbersItsStepsAndRefusesADamagedCount) {
  Installation inst;
  if (!inst.made_by_setup()) GTEST_SKIP() << "zesetup is not built";
  // The list counts 99 entries but holds one.
  write_file(inst.data_file("znfver01.dta"), "     99" + std::string(7, ' ') + "A    1" + std::string(8, '\0'));
  // The bytes just written are a 14-byte head (count in 7 columns, 7 blanks) and one 14-byte
  // entry: "A", a 5-column number and 8 bytes. They are kept to prove that the refusal changes
  // nothing.
  const std::string before = read_file(inst.data_file("znfver01.dta"));
  RunResult r = inst.run("zelt3", "0{ENTER}Y{ENTER}");  // the menu fills the state
  ASSERT_EQ(r.status, 0) << r.err;
  r = inst.run("zeverwrt", "{SNAP}{ENTER}0{ENTER}Y{ENTER}");
  // The damage is shown on the screen and on standard error, yet the run ends with 0: Enter
  // dismisses the message and the remaining keys leave the menu.
  EXPECT_EQ(r.status, 0) << r.err;
  const auto shots = r.of("zeverwrt");
  ASSERT_GE(shots.size(), 1u);
  EXPECT_TRUE(shots[0].contains("ERROR # 62  encountered in LINE # 7201 ")) << shots[0].dump();
  expect_says(r.err, {"znfver01.dta: record 1 field count", "(error 62 at place 7201", "What to do:"});
  EXPECT_EQ(read_file(inst.data_file("znfver01.dta")), before) << "the list is left as it was";
}

}  // namespace
}  // namespace zelt::test
