// The fee and cost/payment archive passes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "datafiles/build_v34_transactions.h"
#include "datafiles/v34_transactions.h"
#include "programs/conversion/pass_support.h"
#include "programs/conversion/pass_test_fixture.h"
#include "programs/conversion/passes.h"

namespace zelt::conv::testing {
namespace {

namespace b = data::build34;

// The header written here holds the number of records given. The passes take their count from
// run_.counts instead, so a test sets both and can let them disagree.
void write_archive(const std::string& path, const std::vector<std::string>& records) {
  std::vector<Record> recs;
  for (const std::string& r : records) recs.emplace_back(r);
  b::write_counted(path, data::v34::archive::kRecordLength, recs);
}

TEST_F(PassTest, FeeArchiveRecordsAreRebuiltAndDeletedOnesKept) {
  const std::string deleted =
      b::fee_archive_record("D    1001.00", " 07", "01/02/95 SMITH", "X12  5", "LETTER TO THE COURT", "\r\n");
  write_archive(run_.archive_file("znfarch.dta"),
                {b::fee_archive_record("     1001.00", " 07", "01/02/95 SMITH", "X13  5", "LETTER TO THE COURT"),
                 deleted,
                 b::fee_archive_record("     1002.00", "A12", "TEXT ONE", "X 0 12", "TEXT TWO", "\x1a\n")});
  run_.counts.fee_archive = 3;
  fee_archive_pass(run_);

  const std::string path = run_.archive_file("znfarch.dta");
  // One header and three records of 77 characters; deleted records stay in the file and are
  // counted like the others.
  ASSERT_EQ(test::read_file(path).size(), 4u * 77);
  EXPECT_EQ(record(path, 77, 1), "       3" + std::string(69, ' '));
  // Timekeeper " 07" gets a 0 after its first character and becomes " 007". Of "X13  5" the X is
  // dropped, 1 and 3 become " 1" and " 3", and "  5" is widened to "   5".
  EXPECT_EQ(record(path, 77, 2), std::string("     1001.00") + " 007" + "01/02/95 SMITH" + " 1" + " 3" + "   5" +
                                     "LETTER TO THE COURT                " + " B" + "\r\n");
  // The old record end sits at offset 70 and the new one at 75, so a deleted record gets five
  // blanks between its kept text and its end.
  EXPECT_EQ(record(path, 77, 3), deleted.substr(0, 70) + "     " + "\r\n");
  // A blank bill code and a rate level "0" both become " 0".
  EXPECT_EQ(record(path, 77, 4), std::string("     1002.00") + "A012" + "TEXT ONE      " + " 0" + " 0" + "  12" +
                                     "TEXT TWO" + std::string(27, ' ') + " B" + "\x1a\n");
  EXPECT_FALSE(test::file_exists(run_.archive_file("znfarch.new")));
}

TEST_F(PassTest, CostArchiveRecordsCarryTheCostTreatment) {
  run_.cost_treatment = 'A';
  write_archive(run_.archive_file("zncarch.dta"),
                {b::cost_archive_record("     1001.00", "PAY", "03/04/95 FILE", "X45 17", "COPIES",
                                        "NOT CARRIED ")});
  run_.counts.cost_archive = 1;
  cost_archive_pass(run_);
  // "X45 17" splits into " 4", " 5" and "  17" as in the fee archive. The last text given to the
  // builder has no place in the new record, while " 0000" and the treatment are added by the pass.
  EXPECT_EQ(record(run_.archive_file("zncarch.dta"), 77, 2),
            std::string("     1001.00") + " PAY" + "03/04/95 FILE " + " 4" + " 5" + "  17" + "COPIES" +
                std::string(17, ' ') + " 0000" + "A " + "     " + " B" + "\r\n");
}

TEST_F(PassTest, AnArchiveWithoutRecordsKeepsOnlyItsHeader) {
  // The file exists and holds a header, so the pass copies it through the normal stream and widens
  // it from 72 to 77 characters, unlike the archives that were never written.
  write_archive(run_.archive_file("znfarch.dta"), {});
  run_.counts.fee_archive = 0;
  fee_archive_pass(run_);
  EXPECT_EQ(test::read_file(run_.archive_file("znfarch.dta")), "       0" + std::string(69, ' '));
}

TEST_F(PassTest, AnArchiveNeverWrittenGetsAHeaderInTheFullConversionOnly) {
  // Missing or empty 3.4 archives: the full conversion leaves 3.5 archives
  // of one header record; the archive-only run leaves the folder as it was.
  struct Case {
    bool archive_only;
    bool empty_file;
  };
  for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(std::string(c.archive_only ? "archive only" : "full") + (c.empty_file ? ", empty" : ", missing"));
    run_.archive_only = c.archive_only;
    for (const char* name : {"znfarch.dta", "zncarch.dta"}) {
      // The full conversion of the case before leaves archives behind, so they are removed before
      // each case.
      std::remove(run_.archive_file(name).c_str());
      if (c.empty_file) test::write_file(run_.archive_file(name), "");
    }
    run_.counts.fee_archive = run_.counts.cost_archive = 0;
    fee_archive_pass(run_);
    cost_archive_pass(run_);
    for (const char* name : {"znfarch.dta", "zncarch.dta"}) {
      if (c.archive_only) {
        EXPECT_FALSE(test::file_exists(run_.archive_file(name))) << name;
      } else {
        EXPECT_EQ(test::read_file(run_.archive_file(name)), "       0" + std::string(69, ' ')) << name;
      }
      EXPECT_FALSE(test::file_exists(new_name(run_.archive_file(name)))) << name;
    }
  }
}

TEST_F(PassTest, AnArchiveShorterThanItsCountStops) {
  write_archive(run_.archive_file("zncarch.dta"), {b::cost_archive_record("1", "", "", "", "")});
  run_.counts.cost_archive = 2;
  expect_error([&] { cost_archive_pass(run_); }, 62, "zncarch.dta");
  // Header and single record are still 72 characters each: the old archive is replaced only after
  // the whole new one is finished, so a stop midway leaves it as it was.
  EXPECT_EQ(test::read_file(run_.archive_file("zncarch.dta")).size(), 2u * 72);
}

}  // namespace
}  // namespace zelt::conv::testing
