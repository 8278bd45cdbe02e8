/*
 * Checks both index kinds against files in a temporary directory, comparing raw bytes as well as
 * what the readers give back. Code index tests start from a small data file, a list of entries or
 * a ready-made key file; most block index tests start from a helper that rewrites one fixed file
 * name in the directory it is given. Two tests write a shorter index over a longer one, because
 * the bytes left behind are part of the format. Where a count promises more records than a file
 * holds, error 62 naming that file is expected.
 */
#include "datafiles/keyindex.h"

#include <gtest/gtest.h>

#include "foundation/error.h"
#include "foundation/screen.h"
#include "tests/support/bytes.h"
#include "tests/support/errors.h"
#include "tests/support/e2e.h"

namespace zelt::data {
namespace {

using test::read_file;
using test::TempDir;
using test::dbl;
using test::expect_past_end;


// A data file of 10-byte records with the code at bytes 1-3.
constexpr Field kCodeField{1, 3, Kind::Left};
// Element i becomes record i + 1, so a string's place in the list is the record number the index
// must show.
void write_data(RecordFile& f, const std::vector<std::string>& recs) {
  for (std::size_t i = 0; i < recs.size(); ++i) f.write(static_cast<std::int64_t>(i + 1), Record(recs[i]));
}

// ------------------------------------------------------------ code index

TEST(CodeIndex, RebuildSortsSkipsFreeAndBlankCodesAndWritesExactBytes) {
  TempDir dir;
  RecordFile data(dir.file("zntcode.dta"), 10);
  // Record 4 has text after its blank code field, which shows that the code field alone decides
  // whether a record is indexed.
  write_data(data, {
                       " ABC      ",  // 1
                       " AB       ",  // 2
                       "*ZZZ      ",  // 3 free
                       "    XXXXXX",  // 4 blank code
                       " A        ",  // 5
                       " abc      ",  // 6 lower case sorts after upper case
                   });
  rebuild_code_index(dir.file("zntcode.key"), data, 6, kCodeField);
  // Four of the six records remain, hence the count 4. "A" comes before "AB" because its padding
  // space sorts below the letter B.
  EXPECT_EQ(read_file(dir.file("zntcode.key")),
            "     4"
            "A    5"
            "AB   2"
            "ABC  1"
            "abc  6");
  std::vector<CodeEntry> in_order = read_code_index(dir.file("zntcode.key"));
  std::vector<CodeEntry> want = {{"A  ", 5}, {"AB ", 2}, {"ABC", 1}, {"abc", 6}};
  EXPECT_EQ(in_order, want);
}

// Draws nothing, and its wait_key returns at once so that no test can block; the test looks at the
// screen's own cells instead.
class QuietBackend : public term::Backend {
 public:
  void present(const term::Cell (&)[term::kRows][term::kCols], int, int) override {}
  int wait_key() override { return 27; }
  int poll_key() override { return -1; }
  void bell() override {}
  void cursor_shape(bool) override {}
  void hand_over(const term::Cell (&)[term::kRows][term::kCols], int, int) override {}
};

TEST(CodeIndex, RebuildShowsTheUpdatingMessageHighlighted) {
  TempDir dir;
  auto s = std::make_unique<term::Screen>(std::make_unique<QuietBackend>());
  s->set_colours(14, 7, 1);
  // Installing the screen program-wide is what lets the rebuild find it. Ownership moves along, so
  // s is empty from here on and the test goes through term::screen().
  term::install_screen(std::move(s));
  term::screen().normal();
  rebuild_code_index(dir.file("znempl.key"), {{"JS ", 1}});
  const term::Screen& scr = term::screen();
  EXPECT_EQ(scr.text_at(530, 19), "...UPDATING FILE...");
  // Position 530 is row 5, column 30. The 19 characters fill columns 30 to 48, so columns 29 and
  // 49 must still be blank. Colour 14 is the first one given to set_colours above.
  EXPECT_EQ(scr.cell(5, 30).fg, 14);
  EXPECT_EQ(scr.cell(5, 48).fg, 14);
  EXPECT_EQ(scr.cell(5, 29).ch, ' ');
  EXPECT_EQ(scr.cell(5, 49).ch, ' ');
  EXPECT_EQ(read_code_index(dir.file("znempl.key")), (std::vector<CodeEntry>{{"JS ", 1}}));
  // Takes the screen away again so that later tests run without one.
  term::install_screen(nullptr);
}

TEST(CodeIndex, ReadsOnlyTheCountedRecords) {
  TempDir dir;
  // Only records 1 .. count of the data file are indexed.
  RecordFile data(dir.file("znempl.dta"), 10);
  write_data(data, {" JKL      ", " DEF      ", " ABC      "});
  // Count 2 leaves out record 3, although its code ABC would have sorted first.
  rebuild_code_index(dir.file("znempl.key"), data, 2, kCodeField);
  std::vector<CodeEntry> want = {{"DEF", 2}, {"JKL", 1}};
  EXPECT_EQ(read_code_index(dir.file("znempl.key")), want);
}

TEST(CodeIndex, NoCodedRecordGivesHeaderZeroAndNoEntries) {
  TempDir dir;
  RecordFile data(dir.file("zntcode.dta"), 10);
  write_data(data, {"*         ", "          "});
  rebuild_code_index(dir.file("zntcode.key"), data, 2, kCodeField);
  EXPECT_EQ(read_file(dir.file("zntcode.key")), "     0");
  EXPECT_TRUE(read_code_index(dir.file("zntcode.key")).empty());
}

TEST(CodeIndex, ShrinkingRewritesHeaderAndFirstEntriesOnly) {
  TempDir dir;
  std::vector<CodeEntry> forty, twelve;
  for (int i = 0; i < 40; ++i) {
    // Codes run from AAX to AZX and on to BNX: for i = 39, 39 / 26 is 1 and 39 % 26 is 13, giving
    // B and N. They are made in ascending order, so entry and record numbers agree.
    std::string code = {char('A' + i / 26), char('A' + i % 26), 'X'};
    forty.push_back({code, i + 1});
    // Other letters and record numbers from 100 up make the second index differ from the first in
    // each entry it overwrites.
    if (i < 12) twelve.push_back({std::string{'Q', char('A' + i), 'Q'}, 100 + i});
  }
  const std::string path = dir.file("zntcode.key");
  write_code_index(path, forty);
  std::string before = read_file(path);
  // One header record and 40 entries.
  ASSERT_EQ(before.size(), 41u * 6);
  EXPECT_EQ(before.substr(0, 6), "    40");
  EXPECT_EQ(before.substr(6, 6), "AAX  1");
  EXPECT_EQ(before.substr(40 * 6, 6), "BNX 40");

  write_code_index(path, twelve);
  std::string after = read_file(path);
  // The second write covers only 13 records, so an equal size shows that opening an existing index
  // for writing does not cut it short.
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(0, 6), "    12");
  EXPECT_EQ(after.substr(6, 6), "QAQ100");
  EXPECT_EQ(after.substr(12 * 6, 6), "QLQ111");
  EXPECT_EQ(after.substr(13 * 6), before.substr(13 * 6));  // records 14-41 untouched
  EXPECT_EQ(read_code_index(path).size(), 12u);
}

TEST(CodeIndex, EqualCodesAreAllKept) {
  TempDir dir;
  write_code_index(dir.file("znempl.key"), {{"JS ", 3}, {"AB ", 9}, {"JS ", 1}});
  auto got = read_code_index(dir.file("znempl.key"));
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], (CodeEntry{"AB ", 9}));
  EXPECT_EQ(got[1].code, "JS ");
  EXPECT_EQ(got[2].code, "JS ");
  // The order of equal codes is not fixed, so the sum 3 + 1 is checked instead of each place.
  EXPECT_EQ(got[1].record + got[2].record, 4);
}

TEST(CodeIndex, IndexShorterThanItsCountIsError62) {
  TempDir dir;
  // The header promises 3 entries but two follow, so the read of record 4 runs past the end.
  test::write_file(dir.file("zntcode.key"), "     3ABC  1DEF  2");
  expect_past_end([&] { read_code_index(dir.file("zntcode.key")); }, "zntcode.key");
}

TEST(CodeIndex, DataFileShorterThanItsCountIsError62) {
  TempDir dir;
  RecordFile data(dir.file("zntcode.dta"), 10);
  write_data(data, {" ABC      "});
  // Record 2 is the first one missing. The error names the data file, not the index being rebuilt.
  expect_past_end([&] { rebuild_code_index(dir.file("zntcode.key"), data, 3, kCodeField); },
                  "zntcode.dta");
  // The old index (none here) is left as it was.
  EXPECT_FALSE(test::file_exists(dir.file("zntcode.key")));
}

// ----------------------------------------------------------- block index

// A number-keyed index of the given (key, record) entries.
BlockIndex number_index(const TempDir& dir, const std::vector<std::pair<double, double>>& entries) {
  // The default open mode keeps what an existing file holds, and the shorter-rewrite test depends
  // on that when it calls this twice for one directory. Entries must be given in ascending key
  // order.
  BlockIndex ix(dir.file("k4mstr.key"), KeyKind::Number);
  std::vector<BlockEntry> list;
  for (auto [k, r] : entries) list.push_back(BlockEntry{BlockKey::of(k), r});
  ix.rewrite(list);
  return ix;
}

TEST(BlockIndex, EntriesLieSixteenToARecordBehindTheHeader) {
  TempDir dir;
  std::vector<std::pair<double, double>> entries;
  // Seventeen is the smallest number of entries that needs a second key record. Even entries get
  // negative record numbers to show that the sign survives storage.
  for (int k = 1; k <= 17; ++k) entries.push_back({100.0 * k, k % 2 ? k : -k});
  BlockIndex ix = number_index(dir, entries);
  std::string bytes = read_file(dir.file("k4mstr.key"));
  ASSERT_EQ(bytes.size(), 3u * 256);
  EXPECT_EQ(bytes.substr(0, 8), "      17");
  EXPECT_EQ(bytes.substr(256, 16), dbl(100) + dbl(1));            // entry 1
  EXPECT_EQ(bytes.substr(256 + 15 * 16, 16), dbl(1600) + dbl(-16));  // entry 16
  EXPECT_EQ(bytes.substr(512, 16), dbl(1700) + dbl(17));          // entry 17
  EXPECT_EQ(ix.record_of(16), 2);
  EXPECT_EQ(ix.record_of(17), 3);
  EXPECT_EQ(ix.offset_of(17), 0);
  // Entry 32 takes the last slot of its record: 16 * (31 mod 16) = 240.
  EXPECT_EQ(ix.offset_of(32), 240);
  EXPECT_EQ(ix.fetch(16).record, -16);  // heading/total/comment account
}

TEST(BlockIndex, ShorterRewriteKeepsTheSlotsAndRecordsAfterItsEntries) {
  TempDir dir;
  std::vector<std::pair<double, double>> old_entries;
  for (int k = 1; k <= 40; ++k) old_entries.push_back({10.0 * k, k});
  number_index(dir, old_entries);
  const std::string before = read_file(dir.file("k4mstr.key"));
  // 18 entries: all of record 2, two slots of record 3.
  std::vector<std::pair<double, double>> new_entries;
  // Key 5k with record 100 + k never equals the old pair 10k and k, so a slot that was not
  // rewritten would show.
  for (int k = 1; k <= 18; ++k) new_entries.push_back({5.0 * k, 100 + k});
  number_index(dir, new_entries);
  const std::string after = read_file(dir.file("k4mstr.key"));
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(0, 8), "      18");
  EXPECT_EQ(after.substr(256 + 15 * 16, 16), dbl(80) + dbl(116));  // entry 16
  EXPECT_EQ(after.substr(512 + 16, 16), dbl(90) + dbl(118));       // entry 18
  EXPECT_EQ(after.substr(512 + 32), before.substr(512 + 32));      // entries 19-40 as they were
}

TEST(BlockIndex, PastTheEndReadsAsAKeyAboveEveryKey) {
  TempDir dir;
  BlockIndex num = number_index(dir, {{5, 1}, {9, 2}});
  // Position 3 is the first past N = 2; its key is made up by fetch and is not in the file.
  EXPECT_EQ(num.fetch(3).key.number, 1e12);
  EXPECT_EQ(num.fetch(3).record, 0);
  EXPECT_EQ(num.fetch(2).key.number, 9);

  BlockIndex text(dir.file("znname.key"), KeyKind::Text);
  text.rewrite({BlockEntry{BlockKey::of("SMITH"), 4}});
  EXPECT_EQ(text.fetch(1).key.text, "SMITH   ");
  EXPECT_EQ(text.fetch(2).key.text, "~~~~~~~~");
  // Browsing may rest on position 0, but no entry lies there, so callers must check holds_entry
  // before they fetch.
  EXPECT_THROW(text.fetch(0), Error);
}

TEST(BlockIndex, CountIsReadAsNumberWhateverItsAlignment) {
  TempDir dir;
  BlockIndex ix = number_index(dir, {{5, 1}, {9, 2}, {12, 3}});
  Record h = ix.header();
  h.put(0, "2       ");  // left-aligned text still reads as 2
  ix.write_header(h);
  EXPECT_EQ(ix.entry_count(), 2);
  // The entry for 12 is still in the file; lowering the count alone hides it from the search.
  EXPECT_FALSE(ix.search(12).found);  // entry 3 is past the count
}

TEST(BlockIndex, BisectionCases) {
  TempDir dir;
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> entries;
    double key;
    bool found;
    std::int64_t position;
    double record;
  };
  // With seven entries the bisection looks at 4, then 2 or 6, and so reaches either end at its
  // third look.
  std::vector<std::pair<double, double>> seven = {{10, 1}, {20, 2}, {30, 3}, {40, 4},
                                                  {50, 5}, {60, 6}, {70, 7}};
  // For a miss, position and record are those of the last entry examined, not the place where the
  // key belongs: 5 and 15 both end at the single entry 10. The search for 45 visits positions 4, 6
  // and 5.
  const Case cases[] = {
      {"empty index", {}, 10, false, 0, 0},
      {"one entry, equal", {{10, 4}}, 10, true, 1, 4},
      {"one entry, below", {{10, 4}}, 5, false, 1, 4},
      {"one entry, above", {{10, 4}}, 15, false, 1, 4},
      {"two entries, second", {{10, 1}, {20, 2}}, 20, true, 2, 2},
      {"first of seven", seven, 10, true, 1, 1},
      {"middle of seven", seven, 40, true, 4, 4},
      {"last of seven", seven, 70, true, 7, 7},
      {"between keys", seven, 45, false, 5, 5},
      {"below all", seven, 1, false, 1, 1},
      {"above all", seven, 99, false, 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BlockIndex ix = number_index(dir, c.entries);
    BlockSearch s = ix.search(c.key);
    EXPECT_EQ(s.found, c.found);
    EXPECT_EQ(s.position, c.position);
    // Position 0 means that no entry was examined, so there is no record number to compare.
    if (c.position > 0) {
      EXPECT_EQ(s.entry.record, c.record);
    }
  }
}

TEST(BlockIndex, BisectionOverManyRecordsFindsEveryKeyAndNoGap) {
  TempDir dir;
  std::vector<std::pair<double, double>> entries;
  // Keys run from 1010 to 1500, and 50 entries fill records 2 to 5, so the bisection has to cross
  // record boundaries.
  for (int k = 1; k <= 50; ++k) entries.push_back({1000.0 + 10 * k, k});
  BlockIndex ix = number_index(dir, entries);
  for (int k = 1; k <= 50; ++k) {
    BlockSearch s = ix.search(1000.0 + 10 * k);
    EXPECT_TRUE(s.found) << k;
    EXPECT_EQ(s.entry.record, k);
    // Each missing key lies halfway between two stored ones, such as 1015 between 1010 and 1020;
    // the last, 1505, is above them all.
    EXPECT_FALSE(ix.search(1005.0 + 10 * k).found) << k;
  }
}

TEST(BlockIndex, TextKeysCompareAsUnsignedBytes) {
  TempDir dir;
  BlockIndex ix(dir.file("znname.key"), KeyKind::Text);
  // The list is already in the order compare uses, because rewrite stores it as given. Byte 196
  // comes last, which is right only when bytes compare as unsigned.
  ix.rewrite({BlockEntry{BlockKey::of("A"), 3}, BlockEntry{BlockKey::of("AB"), 1},
              BlockEntry{BlockKey::of("SMITH"), 2}, BlockEntry{BlockKey::of("\xC4"), 4}});
  EXPECT_TRUE(ix.search("AB").found);
  // The stored key was built from "SMITH" without padding; both forms become the same 8
  // characters.
  EXPECT_EQ(ix.search("SMITH   ").entry.record, 2);
  EXPECT_EQ(ix.search("\xC4").entry.record, 4);  // code 196 sorts after letters
  EXPECT_FALSE(ix.search("B").found);
}

TEST(BlockIndex, EntryCountAndStoreKeepTheRestOfTheHeader) {
  TempDir dir;
  BlockIndex ix(dir.file("znclient.key"), KeyKind::Number);
  Record h(256);
  // Stands for data that a file keeps in its own part of the header, just behind the count. Both
  // rewrite and set_entry_count must leave it alone.
  h.put(8, "      60");
  ix.write_header(h);
  ix.rewrite({BlockEntry{BlockKey::of(7), 1}});
  ix.set_entry_count(1);
  EXPECT_EQ(ix.header().slice(0, 16), "       1      60");
  EXPECT_EQ(ix.header().slice(16, 240), std::string(240, ' '));
}

TEST(BlockIndex, CountedEntryMissingFromTheFileIsError62) {
  TempDir dir;
  BlockIndex ix = number_index(dir, {{5, 1}});
  ix.set_entry_count(20);  // claims entries the file does not hold
  // Entries 17 to 20 would lie in record 3, but the file ends with record 2. The high key drives
  // the bisection upward through positions 10 and 15 to 18, where the read fails.
  expect_past_end([&] { ix.search(999); }, "k4mstr.key");
}

TEST(BlockIndex, Stepping) {
  // Positions 1..N hold entries; a step leaves the range once and stops.
  EXPECT_EQ(step_forward(0, 3), 1);
  EXPECT_EQ(step_forward(3, 3), 4);
  EXPECT_FALSE(holds_entry(4, 3));
  EXPECT_EQ(step_forward(4, 3), 4);
  EXPECT_EQ(step_back(1), 0);
  EXPECT_FALSE(holds_entry(0, 3));
  EXPECT_EQ(step_back(0), 0);
  // In an empty index only the resting positions 0 and 1 remain, and neither holds an entry.
  EXPECT_EQ(step_forward(0, 0), 1);
  EXPECT_FALSE(holds_entry(1, 0));
}

}  // namespace
}  // namespace zelt::data
