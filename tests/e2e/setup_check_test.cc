// zedump --check on damaged demo installations: each fault is reported
// with its file, record and field, and the check exits with status 1.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "datafiles/client.h"
#include "datafiles/keyindex.h"
#include "datafiles/syslog.h"
#include "datafiles/tcode.h"
#include "datafiles/transactions.h"
#include "foundation/record_file.h"
#include "tests/support/e2e.h"

namespace zelt::test {
namespace {

namespace c = data::client;

// Builds a fresh demo installation, damages its stored pointers, keys or counts through the data
// file classes, and expects the checker's report to name the file, record and field of the damage.
// SetUp calls make, and the helpers derive their paths from tmp, so a later make moves them all to
// the new folder. Damage is written first, then check runs zedump over the folder, and
// expect_fault looks for the wanted location in what it printed. Tests that loop over cases call
// make for each one, so the damage of one case cannot show up in the next.
class SetupCheck : public ::testing::Test {
 public:
  void SetUp() override { make(); }

  // A fresh demo installation in a new temporary folder.
  void make() {
    // The assignment destroys the previous TempDir object. Path strings and file objects taken
    // before the call still refer to the old folder and must be fetched again.
    tmp = std::make_unique<TempDir>();
    RunOptions o;
    o.cwd = tmp->path();
    o.args = {"--demo", dir()};
    // Fixes the day zesetup sees at 03/31/25, so the demo data does not depend on the date of the
    // test run.
    o.env["ZELT_TODAY"] = "033125";
    RunResult r = run_program("zesetup", o);
    ASSERT_EQ(r.status, 0) << r.err;
  }

  std::string dir() const { return tmp->file("office"); }
  std::string data(std::string_view name) const { return dir() + "/data/" + std::string(name); }

  RunResult check() const {
    RunOptions o;
    o.cwd = tmp->path();
    o.args = {"--check", dir()};
    return run_program("zedump", o);
  }

  // Opens the key file anew on each call, so the caller gets the installation made last.
  data::BlockIndex key() const { return data::BlockIndex(data(c::kKeyFileName), data::KeyKind::Number); }
  data::ClientFile clients() const { return data::ClientFile(data(c::kFileName)); }

  // Expects the check to fail naming `where` (file, record and field).
  void expect_fault(const std::string& where) const {
    RunResult r = check();
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    // The colon closes the location, so a wanted field "fee" would not be satisfied by a report
    // about "fee_count".
    EXPECT_NE(r.out.find(where + ":"), std::string::npos) << "wanted: " << where << "\n" << r.out;
    EXPECT_NE(r.out.find(" fault"), std::string::npos) << r.out;
  }

  std::unique_ptr<TempDir> tmp;
};

TEST_F(SetupCheck, BrokenNumberChainNamesTheRecordWhereItEnds) {
  // Cut the number chain after its third client.
  data::ClientFile f = clients();
  // Entry 1 of the key leads to the first client in number order, and two hops from there reach
  // the third. Its record number is kept in r because the fault is expected there.
  std::int64_t r = static_cast<std::int64_t>(key().fetch(1).record);
  for (int i = 0; i < 2; ++i) r = static_cast<std::int64_t>(f.read(r).number(c::kNextByNumber));
  Record rec = f.read(r);
  // A next pointer of 0 ends a chain, so the clients behind this one are still counted but can no
  // longer be reached.
  rec.set_number(c::kNextByNumber, 0);
  f.write(r, rec);
  expect_fault("znclient.dta record " + std::to_string(r) + " field next_by_number");
}

TEST_F(SetupCheck, NameChainRunningInACircleIsReported) {
  data::BlockIndex names(data(c::kNameKeyFileName), data::KeyKind::Text);
  data::ClientFile f = clients();
  const std::int64_t first = static_cast<std::int64_t>(names.fetch(1).record);
  const std::int64_t second = static_cast<std::int64_t>(f.read(first).number(c::kNextByName));
  Record rec = f.read(second);
  // The walk now runs first, second, first. The repeat is reached through the pointer in the
  // second record, so that is the field the report names.
  rec.set_number(c::kNextByName, static_cast<double>(first));
  f.write(second, rec);
  expect_fault("znclient.dta record " + std::to_string(second) + " field next_by_name");
}

TEST_F(SetupCheck, UnsortedKeyEntriesAreReportedAtTheirEntry) {
  // Swap two entries of the client number key.
  data::BlockIndex k = key();
  const data::BlockEntry e5 = k.fetch(5), e40 = k.fetch(40);
  // Both entries were read before either is written, so the swap loses neither. With the larger
  // key of entry 40 at place 5, entry 6 is the first one smaller than its predecessor, which is
  // why the report is expected at 6 and not at 5.
  k.store(5, e40);
  k.store(40, e5);
  expect_fault("znclient.key record " + std::to_string(data::BlockIndex::record_of(6)) + " field entry 6 key");
}

TEST_F(SetupCheck, KeyEntryThatDoesNotHoldItsRecordsKeyIsReported) {
  data::BlockIndex names(data(c::kNameKeyFileName), data::KeyKind::Text);
  data::BlockEntry e = names.fetch(20);
  // Only the record number changes; the key text stays in order. Record 1 becomes 2 and any other
  // becomes 1, so the entry always ends up naming a different record.
  e.record = e.record == 1 ? 2 : 1;
  names.store(20, e);
  expect_fault("znname.key record 3 field entry 20 key");
}

TEST_F(SetupCheck, WrongHeaderCountsAreReported) {
  struct Case {
    const char* name;
    // Takes the fixture as an argument, so the table can be built before the installation a case
    // will damage exists.
    std::function<void(SetupCheck&)> damage;
    std::string where;
  };
  const Case cases[] = {
      {"fee count",
       [](SetupCheck& t) {
         data::BlockIndex k = t.key();
         // One more than the count just read, so the header is wrong however many fees the demo
         // data holds.
         data::write_counter(k, data::client_key::kFees, data::read_counters(k).fees + 1);
       },
       "znclient.key record 1 field fees"},
      {"client count",
       [](SetupCheck& t) {
         data::BlockIndex k = t.key();
         data::write_counter(k, data::client_key::kClients, data::read_counters(k).clients - 1);
       },
       "znclient.key record 1 field clients"},
      {"timekeeper count",
       [](SetupCheck& t) { data::syslog::SystemLog(t.dir() + "/data/").set_timekeeper_count(31); },
       "znlog.dta record 4 field timekeeper_count"},
      {"ledger count",
       [](SetupCheck& t) { data::LedgerFile(t.data(data::ledger::kFileName)).set_count(3); },
       "znledger.dta record 1 field count"},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    make();
    cs.damage(*this);
    expect_fault(cs.where);
  }
}

TEST_F(SetupCheck, FeeChainFaultsNameTheClientField) {
  // A client with at least one fee: its count no longer matches its chain,
  // and another client's last fee points past its chain.
  data::ClientFile f = clients();
  // Records are numbered from 1, so 0 can stand for "none found yet" and ends the search loop at
  // the first hit.
  std::int64_t with_fees = 0;
  for (std::int64_t r = 1; r <= f.count() && with_fees == 0; ++r)
    if (f.read(r).number(c::kFirstFee) > 0) with_fees = r;
  ASSERT_GT(with_fees, 0);
  Record rec = f.read(with_fees);
  // The chain itself stays whole, so the mismatch is charged to the stored count.
  rec.set_text(c::kFeeCount, "   99");
  f.write(with_fees, rec);
  expect_fault("znclient.dta record " + std::to_string(with_fees) + " field fee_count");

  // A fee whose client number is not its chain's client.
  const std::int64_t fee_no = static_cast<std::int64_t>(rec.number(c::kFirstFee));
  RecordFile fees(data(data::fee::kFileName), data::fee::kRecordLength);
  Record fee = fees.read(fee_no);
  // The false fee count is still on disk, so two faults now stand side by side. expect_fault
  // accepts the wanted one anywhere in the output.
  fee.set_number(data::fee::kClientNumber, 999999);
  fees.write(fee_no, fee);
  expect_fault("znfee.dta record " + std::to_string(fee_no) + " field client_number");
}

// Each damage of a fee or description chain, on a fresh installation, is
// named at the field that holds the bad pointer or count.
TEST_F(SetupCheck, FeeAndDescriptionChainDamageIsNamedAtItsField) {
  namespace fe = data::fee;
  struct Case {
    const char* what;
    // Damages the installation; returns the expected "file record n field f".
    std::function<std::string(SetupCheck&, std::int64_t client, std::int64_t fee, std::int64_t line)> damage;
  };
  // Rewrites one numeric field of fee n and keeps the rest of the record. The cases capture this
  // lambda by reference, which holds because the table is used only within this function.
  auto set_fee = [](SetupCheck& t, std::int64_t n, const Field& f, double v) {
    RecordFile fees(t.data(fe::kFileName), fe::kRecordLength);
    Record rec = fees.read(n);
    rec.set_number(f, v);
    fees.write(n, rec);
  };
  const Case cases[] = {
      {"a fee that leads back to itself",
       [&](SetupCheck& t, std::int64_t, std::int64_t fee, std::int64_t) {
         set_fee(t, fee, fe::kNext, static_cast<double>(fee));
         return "znfee.dta record " + std::to_string(fee) + " field next_fee";
       }},
      {"a next fee past the fees",
       [&](SetupCheck& t, std::int64_t, std::int64_t fee, std::int64_t) {
         set_fee(t, fee, fe::kNext, 1e6);
         return "znfee.dta record " + std::to_string(fee) + " field next_fee";
       }},
      {"a fee naming another client record",
       [&](SetupCheck& t, std::int64_t client, std::int64_t fee, std::int64_t) {
         // The pointer must stay in range and still be wrong: 2 when the fee belongs to client
         // record 1, otherwise 1.
         set_fee(t, fee, fe::kClientRecord, static_cast<double>(client == 1 ? 2 : 1));
         return "znfee.dta record " + std::to_string(fee) + " field client_record";
       }},
      {"a client's last fee pointing elsewhere",
       [&](SetupCheck& t, std::int64_t client, std::int64_t, std::int64_t) {
         data::ClientFile f = t.clients();
         Record rec = f.read(client);
         rec.set_number(c::kLastFee, rec.number(c::kLastFee) + 1);
         f.write(client, rec);
         return "znclient.dta record " + std::to_string(client) + " field last_fee";
       }},
      {"a description line outside the lines",
       [&](SetupCheck& t, std::int64_t, std::int64_t fee, std::int64_t) {
         set_fee(t, fee, fe::kFirstDescription, 1e6);
         return "znfee.dta record " + std::to_string(fee) + " field first_description";
       }},
      {"a description line already used by another fee",
       [&](SetupCheck& t, std::int64_t, std::int64_t fee, std::int64_t line) {
         // The next fee after `fee` in record order takes over its line.
         set_fee(t, fee + 1, fe::kFirstDescription, static_cast<double>(line));
         return "znfee.dta record " + std::to_string(fee + 1) + " field first_description";
       }},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.what);
    make();
    // The first fee with a description line, and its client.
    RecordFile fees(data(fe::kFileName), fe::kRecordLength);
    std::int64_t fee = 0, line = 0;
    // The bound is < and not <=, because the last case writes to fee + 1 and that record has to
    // exist.
    for (std::int64_t n = 1; n < fees.count() && fee == 0; ++n)
      if (const Record rec = fees.read(n); rec.number(fe::kFirstDescription) > 0) {
        fee = n;
        line = static_cast<std::int64_t>(rec.number(fe::kFirstDescription));
      }
    ASSERT_GT(fee, 0);
    const auto client = static_cast<std::int64_t>(fees.read(fee).number(fe::kClientRecord));
    // Shows that the installation has no faults before the damage, so the fault found next comes
    // from the case itself.
    ASSERT_EQ(check().status, 0) << check().out;
    expect_fault(cs.damage(*this, client, fee, line));
  }
}

TEST_F(SetupCheck, CodeIndexOutOfStepWithTheCodesIsReported) {
  // Code 1 gets a new alpha code without the index being rebuilt.
  RecordFile codes(data(data::tcode::kFileName), data::tcode::kRecordLength);
  Record code = codes.read(1);
  ASSERT_EQ(code.raw(data::tcode::kAlpha), "OFF");
  // Writing straight to the code file passes the index by. The fault then shows from both sides:
  // the index still holds "OFF" for code 1, and "ZZZ" has no entry.
  code.set_text(data::tcode::kAlpha, "ZZZ");
  codes.write(1, code);
  RunResult r = check();
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("zntcode.key record"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"OFF\", 1"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("zntcode.dta record 1 field alpha_code: \"ZZZ\" has no entry in zntcode.key"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace zelt::test
