// Menu choices 8 and 9 on the demo office, with time transactions written
// by the case-management command zemorvik.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "datafiles/client.h"
#include "datafiles/keyindex.h"
#include "datafiles/transactions.h"
#include "foundation/record_file.h"
#include "tests/support/e2e.h"

namespace zelt::test {
namespace {

// The time command writes three CSV rows into the exchange files, one zelt3 session shows menu 8
// and merges through menu 9, and the data files are then compared with the counters taken
// beforehand. Two rows become fees; the row for client 9999.99 is rejected.
TEST(MvkDemo, TimeTransactionsOfZemorvikMergedFromTheMainMenu) {
  Installation inst(true);
  ASSERT_TRUE(inst.made_by_setup());
  auto counters = [&] {
    // The index is opened anew on each call, so the second call sees the counts the merge left on
    // disk.
    return data::read_counters(data::BlockIndex(inst.data_file("znclient.key"), data::KeyKind::Number));
  };
  const data::ClientCounters before = counters();
  const std::string input =
      "1123.01,1,031525,0/2/1,1.5,,,,Conference on the appeal,Second line of it\n"
      "1123.01,i3,031625,1,0.75,,,,\n"
      "9999.99,1,031525,0/0/1,1,,,,Unknown client\n";
  write_file(inst.file("time.csv"), input);
  RunOptions o;
  o.cwd = inst.dir();
  o.args = {"time", inst.dir(), inst.file("time.csv")};
  const RunResult w = run_program("zemorvik", o);
  ASSERT_EQ(w.status, 0) << w.err << w.out;

  // Choice 8 shows the integration menu; R goes back.  Choice 9 merges:
  // two fees, one reject (status report, R), then zeverwrt empties its list.
  auto r = inst.run("zelt3", "8{ENTER}{SNAP}R9{ENTER}OK{ENTER}{SNAP}OK{ENTER}R{SNAP}Y{ENTER}0{ENTER}Y{ENTER}");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto shots = r.of("zemvk");
  ASSERT_GE(shots.size(), 2u);
  EXPECT_NE(shots[0].row(1).find("< MORVIK CLIENT/CASE INTEGRATION >"), std::string::npos) << shots[0].dump();
  // The loop keeps overwriting the pointer, so the last matching snapshot wins. It points into
  // shots, which must outlive it.
  const Snapshot* status = nullptr;
  for (const auto& s : shots)
    if (s.contains("FILE NAME")) status = &s;
  ASSERT_NE(status, nullptr);
  char fee_text[24];
  // The NEW column holds the total after the merge, not the number added, so an office with 40
  // fees must show 42, right-aligned in five places.
  std::snprintf(fee_text, sizeof fee_text, "%5lld", static_cast<long long>(before.fees + 2));
  EXPECT_EQ(status->text_at(827, 5), "    3") << "read";
  EXPECT_EQ(status->text_at(837, 5), fee_text) << "fees";
  EXPECT_EQ(status->text_at(847, 5), "    1") << "rejects";
  const Snapshot& z = r.nth("zeverwrt");
  EXPECT_EQ(z.trimmed_at(2200, 40), "2 ADDED FEE TRANSACTIONS.") << z.dump();

  const data::ClientCounters after = counters();
  EXPECT_EQ(after.fees, before.fees + 2);
  const RecordFile fees(inst.data_file("znfee.dta"), data::fee::kRecordLength);
  const RecordFile lines(inst.data_file("znfdesc1.dta"), data::fee_description::kRecordLength);
  // Fees are appended in row order, so the row with two description lines is the last but one and
  // timekeeper i3 is the last.
  const auto text = data::read_description(lines, fees.read(after.fees - 1));
  ASSERT_EQ(text.size(), 2u);
  EXPECT_EQ(text[0].substr(0, 24), "Conference on the appeal");
  EXPECT_EQ(fees.read(after.fees).raw(data::fee::kTimekeeper), "003");
  EXPECT_TRUE(file_exists(inst.data_file("znfee.mvk"))) << "the reject stays for a later run";

  RunOptions c;
  c.cwd = inst.dir();
  c.args = {"--check", inst.dir()};
  const RunResult checked = run_program("zedump", c);
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
}

}  // namespace
}  // namespace zelt::test
