/*
 * Checks reading and writing of sequential text files byte by byte, together with the error number
 * each failure gives. The tests prepare or inspect files in a temporary folder with helpers that
 * bypass TextFile, so a fault in reading cannot hide one in writing.
 */
#include "foundation/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/support/errors.h"
#include "tests/support/e2e.h"

namespace zelt {
namespace {

namespace fs = std::filesystem;

using test::error_of;

class TextFileTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return dir_.file(name); }
  void put_file(const std::string& name, const std::string& bytes) const {
    test::write_file(path(name), bytes);
  }
  std::string file_bytes(const std::string& name) const { return test::read_file(path(name)); }
  // Reads until eof(), so a line end after the last item must not yield an extra empty item.
  std::vector<std::string> items(const std::string& bytes) {
    put_file("items.txt", bytes);
    TextFile f(path("items.txt"), TextFile::Mode::Input);
    std::vector<std::string> out;
    while (!f.eof()) out.push_back(f.read_item());
    return out;
  }
  test::TempDir dir_;
};

TEST_F(TextFileTest, OutputAndAppendWriteCrLfLines) {
  {
    TextFile f(path("o.txt"), TextFile::Mode::Output);
    f.write("A,");
    f.write_line("B");
    f.write_line("");
    f.close();
  }
  EXPECT_EQ(file_bytes("o.txt"), "A,B\r\n\r\n");
  {
    TextFile f(path("o.txt"), TextFile::Mode::Append);
    // No close() here: the destructor must flush the line.
    f.write_line("C");
  }
  EXPECT_EQ(file_bytes("o.txt"), "A,B\r\n\r\nC\r\n");
  {
    TextFile f(path("o.txt"), TextFile::Mode::Output);  // emptied
  }
  EXPECT_EQ(file_bytes("o.txt"), "");
  TextFile(path("new.txt"), TextFile::Mode::Append).close();
  EXPECT_TRUE(fs::exists(path("new.txt")));
}

TEST_F(TextFileTest, ReadLines) {
  put_file("l.txt", "one\r\ntwo\nthree\r\n\r\nlast");
  TextFile f(path("l.txt"), TextFile::Mode::Input);
  std::vector<std::string> lines;
  while (!f.eof()) lines.push_back(f.read_line());
  // The empty string comes from the doubled CR LF, and the last line counts although nothing ends
  // it.
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "", "last"}));
  EXPECT_EQ(error_of([&] { f.read_line(); }), 62);
  EXPECT_EQ(error_of([&] { f.read_item(); }), 62);
}

TEST_F(TextFileTest, ReadItems) {
  // Each case pairs the raw bytes with the items expected; two commas in a row give an empty item.
  struct Case {
    const char* bytes;
    std::vector<std::string> items;
  } cases[] = {
      {"12,  ABC,X Y\r\n", {"12", "ABC", "X Y"}},
      {"\"A, B\",\"C\"\r\nD", {"A, B", "C", "D"}},
      {"\"Q\" junk,next\r\n", {"Q", "next"}},   // after the quote: up to the separator
      {"\"Q\"   \r\nnext", {"Q", "next"}},
      {"a,,b\r\n", {"a", "", "b"}},
      {"1\r\n2\r\n", {"1", "2"}},
      {"\"open quote, to the end", {"open quote, to the end"}},
      {"x\r\n\x1A", {"x"}},  // Ctrl+Z ends a DOS text file
  };
  for (const Case& c : cases) EXPECT_EQ(items(c.bytes), c.items) << c.bytes;
}

TEST_F(TextFileTest, OpenErrors) {
  TextFile f;
  EXPECT_EQ(error_of([&] { f.open(path("missing.txt"), TextFile::Mode::Input); }), 53);
  EXPECT_EQ(error_of([&] { f.open(path("no/dir.txt"), TextFile::Mode::Input); }), 76);
  EXPECT_EQ(error_of([&] { f.open(path("no/dir.txt"), TextFile::Mode::Output); }), 76);
  EXPECT_EQ(error_of([&] { f.open(dir_.path(), TextFile::Mode::Append); }), 75);
  // A failed open for input must not leave an empty file behind.
  EXPECT_FALSE(fs::exists(path("missing.txt")));
  // None of the four failed opens left a file attached, so reading is 52, not 54.
  EXPECT_EQ(error_of([&] { f.read_line(); }), 52);
  TextFile out(path("w.txt"), TextFile::Mode::Output);
  EXPECT_EQ(error_of([&] { out.read_line(); }), 54);
}

// Buffered output that cannot reach a full disk is error 61 at the latest
// when the file is closed, never lost without a word.
TEST_F(TextFileTest, FullDiskIsError61) {
  // This Linux device can be opened, but refuses written data as a full disk does.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  {
    TextFile f("/dev/full", TextFile::Mode::Output);
    f.write_line("short");
    // The short line still fits the buffer, so writing it succeeds and the error appears only
    // here.
    EXPECT_EQ(error_of([&] { f.close(); }), 61);
    // The file is given up even when its flush fails, so the destructor does not try again.
    EXPECT_FALSE(f.is_open());
  }
  {
    TextFile f("/dev/full", TextFile::Mode::Output);
    f.write_line("short");
    EXPECT_EQ(error_of([&] { f.flush(); }), 61);
  }
  TextFile f("/dev/full", TextFile::Mode::Output);
  // 10000 lines of 30 bytes far exceed the usual stream buffer, so a write itself must fail,
  // without flush() or close().
  EXPECT_EQ(error_of([&] {
              for (int i = 0; i < 10000; ++i) f.write_line("a line that fills the buffer");
            }),
            61);
}

}  // namespace
}  // namespace zelt
