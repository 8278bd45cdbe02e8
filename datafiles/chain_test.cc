/*
 * Exercises chain walks, appends and bulk writes on small files built record by record in a
 * temporary directory. The fixture turns pairs of next and previous pointers into a file, and the
 * tests compare the pointers or tags a walk returns with the expected order. Faults are checked
 * through the error's number and text, or through the stop state of a ChainWalk.
 */
#include "datafiles/chain.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/error.h"
#include "tests/support/e2e.h"

namespace zelt::data {
namespace {

// Members of 20 bytes: a next pointer at 0, a previous pointer at 8 and a
// four-character tag at 16; owners keep first and last at 0 and 8.
constexpr int kLength = 20;
constexpr Field kNext{0, 8, Kind::Double};
constexpr Field kPrevious{8, 8, Kind::Double};
constexpr Field kTag{16, 4, Kind::Left};
constexpr Field kFirst{0, 8, Kind::Double};
constexpr Field kLast{8, 8, Kind::Double};
// Base and lowest keep their defaults 0 and 1, so here a pointer equals its record number.
constexpr ChainLayout kDouble{kFirst, kLast, kNext, kPrevious};

class ChainTest : public ::testing::Test {
 protected:
  // Writes records 1..n with the given next and previous pointers.
  RecordFile file_with(const std::vector<std::pair<double, double>>& links) {
    // The file starts empty, so its record count, and with it the walk's upper bound, comes from
    // the links alone.
    test::write_file(path_, "");
    RecordFile f(path_, kLength);
    for (std::size_t i = 0; i < links.size(); ++i) {
      Record r(kLength);
      r.set_number(kNext, links[i].first);
      r.set_number(kPrevious, links[i].second);
      r.set_text(kTag, "R" + std::to_string(i + 1));
      f.write(static_cast<std::int64_t>(i + 1), r);
    }
    return f;
  }
  // The owner exists in memory alone; its 16 bytes are just the two pointers.
  static Record owner(double first, double last) {
    Record o(16);
    o.set_number(kFirst, first);
    o.set_number(kLast, last);
    return o;
  }
  // An operation that raises no Error gives an empty string, so a missing error fails the
  // comparison. Other exception types pass through.
  static std::string message_of(const std::function<void()>& op) {
    try {
      op();
    } catch (const Error& e) {
      return std::to_string(e.number()) + " " + e.detail();
    }
    return "";
  }
  test::TempDir dir_;
  // Initialised from dir_, which therefore has to be declared first.
  std::string path_ = dir_.file("chain.dta");
};

TEST_F(ChainTest, WalksAndTheirFaults) {
  // 1 -> 3 -> 2 (previous pointers back), 4 points past the end, 5 -> 6 -> 5.
  RecordFile f = file_with({{3, 0}, {0, 3}, {2, 1}, {9, 0}, {6, 0}, {5, 5}});
  EXPECT_EQ(chain_pointers(f, kDouble, 1), (std::vector<std::int64_t>{1, 3, 2}));
  EXPECT_EQ(chain_pointers(f, kDouble, 2, /*backward=*/true), (std::vector<std::int64_t>{2, 3, 1}));
  EXPECT_TRUE(chain_pointers(f, kDouble, 0).empty());
  std::vector<std::string> tags;
  for (const Record& m : chain_members(f, kDouble, 1)) tags.push_back(m.raw(kTag));
  EXPECT_EQ(tags, (std::vector<std::string>{"R1  ", "R3  ", "R2  "}));

  // Record 4 is read without trouble; its link 9 then exceeds the highest pointer, 6.
  EXPECT_EQ(message_of([&] { chain_pointers(f, kDouble, 4); }), "62 " + path_ + ": record 9 is past the end of the file");
  // Six records allow six steps: 5, 6, 5, 6, 5, 6. The seventh call stops the walk.
  EXPECT_EQ(message_of([&] { chain_pointers(f, kDouble, 5); }), "62 " + path_ + ": the chain runs in a circle");

  // A base moves every pointer by it; the lowest pointer keeps a header out.
  const ChainLayout based{kFirst, kLast, kNext, {}, /*base=*/1, /*lowest=*/1};
  // Pointer 1 names record 2, whose next field is 0, so one member is delivered.
  ChainWalk walk(f, based, 1);
  ASSERT_TRUE(walk.next());
  EXPECT_EQ(walk.record(), 2);
  EXPECT_EQ(walk.member().raw(kTag), "R2  ");
  EXPECT_FALSE(walk.next()) << "record 2 ends the chain";
  EXPECT_EQ(walk.stop(), ChainWalk::Stop::End);
  const ChainLayout headed{kFirst, kLast, kNext, kPrevious, 0, /*lowest=*/2};
  // The start pointer 1 is below the lowest pointer 2 and fails before anything is read.
  EXPECT_EQ(message_of([&] { chain_pointers(f, headed, 1); }).substr(0, 3), "62 ");
}

TEST_F(ChainTest, NegativePointersEndTheProgramsWalkButAreDamageToTheChecker) {
  RecordFile f = file_with({{-4, 0}});
  // Read the programs' way, -4 becomes 0 and ends the chain; the strict walk below keeps -4 and
  // finds it out of range.
  EXPECT_EQ(chain_pointers(f, kDouble, 1), (std::vector<std::int64_t>{1}));
  ChainWalk strict(f, kDouble, 1, false, -1, ChainWalk::Reading::Strict);
  EXPECT_TRUE(strict.next());
  EXPECT_FALSE(strict.next());
  EXPECT_EQ(strict.stop(), ChainWalk::Stop::OutOfRange);
  EXPECT_EQ(strict.bad_pointer(), -4);
}

TEST_F(ChainTest, AppendLinksTheNewLastMember) {
  RecordFile f = file_with({});
  Record o = owner(0, 0);
  for (std::int64_t p = 1; p <= 3; ++p) {
    Record m(kLength);
    m.set_text(kTag, "M" + std::to_string(p));
    // The same owner is passed on, because each append finds the old last member through it.
    append_to_chain(f, kDouble, o, p, m);
  }
  EXPECT_EQ(o.number(kFirst), 1);
  EXPECT_EQ(o.number(kLast), 3);
  EXPECT_EQ(chain_pointers(f, kDouble, 1), (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(chain_pointers(f, kDouble, 3, true), (std::vector<std::int64_t>{3, 2, 1}));

  // An owner whose last member the file does not hold: nothing is written.
  const std::string before = test::read_file(path_);
  // The owner claims last member 7 in a file of three records.
  Record damaged = owner(1, 7);
  EXPECT_EQ(message_of([&] { append_to_chain(f, kDouble, damaged, 4, Record(kLength)); }).substr(0, 3), "62 ");
  EXPECT_EQ(test::read_file(path_), before);
}

TEST_F(ChainTest, WriteChainPutsTheFirstMemberLast) {
  RecordFile f = file_with({{0, 0}});  // one record already there
  std::vector<Record> members;
  for (const char* tag : {"A", "B", "C"}) {
    Record m(kLength);
    m.set_text(kTag, tag);
    members.push_back(m);
  }
  // C goes to record 2, B to 3 and A to 4, so the chain begins at 4 and its pointers descend.
  EXPECT_EQ(write_chain(f, kDouble, 1, members), 4);
  std::vector<std::string> tags;
  for (const Record& m : chain_members(f, kDouble, 4)) tags.push_back(m.raw(kTag));
  EXPECT_EQ(tags, (std::vector<std::string>{"A   ", "B   ", "C   "}));
  EXPECT_EQ(chain_pointers(f, kDouble, 4), (std::vector<std::int64_t>{4, 3, 2}));
  EXPECT_EQ(chain_pointers(f, kDouble, 2, true), (std::vector<std::int64_t>{2, 3, 4}));
  // No members means no write, and 0 as the first pointer.
  EXPECT_EQ(write_chain(f, kDouble, 4, {}), 0);
}

}  // namespace
}  // namespace zelt::data
