// zeconv35 -A: the archive-only run over the archives of the current
// directory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/build_v34_transactions.h"
#include "datafiles/v34_transactions.h"
#include "tests/support/e2e.h"

namespace zelt::test {
namespace {

namespace b = data::build34;

// Runs zeconv35 -A over small archives and checks the screens, the converted bytes, and that the
// fee archive stays untouched when the operator stops. SetUp writes two fee records and one cost
// record in the old layout and keeps the bytes of the fee file in fee_before_ for later
// comparison. run starts the program inside that folder, because it looks for the archives in the
// current directory.
class ArchiveOnlyRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<Record> fees = {Record(b::fee_archive_record("     1001.00", " 07", "01/02/95 WORK", "X1 005", "LETTER")),
                                Record(b::fee_archive_record("D    1002.00", " 07", "01/02/95 WORK", "X1 005", "OLD"))};
    b::write_counted(dir_.file("znfarch.dta"), data::v34::archive::kRecordLength, fees);
    b::write_counted(dir_.file("zncarch.dta"), data::v34::archive::kRecordLength,
                     {Record(b::cost_archive_record("     1001.00", "C01", "01/03/95 COPY", "X 3017", "COPIES"))});
    fee_before_ = read_file(dir_.file("znfarch.dta"));
  }
  RunResult run(const std::string& keys, const std::string& arg = "-A") {
    RunOptions o;
    o.cwd = dir_.path();
    o.keys = keys;
    o.args = {arg};
    return run_program("zeconv35", o);
  }
  TempDir dir_;
  std::string fee_before_;
};

TEST_F(ArchiveOnlyRun, ConvertsBothArchivesAfterTheBackupQuestion) {
  RunResult r = run("{SNAP}y{ENTER}");
  ASSERT_EQ(r.status, 0) << r.err;
  const Snapshot& intro = r.snaps.at(0);
  EXPECT_EQ(intro.trimmed_at(400, 80), "You have selected to convert JUST the ARCHIVE data.  The Fee and Cost/Payment");
  EXPECT_EQ(intro.trimmed_at(500, 80), "archive files are assumed to be in the current dirrectory.");
  EXPECT_EQ(intro.trimmed_at(1500, 38), "HAVE YOU BACKED UP YOUR FILES? (Y/N):");
  // The prompt takes 38 columns from 1500, so the answer field is at 1538. It is preset to N, and
  // the test has to type y over it.
  EXPECT_EQ(intro.text_at(1538, 1), "N");
  EXPECT_GE(intro.fg_at(700), 16) << "WARNING blinks";

  const Snapshot& end = r.last();
  EXPECT_TRUE(end.contains("ARCHIVE CONVERSION FINISHED!")) << end.dump();
  EXPECT_EQ(end.trimmed_at(1400, 50), "FEE ARCHIVE               2           2         2");
  const std::string fee = read_file(dir_.file("znfarch.dta"));
  // Three records of 77 bytes, 231 in all: one ahead of the two fees, which start at bytes 77 and
  // 154.
  ASSERT_EQ(fee.size(), 3u * 77);
  EXPECT_EQ(fee.substr(77, 77), std::string("     1001.00 00701/02/95 WORK  1 0 005LETTER") + std::string(29, ' ') + " B" +
                                    "\r\n");
  // The record marked D is converted too. Its first 70 bytes come over unchanged from byte 144,
  // the third record of 72 bytes in the old file.
  EXPECT_EQ(fee.substr(154, 70), fee_before_.substr(144, 70));
  // The run never asks for the cost treatment: "E".
  const std::string cost = read_file(dir_.file("zncarch.dta"));
  EXPECT_EQ(cost.substr(77 + 61, 7), " 0000E ");
  EXPECT_FALSE(file_exists(dir_.file("znfarch.new")));
}

TEST_F(ArchiveOnlyRun, StopsWithoutABackupOrOnEscape) {
  struct Case {
    const char* keys;
    int position;
    const char* text;
  } cases[] = {{"N{ENTER}", 1600, "BACK UP YOUR ARCHIVE DATA AND RUN THIS PROGRAM AGAIN."},
               {"x{ENTER}{ESC}", 1900, "PROGRAM ABORTED."}};
  for (const Case& c : cases) {
    // Both cases share one folder, so the second starts from intact archives only because the
    // first has changed nothing.
    RunResult r = run(c.keys);
    EXPECT_EQ(r.last().trimmed_at(c.position, 60), c.text) << r.last().dump();
    EXPECT_EQ(read_file(dir_.file("znfarch.dta")), fee_before_);
  }
}

}  // namespace
}  // namespace zelt::test
