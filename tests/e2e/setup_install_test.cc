// zesetup end to end: the new and the demo installation, the refusal to
// overwrite, and zedump's reading of what it made.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "datafiles/client.h"
#include "datafiles/config.h"
#include "datafiles/keyindex.h"
#include "datafiles/masters.h"
#include "datafiles/syslog.h"
#include "datafiles/tcode.h"
#include "foundation/record_file.h"
#include "tests/support/e2e.h"

namespace zelt::test {
namespace {

// Runs zesetup and zedump from the command line and judges them by exit status, printed text and
// the bytes and records they leave on disk. run_tool starts either program with the day fixed at
// 03/31/25, so the expected month and the comparison of two demo offices do not depend on the
// calendar. Made supplies a temporary folder for one installation, and two of them stay
// independent of each other. Installing comes first wherever files are inspected, and zedump
// --check then serves as a second opinion on what zesetup wrote.
RunResult run_tool(const std::string& program, const std::string& cwd, std::vector<std::string> args) {
  RunOptions o;
  o.cwd = cwd;
  o.args = std::move(args);
  o.env["ZELT_TODAY"] = "033125";
  return run_program(program, o);
}

// Paths are put together on each call from the folder that tmp owns; the installation in it is
// made by running zesetup on dir().
struct Made {
  TempDir tmp;
  std::string dir() const { return tmp.file("office"); }
  std::string data(const std::string& name) const { return dir() + "/data/" + name; }
};

TEST(SetupInstall, NewInstallationHoldsEveryFileWithItsCountersAndChecksClean) {
  Made m;
  RunResult r = run_tool("zesetup", m.tmp.path(), {m.dir()});
  ASSERT_EQ(r.status, 0) << r.err;

  // The customization file is a 3.5 file whose data path works from the
  // program directory.
  const data::config::Customization custom = data::config::read_customization(m.dir() + "/zecustom.dta");
  EXPECT_TRUE(custom.is_35());
  EXPECT_EQ(custom.data_path(), "data/");
  EXPECT_EQ(custom.client_number_format(), "62");

  // System log: the month of ZELT_TODAY, counts raised to the maxima, the marker.
  const std::string log = read_file(m.data("znlog.dta"));
  // Five records of 70 bytes, 350 in all. Record n starts at (n - 1) * 70, so the counts in record
  // 4 begin at byte 210.
  ASSERT_EQ(log.size(), 5u * 70);
  EXPECT_EQ(log.substr(0, 5), "03/25");
  // Six counts, each right-aligned in 8 columns, which makes the 48 bytes compared here.
  EXPECT_EQ(log.substr(3 * 70, 48), "      30      30      60      60     100     100");
  EXPECT_EQ(log.substr(4 * 70, 6), "ZELT35");

  // Master files at their maxima, free records only; matrices T x N.
  const std::pair<const char*, std::size_t> sizes[] = {
      {"znempl.dta", 30 * 60},        {"znemplpr.dta", 30 * 720}, {"zncat.dta", 60 * 30},
      {"zncatpr.dta", 60 * 720},      {"zntcode.dta", 100 * 131}, {"zncprod.dta", 30 * 60 * 16},
      {"zntprod.dta", 30 * 100 * 16}, {"znlevel.dta", 9 * 20},    {"znclient.dta", 0},
      {"znfee.dta", 0},               {"znexp.dta", 0},
  };
  // A master file is written at full length from the start: 100 records of 131 bytes give 13100
  // for zntcode.dta. A matrix has one 16-byte cell for each pair, so zncprod.dta takes 30 * 60 *
  // 16 = 28800. The three files of size 0 grow only as records are added.
  for (const auto& [name, size] : sizes) EXPECT_EQ(read_file(m.data(name)).size(), size) << name;
  // One star, 58 blanks and a closing 1 fill the 60 bytes of a free record.
  EXPECT_EQ(read_file(m.data("znempl.dta")).substr(0, 60), "*" + std::string(58, ' ') + "1");
  EXPECT_EQ(read_file(m.data("zntcode.key")), "     0");
  EXPECT_EQ(read_file(m.data("znempl.key")), "     0");
  // Six zero counters of 8 columns each stand at the head of the key file even when there are no
  // clients.
  EXPECT_EQ(read_file(m.data("znclient.key")).substr(0, 48),
            "       0       0       0       0       0       0");
  EXPECT_EQ(read_file(m.data("znledger.dta")).substr(0, 8), "       0");
  EXPECT_EQ(read_file(m.dir() + "/archive/znfarch.dta").substr(0, 8), "       0");
  EXPECT_EQ(read_file(m.dir() + "/zepconfg.dta").size(), 15u * 262);
  EXPECT_EQ(read_file(m.dir() + "/zestcnfg.dta").size(), 15u * 426);
  EXPECT_EQ(read_file(m.dir() + "/zeheader.dta").size(), 83u * 62);

  RunResult check = run_tool("zedump", m.tmp.path(), {"--check", m.dir()});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_NE(check.out.find("no faults found"), std::string::npos) << check.out;
}

TEST(SetupInstall, DemoOfficeHasEveryKindOfRecordAndChecksClean) {
  Made m;
  RunResult r = run_tool("zesetup", m.tmp.path(), {"--demo", m.dir()});
  ASSERT_EQ(r.status, 0) << r.err;
  RunResult check = run_tool("zedump", m.tmp.path(), {"--check", m.dir()});
  EXPECT_EQ(check.status, 0) << check.out << check.err;

  const data::syslog::Counters counts = data::syslog::SystemLog(m.dir() + "/data/").counters();

  // Transaction codes of every type, with alpha codes in the index.
  RecordFile codes(m.data("zntcode.dta"), data::tcode::kRecordLength, OpenMode::ReadOnly);
  std::set<char> types;
  // The set keeps one of each type however many codes share it, so the loop below only has to ask
  // whether a type is present.
  for (std::int64_t n = 1; n <= counts.codes; ++n) types.insert(codes.read(n).raw(data::tcode::kType)[0]);
  for (char t : std::string("01234569*")) EXPECT_TRUE(types.count(t)) << "type " << t;
  EXPECT_GT(data::read_code_index(m.data("zntcode.key")).size(), 10u);

  // A dozen timekeepers, a few hundred clients with fees and costs.
  RecordFile keepers(m.data("znempl.dta"), data::masters::kTimekeeperLength, OpenMode::ReadOnly);
  int in_use = 0;
  // The condition adds 0 or 1. The log's count covers free records too, so in_use can be smaller
  // than counts.timekeepers.
  for (std::int64_t t = 1; t <= counts.timekeepers; ++t) in_use += !data::masters::is_free(keepers.read(t));
  EXPECT_GE(in_use, 10);
  const data::ClientCounters cc =
      data::read_counters(data::BlockIndex(m.data("znclient.key"), data::KeyKind::Number, OpenMode::ReadOnly));
  EXPECT_GE(cc.clients, 200);
  EXPECT_GT(cc.fees, cc.clients);
  EXPECT_GT(cc.costs, 0);
  EXPECT_GT(cc.fee_descriptions, 0);

  // Printers: defined, network and undefined definitions.
  data::config::PrinterFile printers(data::config::PrinterKind::Report, m.dir() + "/zepconfg.dta");
  int defined = 0, network = 0, undefined = 0;
  for (int n = 1; n <= 15; ++n) {
    const auto p = printers.entry(n);
    p.defined() ? ++defined : ++undefined;
    // An entry counts as network only when it is also defined, so network is a part of defined,
    // while defined and undefined together make 15.
    network += p.defined() && p.network();
  }
  EXPECT_GE(defined, 3);
  EXPECT_GE(network, 1);
  EXPECT_GE(undefined, 1);

  // Two demo installations of one day are the same byte for byte.
  Made again;
  // The second office lies in another folder, so equal bytes also show that the path does not find
  // its way into these files.
  ASSERT_EQ(run_tool("zesetup", again.tmp.path(), {"--demo", again.dir()}).status, 0);
  for (const char* f : {"znclient.dta", "znfee.dta", "znname.key", "zntcode.dta"})
    EXPECT_EQ(read_file(m.data(f)), read_file(again.data(f))) << f;
}

TEST(SetupInstall, RefusesAnExistingInstallationUnlessForced) {
  Made m;
  ASSERT_EQ(run_tool("zesetup", m.tmp.path(), {m.dir()}).status, 0);
  const std::string custom = m.dir() + "/zecustom.dta";
  // This text and the extra file below are markers: if either changes, a run has written over it.
  write_file(custom, "OLDZELT35\r\nchanged by the office\r\n");
  write_file(m.dir() + "/notes.txt", "the office's own file");

  RunResult again = run_tool("zesetup", m.tmp.path(), {"--demo", m.dir()});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("already holds an installation"), std::string::npos) << again.err;
  EXPECT_EQ(read_file(custom), "OLDZELT35\r\nchanged by the office\r\n");
  // The first installation was not a demo and has no clients, so a size of 0 shows that the
  // refused --demo run added no data.
  EXPECT_EQ(read_file(m.data("znclient.dta")).size(), 0u);

  // With --force the customization is written anew and reads as 3.5 again, and the demo clients
  // appear, but notes.txt, which is no part of an installation, has to survive.
  RunResult forced = run_tool("zesetup", m.tmp.path(), {"--force", "--demo", m.dir()});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_TRUE(data::config::read_customization(custom).is_35());
  EXPECT_GT(read_file(m.data("znclient.dta")).size(), 0u);
  EXPECT_EQ(read_file(m.dir() + "/notes.txt"), "the office's own file");
  EXPECT_EQ(run_tool("zedump", m.tmp.path(), {"--check", m.dir()}).status, 0);
}

TEST(SetupInstall, CommandLineErrorsExitWithStatusTwo) {
  TempDir tmp;
  // In turn: no folder, an unknown option, two folders, a code count that is not accepted, and two
  // options that exclude each other. Status 2 means a wrong command line, while a refused or
  // failed run gives 1.
  const std::vector<std::vector<std::string>> bad = {
      {}, {"--bogus", "x"}, {"a", "b"}, {"--codes", "1000", "x"}, {"--demo", "--large", "x"}};
  for (const auto& args : bad) {
    RunResult r = run_tool("zesetup", tmp.path(), args);
    EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
  }
  // x is relative to the working directory tmp, so a folder made in spite of the error would be at
  // this path.
  EXPECT_FALSE(file_exists(tmp.file("x")));
  EXPECT_EQ(run_tool("zedump", tmp.path(), {}).status, 2);
  EXPECT_EQ(run_tool("zedump", tmp.path(), {tmp.path(), "nosuch.dta"}).status, 2);
  // A folder without an installation is no installation to inspect.
  RunResult none = run_tool("zedump", tmp.path(), {"--check", tmp.path()});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("zecustom.dta"), std::string::npos) << none.err;
}

TEST(SetupInstall, DumpShowsRecordsAsNamedFields) {
  Made m;
  ASSERT_EQ(run_tool("zesetup", m.tmp.path(), {"--demo", m.dir()}).status, 0);
  RunResult code = run_tool("zedump", m.tmp.path(), {m.dir(), "zntcode.dta", "1"});
  ASSERT_EQ(code.status, 0) << code.err;
  EXPECT_NE(code.out.find("alpha_code         = \"OFF\""), std::string::npos) << code.out;
  EXPECT_NE(code.out.find("rate               =  150000"), std::string::npos) << code.out;

  // The name is given in capitals and still has to find znclient.key. For a key file the numbers
  // count entries, not records.
  RunResult key = run_tool("zedump", m.tmp.path(), {m.dir(), "ZNCLIENT.KEY", "17", "17"});
  ASSERT_EQ(key.status, 0) << key.err;
  // Record 1 is the header and entry 17 opens record 3, so record 2 holds entries 1 to 16.
  EXPECT_NE(key.out.find("entry 17 (record 3, byte 0)"), std::string::npos) << key.out;

  RunResult log = run_tool("zedump", m.tmp.path(), {m.dir(), "znlog.dta"});
  EXPECT_NE(log.out.find("version = \"ZELT35\""), std::string::npos) << log.out;
}

}  // namespace
}  // namespace zelt::test
