// zeedetc on a damaged system log: a maximum above what the record numbers
// can name is refused like a maximum below its count, a count or maximum
// that is no whole number or lies outside its range and a log cut short are
// error 62, and a count below records in use is never extended over them.
// In every case the data files stay as they were.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "datafiles/build_masters.h"
#include "datafiles/syslog.h"
#include "tests/e2e/zeedetc_fixture.h"

namespace zelt::test {
namespace {

namespace sl = data::syslog;

const char* const kDataFiles[] = {"znempl.dta", "znemplpr.dta", "znempl.key", "zncat.dta",   "zncatpr.dta",
                                  "zntcode.dta", "zntcode.key", "zncprod.dta", "zntprod.dta", "znlevel.dta",
                                  "znlog.dta"};

class DamagedLog : public ::testing::Test {
 protected:
  DamagedLog() {
    data::build::write_timekeepers(office.data(), {{1, "ANNE ADAMS", "AA"}, {3, "CAROL CLARK", "CC"}});
    // The initials index as the timekeeper job leaves it.
    auto r = office.job(1, "{ESC}{ENTER}{ESC}");
    EXPECT_EQ(r.status, 0) << r.err;
  }

  // Overwrites the 8 characters of a counter of record 4 (a shorter text
  // is followed by blanks).
  void set_counter(int offset, std::string text) const {
    text.resize(8, ' ');
    std::string log = office.data_bytes("znlog.dta");
    log.replace(3 * 70 + offset, 8, text);
    write_file(office.data() + "znlog.dta", log);
  }

  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> out;
    for (const char* name : kDataFiles) out[name] = office.data_bytes(name);
    return out;
  }
  void expect_unchanged(const std::map<std::string, std::string>& before) const {
    for (const auto& [name, bytes] : before) EXPECT_TRUE(SameBytes(office.data_bytes(name), bytes)) << name;
  }

  // The first screen of zeedetc when the menu starts it with `choice`; the
  // script ends there (status 3), so nothing after it can write.
  Snapshot first_screen(int choice) const {
    auto r = office.inst.run("zelt3", std::to_string(choice) + "{ENTER}{SNAP}");
    EXPECT_EQ(r.status, 3) << r.err;
    auto shots = EdetcOffice::screens(r);
    if (shots.empty()) {
      ADD_FAILURE() << "zeedetc left no screen: " << r.err;
      return {};
    }
    return shots[0];
  }

  EdetcOffice office;  // 4 timekeepers, 6 categories, 8 codes
};

TEST_F(DamagedLog, AMaximumAboveNineHundredNinetyNineIsRefusedFromEverySelection) {
  struct Case {
    int offset;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {40, "   32768", "MAXIMUM ABOVE 999: CODES - FILES NOT EXTENDED"},
      {40, "    9999", "MAXIMUM ABOVE 999: CODES - FILES NOT EXTENDED"},
      {40, "   32767", "MAXIMUM ABOVE 999: CODES - FILES NOT EXTENDED"},
      {40, "   65536", "MAXIMUM ABOVE 999: CODES - FILES NOT EXTENDED"},
      {40, "    1000", "MAXIMUM ABOVE 999: CODES - FILES NOT EXTENDED"},
      {8, "   65536", "MAXIMUM ABOVE 999: TIMEKEEPERS - FILES NOT EXTENDED"},
      {24, "99999999", "MAXIMUM ABOVE 999: CATEGORIES - FILES NOT EXTENDED"},
  };
  for (const Case& c : cases) {
    set_counter(c.offset, c.text);
    const auto before = files();
    for (int choice = 1; choice <= 7; ++choice) {
      SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.offset) + ", choice " + std::to_string(choice));
      const Snapshot s = first_screen(choice);
      EXPECT_EQ(s.trimmed_at(800, 78), c.message) << s.dump();
      EXPECT_EQ(s.trimmed_at(900, 78), "CORRECT THE CONFIGURED MAXIMA IN THE SYSTEM LOG");
      expect_unchanged(before);
    }
    set_counter(c.offset, c.offset == 8 ? "       4" : c.offset == 24 ? "       6" : "       8");
  }
}

TEST_F(DamagedLog, ARefusedTimekeeperMaximumLeavesTheCountsAndTheInitialsIndex) {
  set_counter(8, "   65536");
  const auto before = files();
  // The timekeeper job after the refusal: ends normally and rebuilds the
  // index from the four timekeepers on file.
  auto r = office.job(1, "{ENTER}{ESC}{ENTER}{ESC}");
  ASSERT_EQ(r.status, 0) << r.err;
  expect_unchanged(before);
  EXPECT_EQ(office.index("znempl.key"), (std::vector<std::string>{"AA :1", "CC :3"}));
  EXPECT_EQ(office.inst.state().timekeeper_count, 4);
}

TEST_F(DamagedLog, ACountThatCannotBeTrustedIsErrorSixtyTwo) {
  struct Case {
    int offset;
    const char* text;
  };
  const Case cases[] = {
      {0, "   65536"}, {0, "      -1"}, {0, "ABCDEFGH"}, {0, "        "}, {16, "    1000"},
      {32, "   12.50"}, {32, "  8 X   "}, {40, "  -"},     {8, "FOUR    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\" at " + std::to_string(c.offset));
    const std::string log = office.data_bytes("znlog.dta");
    set_counter(c.offset, c.text);
    const auto before = files();
    for (int choice : {1, 2, 3, 6}) {
      const Snapshot s = first_screen(choice);
      EXPECT_TRUE(s.contains("ERROR # 62  encountered in LINE # 4101 ")) << choice << "\n" << s.dump();
      expect_unchanged(before);
    }
    write_file(office.data() + "znlog.dta", log);
  }
}

TEST_F(DamagedLog, ALogCutShortIsErrorSixtyTwoAndNoIndexIsRebuiltFromIt) {
  const std::string log = office.data_bytes("znlog.dta");
  // Record 4, the counters, one byte short and cut after 20 bytes.
  for (std::size_t cut : {std::size_t{4 * 70 - 1}, std::size_t{3 * 70 + 20}}) {
    SCOPED_TRACE(cut);
    write_file(office.data() + "znlog.dta", log.substr(0, cut));
    const auto before = files();
    for (int choice : {1, 2}) {
      // Through to the end of the job: the error screen, then the menu.
      auto r = office.job(choice, "{SNAP}{ENTER}");
      ASSERT_EQ(r.status, 0) << r.err;
      auto shots = EdetcOffice::screens(r);
      ASSERT_GE(shots.size(), 1u);
      EXPECT_TRUE(shots[0].contains("ERROR # 62  encountered in LINE # 4101 ")) << shots[0].dump();
      expect_unchanged(before);
    }
  }
}

TEST_F(DamagedLog, ACountBelowRecordsInUseIsNeverExtendedOverThem) {
  // Timekeepers 1 and 3 are in use; a count of 2 with the maximum 4 would
  // write free records over timekeeper 3.
  set_counter(0, "       2");
  const auto before = files();
  auto r = office.job(1, "{SNAP}{ENTER}");
  ASSERT_EQ(r.status, 0) << r.err;
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 1u);
  EXPECT_TRUE(shots[0].contains("ERROR # 62  encountered in LINE # 4102 ")) << shots[0].dump();
  expect_unchanged(before);

  // Free records past the count are what an extension interrupted before it
  // stored the count leaves: the next start-up finishes it.
  set_counter(0, "       3");
  set_counter(8, "       6");
  r = office.job(1, "{ESC}{ENTER}{ESC}");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(sl::SystemLog(office.data()).counters().timekeepers, 6);
  EXPECT_EQ(office.record("znempl.dta", 60, 3).substr(0, 11), "CAROL CLARK");
  EXPECT_EQ(office.record("znempl.dta", 60, 4), "*" + std::string(58, ' ') + "1");
}

}  // namespace
}  // namespace zelt::test
