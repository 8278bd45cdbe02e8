// zemvk's first transfer of all clients (integration menu choice 2) end to
// end: zelt_mvk.dta byte for byte, number-chain order, clients without a
// primary timekeeper, reruns, and a damaged number chain.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/client.h"
#include "datafiles/keyindex.h"
#include "foundation/mbf.h"
#include "tests/e2e/zemvk_client_fixture.h"

namespace zelt::test {
namespace {

namespace c = data::client;

constexpr std::size_t kLine = 416;

// The transfer from the integration menu, answered "OK" at both questions.
const char* kTransfer = "2OK{ENTER}{SNAP}OK{ENTER}";

std::vector<std::string> lines_of(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at + kLine <= bytes.size(); at += kLine) lines.push_back(bytes.substr(at, kLine));
  return lines;
}

class Transfer : public ::testing::Test, public MvkClientOffice {
 protected:
  std::string transfer_file() const { return data() + "zelt_mvk.dta"; }

  // Files of the data folder whose names start with "zelt_mvk." other than
  // zelt_mvk.dta itself: a new file left behind.
  std::string new_files() const {
    std::string found;
    for (const auto& e : std::filesystem::directory_iterator(data())) {
      const std::string name = e.path().filename().string();
      if (name.rfind("zelt_mvk.", 0) == 0 && name != "zelt_mvk.dta") found += name + " ";
    }
    return found;
  }

  // Writes record r of the client file.
  void put_client(std::int64_t r, const Record& rec) const {
    RecordFile f(data() + "znclient.dta", c::kRecordLength);
    f.write(r, rec);
  }
};

TEST_F(Transfer, WritesEveryClientInNumberOrderByteForByte) {
  // Record 1 carries flags and a date never entered.
  Record first = client_record(1);
  first.set_text(c::kReference, "*REF");
  first.set_text(c::kNote3, "*NOTE THREE");
  first.set_text(c::kReference2, "REF TWO");
  first.set_text(c::kZip, "12345");
  first.set_text(c::kDateAdded, "MMDDYY");
  put_client(1, first);
  // Record 4 (1001.00) has no primary timekeeper: left out.
  Record baker = client_record(4);
  baker.set_text(c::kPrimaryTimekeeper, "000");
  put_client(4, baker);
  // Record 6, 1000.50, added after the key files were written: linked into
  // the number chain between records 3 and 4 only, no key entry names it.
  Record late = client(100050, "LATE, LARRY", "ADDED LATER");
  late.set_number(c::kPreviousByNumber, 3);
  late.set_number(c::kNextByNumber, 4);
  Record three = client_record(3);
  three.set_number(c::kNextByNumber, 6);
  baker.set_number(c::kPreviousByNumber, 6);
  put_client(3, three);
  put_client(4, baker);
  put_client(6, late);

  auto r = integration(kTransfer);
  ASSERT_EQ(r.status, 0) << r.err;
  const Snapshot& s = r.nth("zemvk");
  EXPECT_NE(s.row(1).find("< TRANSFER ALL ZELT CLIENT/CASE INFORMATION TO MORVIK >"), std::string::npos);
  EXPECT_EQ(s.text_at(400, 33), "TOTAL RECORDS      CURRENT RECORD");
  // Total (13 characters at 600) from the key header; current (7 at 626) counted.
  EXPECT_EQ(s.text_at(600, 33), std::string(12, ' ') + "5" + std::string(19, ' ') + "5");
  EXPECT_EQ(s.text_at(800, 41), "TASK COMPLETE - ENTER 'OK' TO CONTINUE...");

  const auto lines = lines_of(read_file(transfer_file()));
  ASSERT_EQ(read_file(transfer_file()).size(), 5 * kLine);
  std::vector<std::string> numbers;
  for (const auto& l : lines) numbers.push_back(l.substr(0, 13));
  EXPECT_EQ(numbers, (std::vector<std::string>{"A     1000.00", "A     1000.01", "A     1000.02", "A     1000.50",
                                               "A     1002.00"}));
  auto field = [](std::string t, std::size_t w) { return t.append(w - t.size(), ' '); };
  const std::string want = "A     1000.00" + field("ANDERSON, ANNA", 50) + field("GENERAL", 50) +
                           field("1 OLD ROAD", 35) + field("", 70) + field("OLDTOWN", 20) + field("", 3) +
                           field("12345", 10) + "001001001001" + field("REF", 25) + field("REF TWO", 12) + " " +
                           field("", 70) + field("NOTE THREE", 35) + "03312025" + "\r\n";
  EXPECT_EQ(lines[0], want);
  EXPECT_EQ(lines[3].substr(13, 50), field("LATE, LARRY", 50));
  EXPECT_EQ(lines[3].substr(406, 8), "01011995") << "years from 81 are 19YY";
  // The client file is only read.
  EXPECT_EQ(client_record(1).raw(c::kReference), field("*REF", 25));
  EXPECT_EQ(new_files(), "");
}

TEST_F(Transfer, RerunLeavesOnlyTheSecondRunsLines) {
  write_file(transfer_file(), std::string(3 * kLine + 100, 'Z'));
  auto r1 = integration(kTransfer);
  ASSERT_EQ(r1.status, 0) << r1.err;
  ASSERT_EQ(read_file(transfer_file()).size(), 5 * kLine);
  Record anna = client_record(2);
  anna.set_text(c::kName2, "LEASE RENEWAL");
  put_client(2, anna);
  auto r2 = integration(kTransfer);
  ASSERT_EQ(r2.status, 0) << r2.err;
  const auto lines = lines_of(read_file(transfer_file()));
  ASSERT_EQ(read_file(transfer_file()).size(), 5 * kLine);
  EXPECT_EQ(lines[1].substr(63, 13), "LEASE RENEWAL");
}

TEST_F(Transfer, NoKeyEntryGivesAnEmptyFile) {
  data::BlockIndex key(data() + "znclient.key", data::KeyKind::Number);
  key.rewrite({});
  key.close();
  RecordFile k(data() + "znclient.key", 256);
  k.write(2, Record(std::string(256, '\0')));  // entry 1 names record 0
  k.close();
  write_file(transfer_file(), "OLD");
  auto r = integration(kTransfer);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(file_exists(transfer_file()));
  EXPECT_EQ(read_file(transfer_file()), "");
}

TEST_F(Transfer, DamagedChainStopsWithAnErrorAndKeepsTheLastTransfer) {
  auto r1 = integration(kTransfer);
  ASSERT_EQ(r1.status, 0) << r1.err;
  const std::string before = read_file(transfer_file());
  ASSERT_EQ(before.size(), 5 * kLine);
  for (double next : {2.0, 99.0}) {  // a circle back to record 2; a pointer past the end
    SCOPED_TRACE(next);
    Record three = client_record(3);
    three.set_number(c::kNextByNumber, next);
    put_client(3, three);
    auto r = inst.run("zelt3", std::string("8{ENTER}") + "2OK{ENTER}{SNAP}{ENTER}0{ENTER}Y{ENTER}");
    ASSERT_EQ(r.status, 0) << r.err;
    const Snapshot& s = r.nth("zemvk");
    EXPECT_TRUE(s.contains("ERROR # 62")) << s.dump();
    EXPECT_TRUE(s.contains("5402")) << s.dump();
    EXPECT_EQ(read_file(transfer_file()), before);
    EXPECT_EQ(new_files(), "");
  }
}

}  // namespace
}  // namespace zelt::test
