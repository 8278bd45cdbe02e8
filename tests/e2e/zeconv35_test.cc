// zeconv35 end to end, headless: the command line, the prompts with their
// back-up and escape rules, and the checks that stop a conversion before
// anything is converted.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "datafiles/syslog.h"
#include "foundation/record_file.h"
#include "programs/conversion/ledger_fixture.h"
#include "tests/support/e2e.h"

namespace zelt::test {
namespace {

// The answers that start the conversion: backed up, expenses, beginning
// month 01, current month 03 (accepted when full) and year 25, OK.
const std::string kAnswers = "Y{ENTER}E{ENTER}01{ENTER}0325{ENTER}Y{ENTER}";

// A generated 3.4 installation in a temporary folder.
class Conversion : public ::testing::Test {
 public:
  // Tests that loop over damage cases call this again by hand. Each call runs the generator on the
  // same folder, so a case starts from generated files and not from what the case before it left.
  void SetUp() override {
    if (!have_program("zegen34") || !have_program("zeconv35")) GTEST_SKIP() << "programs not built";
    dir_ = tmp_.path() + "/office";
    RunOptions o;
    o.cwd = tmp_.path();
    o.args = {dir_};
    RunResult r = run_program("zegen34", o);
    ASSERT_EQ(r.status, 0) << r.err;
  }

  // Runs in dir_ because the program looks for its customization file in the current directory.
  // ZELT_TODAY is pinned to 033125, the same month and year that kAnswers gives.
  RunResult convert(const std::string& keys, std::vector<std::string> args = {}) const {
    RunOptions o;
    o.cwd = dir_;
    o.keys = keys;
    o.args = std::move(args);
    o.env = {{"ZELT_TODAY", "033125"}};
    return run_program("zeconv35", o);
  }

  std::string data(const std::string& name) const { return dir_ + "/data/" + name; }

  // Every data file as bytes, to show that a stopped run changed nothing.
  std::vector<std::string> data_bytes() const {
    std::vector<std::string> all;
    // The fixed order lets two results be compared position by position. A file not named here
    // takes no part in the comparison.
    for (const char* f : {"znclient.dta", "znclient.key", "znledger.dta", "znpymt.dta", "znlog.dta",
                          "znfee.dta", "znexp.dta", "znempl.dta", "zncat.dta"}) {
      all.push_back(read_file(data(f)));
    }
    return all;
  }

  // Writes straight into the system log of the generated data, to pose as another version. The log
  // object goes out of scope before the program is started.
  void set_version(const std::string& v) const {
    data::syslog::SystemLog log(dir_ + "/data/");
    log.set_version(v);
  }

  TempDir tmp_;
  // Public because the lambdas in the case tables belong to derived test classes and reach this
  // through a Conversion reference, which protected access would reject. The helpers build their
  // paths from it at each call, so a test may point it at another folder.
  std::string dir_;
};

TEST_F(Conversion, AnyOtherArgumentShowsTheUsage) {
  // "A" shows that the dash is required. "-A -A" is a single argument containing a blank, not two
  // arguments.
  for (const char* arg : {"-x", "A", "-A -A"}) {
    RunResult r = convert("", {arg});
    // Wrong usage has its own status, 2. Leaving by escape or answering N gives 0, and a check
    // that stops the conversion gives 1.
    EXPECT_EQ(r.status, 2) << arg;
    EXPECT_NE(r.err.find("USAGE: ZECONV35 <ENTER> or ZECONV35 -A <ENTER>"), std::string::npos) << r.err;
    EXPECT_TRUE(r.last().contains("USAGE: ZECONV35 <ENTER> or ZECONV35 -A <ENTER>"));
  }
}

TEST_F(Conversion, MinusAInEitherCaseConvertsTheArchivesOnly) {
  for (const char* arg : {"-A", "-a"}) {
    // The screen is recorded before escape leaves at the first prompt, so this proves which mode
    // was chosen without converting an archive.
    RunResult r = convert("{SNAP}{ESC}", {arg});
    EXPECT_EQ(r.status, 0) << arg << r.err;
    EXPECT_TRUE(r.nth("zeconv35").contains("You have selected to convert JUST the ARCHIVE data.")) << arg;
  }
}

TEST_F(Conversion, IntroductionAndFirstPrompt) {
  const std::vector<std::string> before = data_bytes();
  RunResult r = convert("{SNAP}{ESC}");
  EXPECT_EQ(r.status, 0) << r.err;
  const Snapshot& s = r.nth("zeconv35");
  // Screen positions are row * 100 + column: 400 is row 4, column 0, and 1438 is row 14, column
  // 38.
  EXPECT_EQ(s.trimmed_at(400, 80), "This program converts ZELT Version 3.4.x data files to ZELT Version 3.5.");
  EXPECT_EQ(s.text_at(700, 7), "WARNING");
  EXPECT_EQ(s.fg_at(700), 7 + 16);  // blinking normal colour
  EXPECT_EQ(s.trimmed_at(1200, 80), "");
  EXPECT_EQ(s.trimmed_at(1300, 70), "NOTE: Do not use your current backup disks!  Backup using new disks.");
  EXPECT_EQ(s.fg_at(1300), 7 + 16);
  EXPECT_EQ(s.trimmed_at(1400, 40), "HAVE YOU BACKED UP YOUR FILES? (Y/N): .");
  // The prompt text before the dot is 38 characters long, so the dot at column 38 is the empty
  // one-character answer field and the cursor stands on it.
  EXPECT_EQ(s.cursor(), 1438);
  EXPECT_EQ(s.trimmed_at(1900, 40), "");  // the later prompts come one by one
  EXPECT_TRUE(r.last().contains("PROGRAM ABORTED."));
  // Escape at the very first prompt puts the message at row 19. Once a prompt has been answered it
  // appears at row 22, as the next test shows.
  EXPECT_EQ(r.last().trimmed_at(1900, 20), "PROGRAM ABORTED.");
  EXPECT_EQ(data_bytes(), before);
}

TEST_F(Conversion, NoAtTheLastPromptReturnsWithTheAnswers) {
  // The lower-case answers show the change to capitals. After "n" at the last prompt the program
  // is back at the first one, where the snapshot is taken and escape ends the run.
  RunResult r = convert("y{ENTER}a{ENTER}05{ENTER}0424{ENTER}n{ENTER}{SNAP}{ESC}");
  EXPECT_EQ(r.status, 0) << r.err;
  const Snapshot& s = r.nth("zeconv35");
  EXPECT_EQ(s.cursor(), 1438);
  EXPECT_EQ(s.text_at(1438, 1), "Y");  // upper case, kept as the initial value
  EXPECT_EQ(s.text_at(1654, 1), "A");
  EXPECT_EQ(s.text_at(1840, 2), "05");
  // Typed as 0424. The slash belongs to the screen, so the month stands at 1948 and the year at
  // 1951.
  EXPECT_EQ(s.text_at(1948, 5), "04/24");
  EXPECT_EQ(s.text_at(2111, 1), "N");
  // Escape after prompt 1 shows the message at row 22.
  RunResult later = convert("Y{ENTER}{ESC}");
  EXPECT_EQ(later.last().trimmed_at(2200, 20), "PROGRAM ABORTED.");
}

TEST_F(Conversion, BackingUpGoesToThePreviousPrompt) {
  // From the year back to the month, from the month back to prompt 3,
  // from prompt 3 back to 2, from 2 back to 1.
  RunResult r = convert("Y{ENTER}E{ENTER}01{ENTER}03{BS}{SNAP}{BS}{SNAP}{BS}{SNAP}{BS}{SNAP}{ESC}");
  auto snaps = r.of("zeconv35");
  // A fatal check, because the lines below index the first four snapshots.
  ASSERT_GE(snaps.size(), 4u);
  // The full month "03" has already moved the input on to the year, so the first backspace returns
  // to the month at 1948 and does not delete a digit of it.
  EXPECT_EQ(snaps[0].cursor(), 1948);
  EXPECT_EQ(snaps[1].cursor(), 1840);
  EXPECT_EQ(snaps[2].cursor(), 1654);
  EXPECT_EQ(snaps[3].cursor(), 1438);
}

TEST_F(Conversion, NotBackedUpStops) {
  RunResult r = convert("N{ENTER}");
  // Answering N is an orderly end and not an error, hence status 0.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.last().trimmed_at(1600, 70), "BACK UP YOUR DATA AND PROGRAMS AND RUN THIS PROGRAM AGAIN.");
}

TEST_F(Conversion, ChecksStopBeforeAnythingIsConverted) {
  struct Case {
    const char* what;
    // Takes the fixture as const: the preparations change files on disk and leave the fixture's
    // members alone.
    std::function<void(const Conversion&)> prepare;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"already converted", [](const Conversion& c) { c.set_version("ZELT35"); },
       {"DATA HAS ALREADY BEEN CONVERTED...ABORTING CONVERSION"}},
      {"not 3.4", [](const Conversion& c) { c.set_version("ZELT33"); },
       {"DATA FOUND IS NOT ZELT VER 3.4 DATA...ABORTING CONVERSION"}},
      {"productivity not cleared",
       [](const Conversion& c) {
         // One timekeeper whose fourth productivity double is not 0.
         RecordFile f(c.data("znempl.dta"), 253);
         Record k(253, ' ');
         // Writes the six doubles at offsets 91, 99, 107, 115, 123 and 131. With i == 3 the one at
         // 115 becomes 125. The zeros must be written too, because the record starts as blanks and
         // eight blanks are not a zero double.
         for (int i = 0; i < 6; ++i) k.set_number(Field{91 + 8 * i, 8, Kind::Double}, i == 3 ? 125 : 0);
         f.write(1, k);
         data::syslog::SystemLog log(c.dir_ + "/data/");
         // Makes the count in the log agree with the single record prepared above.
         log.set_timekeeper_count(1);
       },
       {"STATEMENTS HAVE BEEN UPDATED SINCE PRODUCTIVITY HAS BEEN CLEARED.",
        "FINISH OUT THE MONTH USING ZELT Ver 3.4 AND THEN CONVERT TO Ver 3.5.",
        "CONVERSION ABORTED... FILES DO NOT NEED TO BE RESTORED."}},
      {"not the program directory", [](const Conversion& c) { remove_file(c.dir_ + "/zecustom.dta"); },
       {"UNABLE TO LOCATE ZELT CONFIGURATION FILES...",
        "THIS PROGRAM MUST BE RUN FROM THE ZELT PROGRAM DIRECTORY.",
        "INSTALL IN THE CORRECT DIRECTORY AND TRY AGAIN."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture defines no TearDown, so this is the empty inherited one and the folder stays. It
    // is SetUp that renews the files.
    TearDown();
    SetUp();
    c.prepare(*this);
    // Read after the preparation, which itself changes data files. The comparison below then
    // covers the program's run alone.
    const std::vector<std::string> before = data_bytes();
    RunResult r = convert(kAnswers);
    EXPECT_EQ(r.status, 1) << r.err;
    for (const std::string& line : c.lines) EXPECT_TRUE(r.last().contains(line)) << line << "\n" << r.last().dump();
    EXPECT_EQ(data_bytes(), before);
  }
}

TEST_F(Conversion, MissingCustomizationIsMadeEmptyAndShownAtRow22) {
  remove_file(dir_ + "/zecustom.dta");
  RunResult r = convert(kAnswers);
  EXPECT_EQ(r.last().trimmed_at(2200, 60), "UNABLE TO LOCATE ZELT CONFIGURATION FILES...");
  // Checked apart from the contents, so that the empty text below means a file of zero bytes and
  // not a missing one.
  EXPECT_TRUE(file_exists(dir_ + "/zecustom.dta"));
  EXPECT_EQ(read_file(dir_ + "/zecustom.dta"), "");
  EXPECT_GE(r.last().bells, 1);
}

TEST_F(Conversion, TooFewFileHandlesSayWhichLimitToRaise) {
  // The program under a limit of 14 open files cannot hold its 15 probes.
  const std::string screen = dir_ + "/screen.txt";
  // The limit is set inside the child shell and leaves the test process alone. With 14
  // descriptors, three go to input, output and errors, so at most 11 remain for 15 probes. The
  // paths stand in single quotes and must not contain one.
  const std::string cmd = "cd '" + dir_ + "' && exec <" + "/dev/null >out.txt 2>err.txt && ulimit -n 14 && " +
                          "ZELT_TODAY=033125 ZELT_SCREEN='" + screen + "' exec '" + bin_dir() + "/zeconv35'";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::vector<Snapshot> snaps = read_snapshots(screen);
  // Fatal, because back() on an empty vector is undefined.
  ASSERT_FALSE(snaps.empty());
  const Snapshot& s = snaps.back();
  EXPECT_EQ(s.trimmed_at(300, 80), "ERROR! This program must be able to open 20 files at the same time:");
  // The 18 leading blanks are part of the expected text: trimmed_at cuts blanks at the end and
  // keeps those in front.
  EXPECT_EQ(s.trimmed_at(500, 80), "                  ulimit -n 20");
  EXPECT_NE(read_file(dir_ + "/err.txt").find("ulimit -n"), std::string::npos);
  // The names run from hvn01.$$$ to hvn15.$$$, with a zero put before a single digit. Probes that
  // were created before the limit was reached must be gone as well.
  for (int k = 1; k <= 15; ++k) {
    const std::string probe = dir_ + "/hvn" + (k < 10 ? "0" : "") + std::to_string(k) + ".$$$";
    EXPECT_FALSE(file_exists(probe)) << probe;
  }
}

TEST_F(Conversion, AWholeConversionEndsCompleteWithNoFaultAndNoOldPrograms) {
  // Old program files of 3.4, one of them read-only and one in lower case.
  write_file(dir_ + "/spoolzes.exe", "old");
  ::chmod((dir_ + "/spoolzes.exe").c_str(), 0444);
  write_file(dir_ + "/znupd32.exe", "old");
  write_file(dir_ + "/PXCONV34.EXE", "old");
  // A sort work file left from earlier must also be gone at the end.
  write_file(data("znsort.dta"), "work");
  RunResult r = convert(kAnswers + "R");
  ASSERT_EQ(r.status, 0) << r.err << r.last().dump();
  EXPECT_TRUE(r.last().contains("DATA CONVERSION IS COMPLETE.  YOU MAY NOW USE ZELT VERSION 3.5"));
  for (const char* f : {"spoolzes.exe", "znupd32.exe", "PXCONV34.EXE", "data/znsort.dta", "data/znclient.new",
                        "data/znledger.new"}) {
    EXPECT_FALSE(file_exists(dir_ + "/" + f)) << f;
  }
  data::syslog::SystemLog log(dir_ + "/data/");
  EXPECT_EQ(log.version(), "ZELT35");
  // Comes from the answers "03" and "25", not from the generated log.
  EXPECT_EQ(log.current_month_text(), "03/25");
  RunOptions o;
  o.cwd = dir_;
  o.args = {"--check", dir_};
  // A second program reads the result, so the conversion is not judged by its own final message
  // alone.
  RunResult check = run_program("zedump", o);
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_NE(check.out.find("no faults found"), std::string::npos) << check.out << check.err;
}

TEST_F(Conversion, AnOfficeWithoutClientRatesConvertsWithNoFault) {
  // No rate file, or one of a single byte: the conversion leaves none and the
  // checker finds nothing missing.
  for (const char* before : {"", "x"}) {
    SCOPED_TRACE(std::string("rate file before: ") + (*before ? "1 byte" : "none"));
    // Each pass gets a folder of its own, office-none or office-short, so the second cannot
    // inherit files from the first. The installation made by SetUp is not used here.
    dir_ = tmp_.path() + "/office" + (*before ? "-short" : "-none");
    RunOptions gen;
    gen.cwd = tmp_.path();
    gen.args = {dir_};
    ASSERT_EQ(run_program("zegen34", gen).status, 0);
    if (*before)
      write_file(data("znclrate.dta"), before);
    else
      std::remove(data("znclrate.dta").c_str());
    RunResult r = convert(kAnswers + "R");
    ASSERT_EQ(r.status, 0) << r.err << r.last().dump();
    EXPECT_TRUE(r.last().contains("DATA CONVERSION IS COMPLETE.  YOU MAY NOW USE ZELT VERSION 3.5"));
    EXPECT_FALSE(file_exists(data("znclrate.dta")));
    // The work copy must not stay behind either, even though there was nothing to convert.
    EXPECT_FALSE(file_exists(data("znclrate.new")));
    RunOptions o;
    o.cwd = dir_;
    o.args = {"--check", dir_};
    RunResult check = run_program("zedump", o);
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_NE(check.out.find("no faults found"), std::string::npos) << check.out << check.err;
  }
}

TEST_F(Conversion, DamagedFilesStopBeforeTheDataAreMarked) {
  struct Case {
    const char* what;
    std::function<void(const Conversion&)> damage;
    // Looked for in the error output, while the next field is looked for on the last screen. Both
    // are needed: the first two cases share a screen text, and the two "loops" cases differ only
    // in their LINE number.
    std::string detail;
    std::string screen;
  };
  const Case cases[] = {
      {"ledger shorter than its count",
       [](const Conversion& c) {
         const std::string bytes = read_file(c.data("znledger.dta"));
         // Cuts 330 bytes, three whole records of 110, so the fault is a missing tail and not a
         // broken record.
         write_file(c.data("znledger.dta"), bytes.substr(0, bytes.size() - 110 * 3));
       },
       "znledger.dta", "ERROR # 62  encountered in LINE # 6104"},
      {"client number chain in a circle",
       [](const Conversion& c) {
         // The last client in number order points back to the first.
         RecordFile clients(c.data("znclient.dta"), 800);
         for (std::int64_t r = 1; r <= clients.count(); ++r) {
           Record rec = clients.read(r);
           // A 0 at offset 702 ends the chain. Putting record number 1 there closes the circle,
           // and the break leaves the other clients untouched.
           if (rec.number(Field{702, 8, Kind::Double}) == 0) {
             rec.set_number(Field{702, 8, Kind::Double}, 1);
             clients.write(r, rec);
             break;
           }
         }
       },
       "loops", "ERROR # 62  encountered in LINE # 6104"},
      {"ledger entry of another client",
       [](const Conversion& c) {
         // The first entry of the ledger gets the number of no client.
         RecordFile ledger(c.data("znledger.dta"), 110);
         Record e = ledger.read(2);
         e.set_number(Field{0, 8, Kind::Double}, 999999999);
         ledger.write(2, e);
       },
       "belongs to client", "ERROR # 150  encountered in LINE # 6111"},
      {"ledger chain in a circle",
       [](const Conversion& c) {
         // An entry that points to itself.
         RecordFile ledger(c.data("znledger.dta"), 110);
         Record e = ledger.read(2);
         // The link is the last eight bytes of the 110-byte entry, 102 to 109. Record 2 now names
         // itself as its successor.
         e.set_number(Field{102, 8, Kind::Double}, 2);
         ledger.write(2, e);
       },
       "loops", "ERROR # 62  encountered in LINE # 6111"},
      {"receipt allocation of another client",
       [](const Conversion& c) {
         RecordFile alloc(c.data("znpymt.dta"), 98);
         Record a = alloc.read(2);
         a.set_number(Field{0, 8, Kind::Double}, 999999999);
         alloc.write(2, a);
       },
       "znpymt.dta record 2 belongs to client", "ERROR # 154  encountered in LINE # 6111"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    c.damage(*this);
    // The additional ENTER answers the error screen, which waits for the operator.
    RunResult r = convert(kAnswers + "{ENTER}");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(c.detail), std::string::npos) << r.err;
    EXPECT_TRUE(r.last().contains(c.screen)) << r.last().dump();
    data::syslog::SystemLog log(dir_ + "/data/");
    // The version in the log is the mark meant here. The other data files are not compared in this
    // test.
    EXPECT_EQ(log.version(), "ZELT34");
  }
}

TEST(ConversionOfAFixture, TheLedgerIsTheOneWorkedOutByHand) {
  // A generated installation without clients, given the hand-made client
  // side of the pass tests, converted by the program with expenses.
  if (!have_program("zegen34") || !have_program("zeconv35")) GTEST_SKIP() << "programs not built";
  TempDir tmp;
  const std::string dir = tmp.path() + "/office";
  RunOptions g;
  g.cwd = tmp.path();
  g.args = {"--clients", "0", dir};
  ASSERT_EQ(run_program("zegen34", g).status, 0);
  // Must follow the generator, since it puts the hand-made client files into the data folder
  // created there.
  conv::fixture::ClientSide().write(dir + "/data/");
  RunOptions o;
  o.cwd = dir;
  o.keys = kAnswers;
  o.env = {{"ZELT_TODAY", "033125"}};
  RunResult r = run_program("zeconv35", o);
  ASSERT_EQ(r.status, 0) << r.err << r.last().dump();
  EXPECT_TRUE(r.last().contains("DATA CONVERSION IS COMPLETE.  YOU MAY NOW USE ZELT VERSION 3.5"));
  RecordFile ledger(dir + "/data/znledger.dta", data::ledger::kRecordLength, OpenMode::ReadOnly);
  EXPECT_EQ(ledger.read(1).slice(0, 8), "      12");
  // The expected entries are shared with the pass tests. The lambda hands them the converted
  // ledger record by record.
  conv::fixture::expect_expense_ledger([&](std::int64_t n) { return ledger.read(n); });
  RecordFile clients(dir + "/data/znclient.dta", data::client::kRecordLength, OpenMode::ReadOnly);
  EXPECT_EQ(clients.count(), 3);
  EXPECT_EQ(clients.read(1).raw(data::client::kStatementCount), "0002");
}

TEST(Generator34, TheSameOptionsGiveTheSameFiles) {
  if (!have_program("zegen34")) GTEST_SKIP() << "zegen34 not built";
  TempDir tmp;
  const auto make = [&](const std::string& name, const std::string& seed) {
    RunOptions o;
    o.cwd = tmp.path();
    o.args = {"--clients", "30", "--seed", seed, tmp.path() + "/" + name};
    RunResult r = run_program("zegen34", o);
    EXPECT_EQ(r.status, 0) << r.err;
  };
  make("a", "7");
  make("b", "7");
  // Another seed must change the ledger. Without this, a generator that ignored the seed would
  // pass the comparison of a and b.
  make("c", "8");
  for (const char* f : {"znclient.dta", "znledger.dta", "znpymt.dta", "znclient.key", "znname.key", "znlog.dta"}) {
    const std::string a = read_file(tmp.path() + "/a/data/" + f);
    // Keeps two empty files from counting as equal.
    EXPECT_FALSE(a.empty()) << f;
    EXPECT_EQ(a, read_file(tmp.path() + "/b/data/" + f)) << f;
  }
  EXPECT_NE(read_file(tmp.path() + "/a/data/znledger.dta"), read_file(tmp.path() + "/c/data/znledger.dta"));
  // 30 clients of 800 bytes make 24000, so the client file has no header record and client records
  // start at 1.
  EXPECT_EQ(read_file(tmp.path() + "/a/data/znclient.dta").size(), 30u * 800);
  RunOptions bad;
  bad.cwd = tmp.path();
  bad.args = {"--clients", "x", tmp.path() + "/d"};
  EXPECT_EQ(run_program("zegen34", bad).status, 2);
}

TEST(ConversionOf35, AConvertedInstallationIsNamedSo) {
  // A 3.5 installation (its customization file "OLDZELT35") is found
  // where its own customization says and stopped by the version check.
  Installation inst;
  if (!inst.made_by_setup() || !have_program("zeconv35")) GTEST_SKIP() << "programs not built";
  const std::string log_before = read_file(inst.data_file("znlog.dta"));
  RunResult r = inst.run("zeconv35", kAnswers);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(r.last().contains("DATA HAS ALREADY BEEN CONVERTED...ABORTING CONVERSION")) << r.last().dump();
  // The log holds the version, so equal bytes show that the refused run did not mark the
  // installation again.
  EXPECT_EQ(read_file(inst.data_file("znlog.dta")), log_before);
}

}  // namespace
}  // namespace zelt::test
