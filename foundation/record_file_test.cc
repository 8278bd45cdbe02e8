/*
 * Runs the record file code against real files and compares what it returns with the raw bytes on
 * the disk. The fixture writes and reads those bytes without RecordFile, so a fault in reading
 * cannot hide one in writing. Error cases are pinned by number, since callers see failures as
 * numbered errors.
 */
#include "foundation/record_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/support/errors.h"
#include "tests/support/e2e.h"

namespace zelt {
namespace {

using test::error_of;

// GoogleTest builds a new fixture for each test, so every test has its own dir_ and names such as
// "m.dta" can be used again.
class RecordFileTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return dir_.file(name); }
  void put_file(const std::string& name, const std::string& bytes) const {
    test::write_file(path(name), bytes);
  }
  std::string file_bytes(const std::string& name) const { return test::read_file(path(name)); }
  test::TempDir dir_;
};

// 58 bytes at length 20 are two whole records and 18 bytes of a third.
TEST_F(RecordFileTest, PartialLastRecordCountsDownAndIsDamage) {
  std::string bytes;
  for (int i = 0; i < 58; ++i) bytes += static_cast<char>('A' + i % 26);
  put_file("f.dta", bytes);
  RecordFile f(path("f.dta"), 20);
  EXPECT_EQ(f.size_bytes(), 58);
  EXPECT_EQ(f.count(), 2);
  EXPECT_EQ(f.read(2).bytes(), bytes.substr(20, 20));
  // The partial third record is never filled up into a record.
  try {
    // Caught by hand because the message is checked as well as the number.
    f.read(3);
    ADD_FAILURE() << "a cut-short record was read";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), 62);
    EXPECT_EQ(e.detail(), path("f.dta") + ": record 3 is cut short: the file ends after 18 of its 20 bytes");
  }
  // As found: its 18 bytes, then zero bytes.
  std::size_t got = 0;
  EXPECT_EQ(f.read_as_found(3, &got).bytes(), bytes.substr(40) + std::string(2, '\0'));
  EXPECT_EQ(got, 18u);
  // Records wholly past the end read as zero bytes.
  EXPECT_EQ(f.read(9).bytes(), std::string(20, '\0'));
  f.close();
  EXPECT_EQ(file_bytes("f.dta"), bytes);  // opening truncates nothing
}

TEST_F(RecordFileTest, WritesInPlaceAndExtends) {
  RecordFile f(path("w.dta"), 4);
  EXPECT_EQ(f.count(), 0);
  f.write(1, Record(std::string("ABCD")));
  f.write(2, Record(std::string("EF")));         // padded with blanks
  f.write(3, Record(std::string("GHIJKLMN")));   // cut to the length
  // Writing record 1 again must change its four bytes and leave the count at 3.
  f.write(1, Record(std::string("abcd")));
  EXPECT_EQ(f.count(), 3);
  EXPECT_EQ(file_bytes("w.dta"), "abcdEF  GHIJ");
  EXPECT_EQ(f.read(2).bytes(), "EF  ");

  // The file holds 3 records, so only 4 and 5 are added.
  f.extend_to(5, Record(std::string("****")));
  EXPECT_EQ(file_bytes("w.dta"), "abcdEF  GHIJ********");
  // The first record to add would be 6, which is past 2, so nothing is written.
  f.extend_to(2, Record(std::string("????")));  // never shrinks or rewrites
  EXPECT_EQ(f.count(), 5);
  f.flush();
  // Another opening of the same file sees the writes at once.
  RecordFile other(path("w.dta"), 4, OpenMode::ReadOnly);
  EXPECT_EQ(other.read(5).bytes(), "****");
}

TEST_F(RecordFileTest, Errors) {
  RecordFile f(path("e.dta"), 10);
  EXPECT_EQ(error_of([&] { f.read(0); }), 63);
  EXPECT_EQ(error_of([&] { f.read(-3); }), 63);
  EXPECT_EQ(error_of([&] { f.write(0, Record(10)); }), 63);
  // The refused write must not have lengthened the file.
  EXPECT_EQ(f.count(), 0);

  RecordFile g;
  EXPECT_EQ(error_of([&] { g.open(path("missing.dta"), 10, OpenMode::MustExist); }), 53);
  EXPECT_EQ(error_of([&] { g.open(path("missing.dta"), 10, OpenMode::ReadOnly); }), 53);
  // A missing folder is told apart from a missing file: 76 here against 53 above, whatever the
  // open mode.
  EXPECT_EQ(error_of([&] { g.open(path("nodir/x.dta"), 10, OpenMode::Create); }), 76);
  EXPECT_EQ(error_of([&] { g.open(path("nodir/x.dta"), 10, OpenMode::MustExist); }), 76);
  EXPECT_EQ(error_of([&] { g.open(dir_.path(), 10); }), 75);
  EXPECT_FALSE(file_exists(path("missing.dta")));  // failed opens create nothing
  // The failed opens before must have left g closed.
  EXPECT_EQ(error_of([&] { g.read(1); }), 52);     // not open

  put_file("ro.dta", "0123456789");
  RecordFile ro(path("ro.dta"), 10, OpenMode::ReadOnly);
  // Any error will do here; what matters is that the bytes stay as they were.
  EXPECT_NE(error_of([&] { ro.write(1, Record(10)); }), 0);
  EXPECT_EQ(file_bytes("ro.dta"), "0123456789");
}

TEST_F(RecordFileTest, FullDiskIsError61) {
  // On Linux every write to this device fails for lack of space, which tests a full disk without
  // filling one. It is no folder, so file_exists() accepts it.
  if (!file_exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  RecordFile f("/dev/full", 8, OpenMode::MustExist);
  EXPECT_EQ(error_of([&] { f.write(1, Record(8)); }), 61);
}

TEST_F(RecordFileTest, FileServices) {
  put_file("a.dta", "x");
  put_file("b.dta", "y");
  EXPECT_TRUE(file_exists(path("a.dta")));
  EXPECT_FALSE(file_exists(dir_.path()));  // a folder is no file
  EXPECT_EQ(error_of([&] { rename_file(path("a.dta"), path("b.dta")); }), 58);
  // The refused rename must leave the target's contents alone.
  EXPECT_EQ(file_bytes("b.dta"), "y");
  remove_file(path("b.dta"));
  EXPECT_FALSE(file_exists(path("b.dta")));
  rename_file(path("a.dta"), path("b.dta"));
  EXPECT_EQ(file_bytes("b.dta"), "x");
  EXPECT_FALSE(file_exists(path("a.dta")));
  EXPECT_EQ(error_of([&] { remove_file(path("a.dta")); }), 53);
  EXPECT_EQ(error_of([&] { rename_file(path("a.dta"), path("c.dta")); }), 53);
  // With the folder itself missing, the error is 76 instead of 53.
  EXPECT_EQ(error_of([&] { remove_file(path("nodir/a.dta")); }), 76);
  // A file another station removed first is no error; a folder still is.
  EXPECT_TRUE(remove_if_present(path("b.dta")));
  EXPECT_FALSE(remove_if_present(path("b.dta")));
  EXPECT_EQ(error_of([&] { remove_if_present(dir_.path()); }), 75);
}

// The new file takes the old one's place, whether or not there was one;
// a failed replacement changes neither file.
TEST_F(RecordFileTest, ReplaceFile) {
  put_file("m.new", "NEW");
  put_file("m.dta", "OLD");
  // The rename moves only the name; this descriptor stays with the old file's data, which the read
  // below relies on.
  RecordFile reader(path("m.dta"), 3, OpenMode::ReadOnly);  // a station with the old file open
  replace_file(path("m.new"), path("m.dta"));
  EXPECT_EQ(file_bytes("m.dta"), "NEW");
  EXPECT_FALSE(file_exists(path("m.new")));
  EXPECT_EQ(reader.read(1).bytes(), "OLD") << "an open reader keeps the file it opened";

  put_file("n.new", "FIRST");
  replace_file(path("n.new"), path("n.dta"));
  EXPECT_EQ(file_bytes("n.dta"), "FIRST");

  // The missing new file is noticed before the rename, so the old file keeps its contents.
  EXPECT_EQ(error_of([&] { replace_file(path("gone.new"), path("m.dta")); }), 53);
  EXPECT_EQ(file_bytes("m.dta"), "NEW");
  put_file("x.new", "X");
  std::filesystem::create_directory(path("x.dta"));
  // The folder is refused before anything moves, so x.new must still be there afterwards.
  EXPECT_EQ(error_of([&] { replace_file(path("x.new"), path("x.dta")); }), 75);
  EXPECT_EQ(file_bytes("x.new"), "X");
  EXPECT_EQ(error_of([&] { replace_file(dir_.path(), path("m.dta")); }), 75);
  EXPECT_EQ(file_bytes("m.dta"), "NEW");
}

// Records written in batches land where one write each would put them,
// across the batch boundary and after records already there.
TEST_F(RecordFileTest, SequentialWriterWritesInOrder) {
  RecordFile f(path("s.dta"), 100);
  // A record already in place, to show that a writer starting at 2 leaves it alone.
  f.write(1, Record(std::string("FIRST")));
  const std::int64_t n = 25000;  // 2.5 MB: three batches
  {
    SequentialWriter out(f, 2);
    // At 100 bytes each, 10486 records fill a batch: records 2 to 10487 go out first, then 10488
    // to 20973, and finish() writes the rest.
    for (std::int64_t r = 2; r <= n; ++r) out.add(Record(std::to_string(r)));
    out.add(std::string(150, 'X'));  // cut to the record length
    // Records 2 to n + 1 have been added; next() counts those still in the buffer too.
    EXPECT_EQ(out.next(), n + 2);
    out.finish();
  }
  EXPECT_EQ(f.count(), n + 1);
  EXPECT_EQ(f.read(1).bytes(), "FIRST" + std::string(95, ' '));
  for (std::int64_t r : {std::int64_t{2}, std::int64_t{10485}, std::int64_t{10486}, std::int64_t{20971}, n})
    EXPECT_EQ(f.read(r).bytes(), std::to_string(r) + std::string(100 - std::to_string(r).size(), ' ')) << r;
  EXPECT_EQ(f.read(n + 1).bytes(), std::string(100, 'X'));
}

TEST_F(RecordFileTest, ReadPresentAndLoadedFiles) {
  // 23 bytes: two whole records and 3 bytes of a third.
  put_file("p.dta", std::string(10, 'a') + std::string(10, 'b') + "ccc");
  RecordFile f(path("p.dta"), 10, OpenMode::ReadOnly);
  Record r;
  EXPECT_TRUE(f.read_present(2, r));
  EXPECT_EQ(r.bytes(), std::string(10, 'b'));
  EXPECT_FALSE(f.read_present(3, r)) << "a partial last record is not there";
  EXPECT_FALSE(f.read_present(9, r));
  // Both failed reads above must not have touched r.
  EXPECT_EQ(r.bytes(), std::string(10, 'b')) << "left as it was";

  f.load();
  // The new contents are 22 bytes, which would also count as 2 records, so it is the bytes of
  // records 1 and 3 that show the reads come from memory.
  put_file("p.dta", "changed after the load");
  EXPECT_EQ(f.count(), 2);
  EXPECT_EQ(f.read(1).bytes(), std::string(10, 'a'));
  EXPECT_EQ(f.read_as_found(3).bytes(), "ccc" + std::string(7, '\0'));
  EXPECT_EQ(error_of([&] { f.read(3); }), 62) << "a cut-short record is damage, loaded or not";
  EXPECT_TRUE(f.read_present(2, r));
  EXPECT_FALSE(f.read_present(3, r));
}

TEST_F(RecordFileTest, ReadManyGivesTheWholeRecordsInOrder) {
  // More records than one read takes, and a partial last record.
  constexpr int kLength = 7, kWhole = 2500;
  std::string bytes;
  for (int n = 1; n <= kWhole; ++n) {
    std::string rec = std::to_string(n);
    // Each record starts with its own number, so one in the wrong place shows up at once.
    bytes += rec + std::string(kLength - rec.size(), '.');
  }
  bytes += "xyz";
  put_file("m.dta", bytes);
  RecordFile f(path("m.dta"), kLength, OpenMode::ReadOnly);
  // The same calls must give the same results both ways. The unloaded round comes first because
  // load() holds until the file is closed.
  for (bool loaded : {false, true}) {
    SCOPED_TRACE(loaded ? "loaded" : "read from the file");
    if (loaded) f.load();
    // Ten records more than the file holds, so the read has to stop by itself at the end. At 1024
    // records a call, the 2500 need at least three calls.
    std::vector<Record> out(kWhole + 10);
    ASSERT_EQ(f.read_many(1, out.data(), out.size()), static_cast<std::size_t>(kWhole));
    for (int n = 1; n <= kWhole; ++n)
      ASSERT_EQ(out[n - 1].bytes(), bytes.substr(static_cast<std::size_t>(n - 1) * kLength, kLength)) << n;
    EXPECT_EQ(f.read_many(2400, out.data(), 50), 50u);
    EXPECT_EQ(out[0].bytes(), f.read(2400).bytes());
    // Record 2500 starts at byte 17493 of 17503; the 10 bytes left hold one record of 7.
    EXPECT_EQ(f.read_many(kWhole, out.data(), 5), 1u) << "the partial record is not a record";
    EXPECT_EQ(f.read_many(kWhole + 1, out.data(), 5), 0u);
    EXPECT_EQ(error_of([&] { f.read_many(0, out.data(), 1); }), 63);
  }
}

TEST_F(RecordFileTest, MovedFileKeepsItsDescriptor) {
  RecordFile a(path("m.dta"), 2);
  a.write(1, Record(std::string("OK")));
  RecordFile b = std::move(a);
  // The moved-from file must report itself closed, or both destructors would close the same
  // descriptor.
  EXPECT_FALSE(a.is_open());
  EXPECT_EQ(b.read(1).bytes(), "OK");
}

}  // namespace
}  // namespace zelt
