// The fee pass with its productivity totals, and the timekeeper, category,
// transaction code and key file passes that use them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datafiles/build_v34_transactions.h"
#include "datafiles/keyindex.h"
#include "datafiles/masters.h"
#include "datafiles/tcode.h"
#include "datafiles/transactions.h"
#include "datafiles/v34_transactions.h"
#include "foundation/error.h"
#include "programs/conversion/pass_test_fixture.h"
#include "programs/conversion/passes.h"
#include "programs/conversion/places.h"
#include "programs/conversion/productivity.h"

namespace zelt::conv::testing {
namespace {

namespace b = data::build34;
namespace m = data::masters;

class FeePassTest : public PassTest {
 protected:
  // Sets the count from the records written, so file and count agree unless a test changes the
  // count afterwards.
  void write_fees(const std::vector<b::Fee>& fees) {
    std::vector<Record> recs;
    for (const b::Fee& f : fees) recs.push_back(b::make_fee(f));
    b::write_records(data("znfee.dta"), data::v34::fee::kRecordLength, recs);
    run_.counts.fees = static_cast<std::int64_t>(fees.size());
  }
  std::string fee(int n) { return record(data("znfee.dta"), data::fee::kRecordLength, n); }
};

TEST_F(FeePassTest, ConvertsEveryFieldOfAFee) {
  // The values are chosen to show the changes of form: timekeeper " 7" becomes "007", code "007"
  // becomes "  7" and the blank bill code becomes "0". The reserved blank and the origin "B" have
  // no counterpart among the 3.4 fields set here.
  b::Fee f;
  f.client_number = 100123;
  f.timekeeper = " 7";
  f.date = "030195";
  f.bill_code = " ";
  f.rate_level = "3";
  f.code = "007";
  f.type = "0";
  f.hours = 150;
  f.amount = 15000;
  f.status = "P";
  f.sales_tax = "Y";
  f.rate = 10000;
  f.category = " 12";
  f.next = 4;
  f.first_description = 9;
  f.client_record = 2;
  write_fees({f});
  fee_pass(run_);

  namespace n = data::fee;
  Record want(static_cast<std::size_t>(n::kRecordLength));
  want.set_number(n::kClientNumber, 100123);
  want.put(n::kTimekeeper.offset, "007");
  want.put(n::kDate.offset, "030195");
  want.put(n::kBillCode.offset, "0");
  want.put(n::kRateLevel.offset, "3");
  want.put(n::kCode.offset, "  7");
  want.put(n::kType.offset, "0");
  want.set_number(n::kHours, 150);
  want.set_number(n::kAmount, 15000);
  want.put(n::kStatus.offset, "P");
  want.put(n::kSalesTaxCode.offset, "Y");
  want.set_number(n::kRate, 10000);
  want.put(n::kCategory.offset, " 12");
  want.set_number(n::kNext, 4);
  want.set_number(n::kFirstDescription, 9);
  want.set_number(n::kClientRecord, 2);
  want.put(n::kReserved.offset, " ");
  want.put(n::kOrigin.offset, "B");
  // Comparing the whole file also checks its length, which a field by field comparison would not.
  EXPECT_EQ(test::read_file(data("znfee.dta")), want.bytes());
  EXPECT_FALSE(test::file_exists(data("znfee.new")));
}

// Beginning month 4, current month 6 of 95: the reporting year starts in
// April 1995, so fees up to March 1995 count.
TEST_F(FeePassTest, SumsTheFeesBeforeTheReportingYear) {
  run_.begin_month = "04";
  run_.current_month = "06";
  run_.current_year = "95";
  // The rate is the same for all these fees, while the stored amount varies, which shows whether a
  // total came from the rate or from the amount.
  auto make = [](std::string tk, std::string date, std::string bill, double hours, double amount,
                std::string category) {
    b::Fee f;
    f.timekeeper = tk;
    f.date = date;
    f.bill_code = bill;
    f.hours = hours;
    f.amount = amount;
    f.rate = 10033;
    f.category = category;
    return f;
  };
  std::vector<b::Fee> fees = {
      make("07", "033195", "0", 150, 1, "  5"),  // month before: 10033 * 150 / 100 = 15049.5 -> 15050
      make("07", "040195", "0", 999, 9, "  5"),  // first month of the year: nothing
      make(" 7", "120194", "1", 50, 7000, "  5"),  // bill code 1: hours and amount, groups 3 and 4
      make("07", "010181", "2", 10, 500, "  6"),   // 1981
      make("07", "010180", "2", 10, 500, "  6"),   // 2080: after
  };
  // The deleted fee and the fee of type 6 are dated before the reporting year, so their status and
  // type alone keep them out. Their 77 and 88 would show up in the sums below.
  fees.push_back(make("07", "010195", "0", 77, 77, "  5"));
  fees.back().status = "D";
  fees.push_back(make("07", "010195", "0", 88, 88, "  5"));
  fees.back().type = "6";
  write_fees(fees);
  fee_pass(run_);

  // The first index is the group, the second the timekeeper number, and "07" and " 7" both lead to
  // 7. Groups 3 and 4 add the fees with bill codes 1 and 2: 50 + 10 = 60 and 7000 + 500 = 7500.
  // Were year 80 read as 1980, they would be 70 and 8000.
  const auto& t = run_.productivity.timekeeper;
  EXPECT_EQ(t[0][7], 150);
  EXPECT_EQ(t[1][7], 15050);
  EXPECT_EQ(t[2][7], 60);
  EXPECT_EQ(t[3][7], 7500);
  // The same fees split by category: 5 takes 50 and 7000, 6 takes 10 and 500.
  const auto& c = run_.productivity.category;
  EXPECT_EQ(c[0][5], 150);
  EXPECT_EQ(c[1][5], 15050);
  EXPECT_EQ(c[2][5], 50);
  EXPECT_EQ(c[3][5], 7000);
  EXPECT_EQ(c[2][6], 10);
  EXPECT_EQ(c[3][6], 500);
  // The deleted fee is converted all the same.
  EXPECT_EQ(fee(6).substr(data::fee::kStatus.offset, 1), "D");
}

TEST_F(FeePassTest, ANumberOutsideItsTableStopsTheRun) {
  // The fixture's reporting year begins in January 1995, so fees of 1994 count towards the totals
  // and their numbers are needed as table positions. Category 321 has no place in its table.
  b::Fee inside;
  inside.date = "010194";
  b::Fee outside = inside;
  outside.category = "321";
  write_fees({inside, outside});
  expect_error([&] { fee_pass(run_); }, 9, "znfee.dta record 2");
  // The old file is whole and in its place.
  EXPECT_EQ(test::read_file(data("znfee.dta")).size(), 2u * data::v34::fee::kRecordLength);
}

TEST_F(FeePassTest, AFileShorterThanItsCountStops) {
  write_fees({b::Fee{}});
  // One record is on disk, so reading runs out before the count is reached.
  run_.counts.fees = 3;
  expect_error([&] { fee_pass(run_); }, 62, "znfee.dta");
}

// The fee, cost/payment and archive passes run at the same time: a stop in
// one names that pass's own place, the earliest pass's error is the one the
// run stops with, and the passes that did not stop put whole files in place.
TEST_F(FeePassTest, PassesRunAtOnceStopWithTheirOwnPlace) {
  b::Fee inside;
  inside.date = "010194";
  b::Fee outside = inside;
  outside.category = "321";
  const std::string cost_path = data("znexp.dta");
  // The file holds one record whatever the count says: a count of 1 converts and a count of 3
  // stops the cost pass. It is written again for each case because an earlier run may have left it
  // in the 3.5 layout.
  auto write_costs = [&](std::int64_t count) {
    b::write_records(cost_path, data::v34::cost::kRecordLength, {b::make_cost(b::Cost{})});
    run_.counts.costs = count;
  };
  // Gives the place of the error the run stops with, or 0 when it ends without one.
  auto place_of = [&](const std::function<void()>& meanwhile = {}) {
    try {
      fee_cost_and_archive_passes(run_, meanwhile);
    } catch (const Error& e) {
      return e.place();
    }
    return 0;
  };

  // The fee pass stops; the cost file is converted all the same.
  write_fees({inside, outside});
  write_costs(1);
  EXPECT_EQ(place_of(), places::kConvFees);
  // The file sizes tell the layouts apart: the 3.4 length means the pass stopped before its swap,
  // the 3.5 length that it went through.
  EXPECT_EQ(test::read_file(data("znfee.dta")).size(), 2u * data::v34::fee::kRecordLength);
  EXPECT_EQ(test::read_file(cost_path).size(), static_cast<std::size_t>(data::cost::kRecordLength));

  // The cost pass stops (a file shorter than its count), on its thread.
  write_fees({inside});
  write_costs(3);
  EXPECT_EQ(place_of(), places::kConvCosts);
  EXPECT_EQ(test::read_file(data("znfee.dta")).size(), static_cast<std::size_t>(data::fee::kRecordLength));
  EXPECT_EQ(test::read_file(cost_path).size(), static_cast<std::size_t>(data::v34::cost::kRecordLength));

  // Both stop: the fee pass comes first, and the passes run meanwhile on
  // this thread before it.
  write_fees({inside, outside});
  write_costs(3);
  EXPECT_EQ(place_of(), places::kConvFees);
  // Needs no new files: both passes stopped in the run before, so the 3.4 files are still there
  // and both stop again. The error raised meanwhile is still the one reported.
  EXPECT_EQ(place_of([] {
              // The scope supplies the place that fail() reports, as it is given just a number and
              // a detail.
              PlaceScope place(places::kConvReceipts);
              fail(62, "receipts");
            }),
            places::kConvReceipts);
}

// The block is the distance from the beginning month to the current one, wrapped at 12, with 0
// raised to 1. For 4 and 3 that is 3 - 4 + 12 = 11, and for 12 and 12 it is 0, so block 1.
TEST(ProductivityBlock, IsTheMonthBeforeTheCurrentOne) {
  struct Case {
    int begin, current, block;
  } cases[] = {{1, 1, 1}, {1, 2, 1}, {1, 3, 2}, {4, 3, 11}, {11, 2, 3}, {12, 12, 1}};
  for (const Case& c : cases) EXPECT_EQ(productivity_block(c.begin, c.current), c.block) << c.begin << "/" << c.current;
}

class MasterPassTest : public PassTest {
 protected:
  // Figures 1-24 as 10, 20, ..., the cleared ones (5-10) 0.
  static b::Master master(const std::string& text) {
    b::Master mm;
    mm.text = text;
    // Figure i stands at index i - 1. As each nonzero figure is ten times its number, the expected
    // sums can be read back: 210 is figure 21.
    for (int i = 1; i <= 24; ++i) mm.figures[static_cast<std::size_t>(i - 1)] = (i >= 5 && i <= 10) ? 0 : 10.0 * i;
    return mm;
  }
};

TEST_F(MasterPassTest, TimekeeperTakesItsTotalsIntoTheBlockBeforeTheCurrentMonth) {
  std::string text = "ANNA ADAMS          AAA 15000 12000     0     0     0     0";
  std::vector<Record> recs;
  // Six free records come first so that the named timekeeper is number 7, the position its totals
  // are stored under.
  for (int i = 1; i <= 7; ++i) recs.push_back(b::make_timekeeper(master(i == 7 ? text : "*")));
  b::write_records(data("znempl.dta"), data::v34::timekeeper::kRecordLength, recs);
  run_.counts.timekeepers = 7;
  run_.begin_month = "01";
  run_.current_month = "03";  // block 2
  run_.productivity.timekeeper[0][7] = 150;
  run_.productivity.timekeeper[1][7] = 15000;
  run_.productivity.timekeeper[2][7] = 50;
  run_.productivity.timekeeper[3][7] = 7000;
  timekeeper_pass(run_);

  // The text is 59 bytes long, and the "1" added after it completes the 60-byte record.
  EXPECT_EQ(record(data("znempl.dta"), m::kTimekeeperLength, 7), text + "1");
  EXPECT_EQ(test::read_file(data("znempl.dta")).size(), 7u * m::kTimekeeperLength);
  const std::string prod = record(data("znemplpr.dta"), m::kProductivityLength, 7);
  // One block takes 60 bytes: a single, four doubles, then a single and a double for each of two
  // pairs. The four totals are added to differences of the timekeeper's own figures: 150 + 10 -
  // 210 = -50, 15000 + 20 - 30 - 220 + 40 = 14810, 50 + 110 - 230 = -70 and 7000 + 120 - 240 =
  // 6880.
  std::string block = sgl(10) + dbl(20) + dbl(30) + dbl(40) + dbl(0) +
                      sgl(150 + (10 - 210)) + dbl(15000 + (20 - 30 - 220 + 40)) +
                      sgl(50 + (110 - 230)) + dbl(7000 + (120 - 240));
  // Twelve blocks make 720 bytes. Block 2 follows 60 zero bytes and is followed by ten empty
  // blocks.
  EXPECT_EQ(prod, std::string(60, '\0') + block + std::string(600, '\0'));
  // A timekeeper without totals gets its own figures only.
  const std::string prod1 = record(data("znemplpr.dta"), m::kProductivityLength, 1);
  // Offset 60 + 36 skips block 1 and the leading single and four doubles of block 2.
  EXPECT_EQ(prod1.substr(60 + 36, 4), sgl(10 - 210));
}

TEST_F(MasterPassTest, CategoryBuildsItsRecordFromItsOwnFigures) {
  b::write_records(data("zncat.dta"), data::v34::category::kRecordLength,
                   {b::make_category(master("TRAVEL"))});
  run_.counts.categories = 1;
  run_.current_month = "01";  // block 1
  // The first index counts groups from 0, so this is group 3 of category 1, and it appears as the
  // 5 in 5 + 110 - 230 = -115. The other three groups show the category's own figures alone.
  run_.productivity.category[2][1] = 5;
  category_pass(run_);
  EXPECT_EQ(test::read_file(data("zncat.dta")), "TRAVEL" + std::string(24, ' '));
  const std::string prod = test::read_file(data("zncatpr.dta"));
  // An assertion, because substr on a shorter file would compare less than a block or throw.
  ASSERT_EQ(prod.size(), 720u);
  EXPECT_EQ(prod.substr(0, 60), sgl(10) + dbl(20) + dbl(30) + dbl(40) + dbl(0) + sgl(10 - 210) +
                                    dbl(20 - 30 - 220 + 40) + sgl(5 + 110 - 230) + dbl(120 - 240));
}

TEST_F(MasterPassTest, ACountAboveTheTableStopsBeforeWriting) {
  std::vector<Record> recs(100, b::make_timekeeper(master("*")));
  b::write_records(data("znempl.dta"), data::v34::timekeeper::kRecordLength, recs);
  run_.counts.timekeepers = 100;
  // The count is compared with the table limit before a file is opened, so the old file keeps its
  // 100 records and no productivity file appears.
  expect_error([&] { timekeeper_pass(run_); }, 9, "znempl.dta");
  EXPECT_FALSE(test::file_exists(data("znemplpr.dta")));
  EXPECT_EQ(test::read_file(data("znempl.dta")).size(), 100u * data::v34::timekeeper::kRecordLength);
}

TEST_F(PassTest, TransactionCodeClassFollowsTheType) {
  // For types 0 and 5 the yearly figures decide: a nonzero one, even -3, gives 'A', and two zeros
  // give 'F'. The other types here have a class of their own, so 5 under type 6 still gives 'F'.
  struct Case {
    const char* type;
    double billable, non_billable;
    char cls;
  } cases[] = {{"0", 0, 0, 'F'}, {"0", 12, 0, 'A'}, {"5", 0, -3, 'A'}, {"5", 0, 0, 'F'},
               {"1", 9, 9, ' '}, {"2", 0, 0, ' '}, {"3", 0, 0, 'A'},  {"4", 0, 0, 'A'},
               {"9", 0, 0, 'A'}, {"6", 5, 0, 'F'}, {"7", 5, 0, ' '}};
  std::vector<Record> recs;
  for (const Case& c : cases) {
    b::Tcode t;
    t.type = c.type;
    t.billable_year = c.billable;
    t.non_billable_year = c.non_billable;
    t.rest = "DESCRIPTION";
    recs.push_back(b::make_tcode(t));
  }
  b::write_records(data("zntcode.dta"), data::v34::tcode::kRecordLength, recs);
  run_.counts.tcodes = static_cast<std::int64_t>(recs.size());
  // Replaces the fixture's 'E'; the expected classes are those for this treatment.
  run_.cost_treatment = 'A';
  tcode_pass(run_);
  for (std::size_t i = 0; i < recs.size(); ++i) {
    const std::string got = record(data("zntcode.dta"), data::tcode::kRecordLength, static_cast<int>(i) + 1);
    // The 3.4 record is kept byte for byte, with the class and a "0" added behind it.
    EXPECT_EQ(got, recs[i].bytes() + std::string(1, cases[i].cls) + "0") << "type " << cases[i].type;
  }
}

TEST_F(PassTest, KeyFilesLeaveOutFreeRecordsAndBlankKeys) {
  // Builds a 60-byte record in the 3.5 layout, since the key files are made from files already
  // converted. The initials after the 20-byte name are the key.
  auto tk = [](std::string name, std::string initials) {
    name.resize(20, ' ');
    return Record(name + initials + std::string(36, ' ') + "1");
  };
  b::write_records(data("znempl.dta"), m::kTimekeeperLength,
                   {tk("ZED", "ZZZ"), tk("*", "FRE"), tk("ANNA", "AAA"), tk("NONE", "   ")});
  run_.counts.timekeepers = 4;
  std::vector<Record> codes;
  for (const char* alpha : {"TRV", "   ", "FEE"}) {
    Record r(static_cast<std::size_t>(data::tcode::kRecordLength));
    // The key of a transaction code follows its one-byte type, so the second record is left out
    // for its blank key although its type is filled.
    r.put(0, std::string("0") + alpha);
    codes.push_back(r);
  }
  b::write_records(data("zntcode.dta"), data::tcode::kRecordLength, codes);
  run_.counts.tcodes = 3;
  // An older index with more entries than the new one leaves nothing behind.
  test::write_file(data("znempl.key"), "     4AAA  3BBB  4CCC  5ZZZ  1");
  rebuild_key_files(run_);
  // The index is a count six wide, then a three-byte key and a record number three wide per entry,
  // sorted by key. ANNA is record 3 and ZED record 1, so AAA precedes ZZZ. Comparing the whole
  // file would reveal a remainder of the longer old index.
  EXPECT_EQ(test::read_file(data("znempl.key")), "     2AAA  3ZZZ  1");
  EXPECT_EQ(test::read_file(data("zntcode.key")), "     2FEE  3TRV  1");
}

}  // namespace
}  // namespace zelt::conv::testing
