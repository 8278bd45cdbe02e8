// zeverwrt, started as zemvk starts it after a merge that added fees.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "datafiles/build_transactions.h"
#include "datafiles/transactions.h"
#include "foundation/mbf.h"
#include "foundation/record_file.h"
#include "foundation/shared_state.h"
#include "tests/support/e2e.h"

namespace zelt::test {
namespace {

class Zeverwrt : public ::testing::Test {
 protected:
  // zeverwrt needs a filled state, so the menu is run once and left before any test starts. The
  // fees are written straight into the data file, where the list entries refer to them by record
  // number.
  Zeverwrt() {
    write_file(inst.file("zecustom.dta"), customization_text(1, "data/"));
    // The state as the menu fills it, then handed on by the merge.
    RunResult r = inst.run("zelt3", "0{ENTER}Y{ENTER}");
    EXPECT_EQ(r.status, 0) << r.err;
    SharedState s = inst.state();
    // Leaving the menu stores selection 0, so the value a started program would find is put back
    // by hand.
    s.selection = 1;
    inst.set_state(s);

    RecordFile fees(inst.data_file("znfee.dta"), data::fee::kRecordLength);
    data::build::FeeSpec a;
    a.date = "031525";
    a.timekeeper = 7;
    // Hours and amounts are whole hundredths: 150 is shown as 1.50 and 18750 as 187.50.
    a.hours = 150;
    a.amount = 18750;
    fees.write(1, data::build::make_fee(a, 12345678));  // client 123456.78
    // No timekeeper is set here, so the default of FeeSpec applies; the listing shows it as 1.
    data::build::FeeSpec b;
    b.date = "031625";
    b.hours = 25;
    b.amount = 2500;
    fees.write(2, data::build::make_fee(b, 500));
  }

  // The added-fee list of station 1 with `n` entries naming fees 1, 2, 1, ...
  std::string write_list(int n) const {
    char head[16];
    // Seven columns of count and seven blanks make 14 bytes, the same length as an entry. With the
    // closing null that is 15, which fits the buffer.
    std::snprintf(head, sizeof head, "%7d       ", n);
    std::string bytes = head;
    for (int e = 1; e <= n; ++e) {
      char count[8];
      std::snprintf(count, sizeof count, "%5d", e);
      // Odd entries name fee 1 and even ones fee 2, so a long list needs only two fee records. The
      // number is stored in binary and may contain zero bytes, so it is appended by range and not
      // as a C string.
      auto rec = mbf::encode_double(e % 2 == 1 ? 1 : 2);
      bytes += "A" + std::string(count) + std::string(rec.begin(), rec.end());
    }
    write_file(list_path(), bytes);
    return bytes;
  }

  std::string list_path() const { return inst.data_file("znfver01.dta"); }

  Installation inst;
};

// A page holds 15 entries, in rows 6 to 20. With 17 entries the second page shows 16 and 17 and
// leaves row 8 blank. The space turns the page, and Y empties the list.
TEST_F(Zeverwrt, ShowsTheAddedFeesPageByPageAndEmptiesTheListWhenConfirmed) {
  write_list(17);
  RunResult r = inst.run("zeverwrt", "{SNAP} {SNAP}Y{ENTER}0{ENTER}Y{ENTER}");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<Snapshot> s = r.of("zeverwrt");
  ASSERT_GE(s.size(), 2u);
  EXPECT_NE(s[0].find("< ADDED FEE TRANSACTIONS >"), 0);
  EXPECT_EQ(s[0].trimmed_at(600, 80),
            "    1         1     123456.78  03/15/25    7     1.50      187.50      1")
      << s[0].dump();
  EXPECT_EQ(s[0].trimmed_at(700, 80),
            "    2         2          5.00  03/16/25    1     0.25       25.00      2");
  EXPECT_EQ(s[0].trimmed_at(2000, 10), "   15");
  EXPECT_EQ(s[0].trimmed_at(2200, 30), "DEPRESS ANY KEY TO CONTINUE");
  EXPECT_EQ(s[1].trimmed_at(600, 5), "   16") << s[1].dump();
  EXPECT_EQ(s[1].trimmed_at(700, 5), "   17");
  EXPECT_EQ(s[1].trimmed_at(800, 5), "");
  EXPECT_EQ(s[1].trimmed_at(2200, 40), "17 ADDED FEE TRANSACTIONS.");
  EXPECT_EQ(s[1].trimmed_at(2300, 40), "VERIFIED - EMPTY THE LIST? (Y/N):");
  // Only the 14-byte head with count 0 remains; the entries themselves are cut off, not just left
  // uncounted.
  EXPECT_EQ(read_file(list_path()), "      0       ");
  // Back in the menu, which was left.
  EXPECT_EQ(r.of("zesub").size(), 1u);
}

// Byte equality proves that refusing neither rewrites the count nor drops an entry.
TEST_F(Zeverwrt, KeepsTheListWhenNotConfirmed) {
  std::string bytes = write_list(2);
  RunResult r = inst.run("zeverwrt", "N{ENTER}0{ENTER}Y{ENTER}");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(list_path()), bytes);
}

TEST_F(Zeverwrt, AnEmptyOrMissingListEndsWithTaskComplete) {
  for (bool missing : {true, false}) {
    if (missing)
      std::remove(list_path().c_str());
    else
      write_list(0);
    // The answer "xx" is not accepted and the question waits for another; "ok" passes in lower
    // case too. The last keys leave the menu that follows.
    RunResult r = inst.run("zeverwrt", "{SNAP}xx{ENTER}ok{ENTER}0{ENTER}Y{ENTER}");
    ASSERT_EQ(r.status, 0) << r.err;
    const Snapshot& s = r.nth("zeverwrt", 0);
    EXPECT_EQ(s.trimmed_at(600, 60), "NO ADDED FEE TRANSACTIONS TO VERIFY.") << s.dump();
    EXPECT_EQ(s.trimmed_at(2200, 45), "TASK COMPLETE - ENTER 'OK' TO CONTINUE...");
    EXPECT_EQ(file_exists(list_path()), !missing) << "a missing list is not made";
  }
}

}  // namespace
}  // namespace zelt::test
