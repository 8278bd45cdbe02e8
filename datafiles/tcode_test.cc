/*
 * Tests the code records and description chains by comparing whole records with strings put
 * together by hand from the layout. The CodeFiles fixture holds a code file, a description file
 * and the running count of allocated records, and passes them through write_code and
 * read_description the way a caller would. Since lines are allocated from the last to the first,
 * the expected record numbers run against the line numbers. The last tests cover the operations
 * that run over a whole code file: totals, the alpha table and extension.
 */
#include "datafiles/tcode.h"

#include <gtest/gtest.h>

#include "datafiles/build_tcode.h"
#include "foundation/error.h"
#include "tests/support/bytes.h"
#include "tests/support/errors.h"
#include "tests/support/e2e.h"

namespace zelt::data::tcode {
namespace {

using test::read_file;
using test::TempDir;
using test::dbl;

const std::string kZero8(8, '\0');

// s must not be longer than w: the unsigned difference would wrap to a huge count.
std::string pad(const std::string& s, std::size_t w) { return s + std::string(w - s.size(), ' '); }

// Record n of a file of `len`-byte records.
std::string rec(const std::string& file, std::int64_t n, int len) {
  // n counts from 1, so record 2 of a description file (60 bytes each) starts at byte 60.
  return file.substr(static_cast<std::size_t>((n - 1) * len), static_cast<std::size_t>(len));
}

// A continuation record as the layout has it.
std::string cont(const std::string& text, const std::string& len, double next) {
  return pad(text, 50) + len + (next == 0 ? kZero8 : dbl(next));
}

TEST(CodeRecord, FreeAndNewRecordsByteForByte) {
  const std::string free = "*" + std::string(55, ' ') + std::string(48, '\0') + "N" + std::string(24, '\0') + "F0";
  ASSERT_EQ(free.size(), 131u);
  EXPECT_EQ(free_record().bytes(), free);
  EXPECT_TRUE(is_free(free_record()));
  std::string fresh = free;
  // A new record differs from a free one in byte 0 alone, as the sales tax flag is "N" in both.
  fresh[0] = '0';
  EXPECT_EQ(new_record().bytes(), fresh);
  EXPECT_FALSE(is_free(new_record()));
}

TEST(CodeRecord, FieldsAtTheirOffsets) {
  build::CodeSpec s;
  s.type = '5';
  s.alpha = "MSC";
  s.rate = 1000;
  s.amount = 10;
  s.billable_month = 1;
  s.billable_year = -2;
  s.non_billable_month = 0.5;
  s.non_billable_year = 1000;
  s.sales_tax = 'Y';
  s.debit_account = 10;
  s.credit_account = 1;
  s.cls = 'A';
  s.bill_code = '3';
  Record r = build::code_record(s);
  r.set_text(kLine1, "Courier");
  r.set_text(kLine1Length, line_length_text(r.raw(kLine1)));
  r.set_number(kLine2Pointer, 2);
  // The parts are joined in offset order with no gaps: 1 + 3 + 50 + 2 bytes bring the rate to
  // offset 56, and six doubles later the sales tax flag stands at 104.
  const std::string want = "5MSC" + pad("Courier", 50) + " 7" + dbl(1000) + dbl(10) + dbl(1) + dbl(-2) + dbl(0.5) +
                           dbl(1000) + "Y" + dbl(10) + dbl(1) + dbl(2) + "A3";
  EXPECT_EQ(r.bytes(), want);
}

TEST(CodeRecord, LineLengthAndNames) {
  EXPECT_EQ(line_length_text(std::string(50, ' ')), " 0");
  EXPECT_EQ(line_length_text(pad("Courier", 50)), " 7");
  // Two leading spaces, "a", two inner spaces and "b" make 6.
  EXPECT_EQ(line_length_text("  a  b" + std::string(44, ' ')), " 6");
  EXPECT_EQ(line_length_text(std::string(50, 'x')), "50");
  EXPECT_EQ(type_name('9'), "Fin. Chg. Credit");
  EXPECT_EQ(type_name('7'), "");
  EXPECT_EQ(bill_code_name('1'), "Non-Billable/Non-Printable");
}

// A code file of `count` free records and an empty description file.
struct CodeFiles {
  // The order of these members matters. They are initialised as declared, and path needs dir while
  // both files need path; destruction runs the other way, so the files go before the directory.
  TempDir dir;
  std::string path = dir.path() + "/";
  RecordFile codes{path + kFileName, kRecordLength};
  DescriptionFile desc{path};
  // The count that write_code expects its caller to keep. It is passed by reference and raised
  // there, and matches the empty description file at the start.
  std::int64_t header = 0;
  explicit CodeFiles(std::int64_t count = 5) { extend_codes(codes, 0, count); }
  std::string desc_bytes() const { return read_file(path + kDescFileName); }

  // Puts a new code record in place of whatever code n held. d is passed on by reference, so
  // afterwards it knows the records its lines went to.
  void write(std::int64_t n, Description& d) { write_code(codes, n, new_record(), d, desc, header); }
  Description read(std::int64_t n) { return read_description(codes.read(n), desc); }
};

Description lines(std::initializer_list<const char*> texts) {
  Description d;
  int i = 1;
  for (const char* t : texts) d.set_line(i++, t);
  return d;
}

TEST(Description, ThreeLinesTakeTwoRecordsWrittenFromTheLastLine) {
  CodeFiles f;
  Description d = lines({"Office conference", "with client", "about the lease"});
  f.write(3, d);
  // Line 3 is allocated first (record 2, next 0), then line 2 (record 3,
  // next 2); the code points at record 3.
  const std::string desc = f.desc_bytes();
  ASSERT_EQ(desc.size(), 3u * 60);
  // Two continuation records were allocated, so the header says 2 although the file has three
  // records.
  EXPECT_EQ(rec(desc, 1, 60), "       2" + std::string(52, ' '));
  EXPECT_EQ(rec(desc, 2, 60), cont("about the lease", "15", 0));
  EXPECT_EQ(rec(desc, 3, 60), cont("with client", "11", 2));
  const Record code = f.codes.read(3);
  EXPECT_EQ(code.raw(kLine1), pad("Office conference", 50));
  EXPECT_EQ(code.raw(kLine1Length), "17");
  EXPECT_EQ(code.number(kLine2Pointer), 3);
  EXPECT_EQ(f.header, 2);

  const Description back = f.read(3);
  EXPECT_EQ(back.lines, d.lines);
  EXPECT_EQ(back.records[1], 3);
  EXPECT_EQ(back.records[2], 2);
  EXPECT_EQ(back.records[3], 0);
}

TEST(Description, FirstRecordEverIsRecordTwoWithHeaderOne) {
  CodeFiles f;
  // A new description file: the header is written with the first line.
  Description d = lines({"Telephone", "call"});
  f.write(1, d);
  const std::string desc = f.desc_bytes();
  EXPECT_EQ(desc.substr(0, 8), "       1");
  EXPECT_EQ(rec(desc, 2, 60), cont("call", " 4", 0));
  EXPECT_EQ(f.codes.read(1).number(kLine2Pointer), 2);
}

TEST(Description, OneLineOrNoTextWritesNoContinuationRecord) {
  for (const char* line1 : {"Fee payment", ""}) {
    CodeFiles f;
    // A count of 7 with no such records behind it is enough here, since a description of one line
    // never looks at continuation records.
    f.desc.write_header_count(7);
    f.header = 7;
    const std::string before = f.desc_bytes();
    Record code = new_record();
    code.set_number(kLine2Pointer, 5);  // a pointer of an earlier description
    Description d = lines({line1});
    write_code(f.codes, 2, code, d, f.desc, f.header);
    EXPECT_EQ(f.desc_bytes(), before) << line1;
    EXPECT_EQ(f.header, 7);
    const Record r = f.codes.read(2);
    // The pointer 5 set above must be gone, or a later read would follow it to lines that are not
    // part of this description.
    EXPECT_EQ(r.number(kLine2Pointer), 0);
    EXPECT_EQ(r.raw(kLine1), pad(line1, 50));
    EXPECT_EQ(r.raw(kLine1Length), line_length_text(pad(line1, 50)));
  }
}

TEST(Description, BlankMiddleLineIsStoredWithLengthZero) {
  CodeFiles f;
  Description d = lines({"Research", "", "law library"});
  f.write(1, d);
  const std::string desc = f.desc_bytes();
  EXPECT_EQ(rec(desc, 2, 60), cont("law library", "11", 0));
  EXPECT_EQ(rec(desc, 3, 60), cont("", " 0", 2));
  EXPECT_EQ(f.read(1).lines, d.lines);
}

TEST(Description, ShorteningReusesRecordsAndTheCountNeverFalls) {
  CodeFiles f;
  Description d;
  for (int i = 1; i <= kMaxLines; ++i) d.set_line(i, "line " + std::to_string(i));
  f.write(4, d);
  EXPECT_EQ(f.header, 10);
  const std::string full = f.desc_bytes();
  ASSERT_EQ(full.size(), 11u * 60);

  // Loaded again for a change and cut to four lines.
  Description e = f.read(4);
  EXPECT_EQ(e.lines, d.lines);
  for (int i = 5; i <= kMaxLines; ++i) e.set_line(i, "");
  e.set_line(4, "last");
  f.write(4, e);
  EXPECT_EQ(f.header, 10);
  const std::string cut = f.desc_bytes();
  ASSERT_EQ(cut.size(), full.size());
  EXPECT_EQ(cut.substr(0, 8), "      10");
  // Lines 2-4 stay in the records that held them; line 4 now ends the list.
  EXPECT_EQ(rec(cut, static_cast<std::int64_t>(e.records[3]), 60), cont("last", " 4", 0));
  int changed = 0;
  for (int r = 2; r <= 11; ++r) changed += rec(cut, r, 60) != rec(full, r, 60);
  EXPECT_EQ(changed, 1);  // only line 4's record: the others are unreferenced
  const Description back = f.read(4);
  EXPECT_EQ(back.last_line(), 4);
  EXPECT_EQ(back.lines, e.lines);

  // Growing again takes new records after the count.
  Description g = f.read(4);
  g.set_line(5, "five");
  f.write(4, g);
  EXPECT_EQ(f.header, 11);
  EXPECT_EQ(g.records[4], 12);
}

TEST(Description, ReaderStopsAfterTenRecordsAndRefusesDamagedPointers) {
  CodeFiles f;
  // A chain of twelve records 2..13 in a row, then a circle 14 -> 14.
  f.desc.write_header_count(13);
  for (int r = 2; r <= 13; ++r) {
    Record c(kDescRecordLength);
    c.set_text(kDescText, "record " + std::to_string(r));
    // Record r points at r + 1, so record 13 leads on into the circle at 14.
    c.set_number(kDescNext, r + 1);
    f.desc.file().write(r, c);
  }
  Record circle(kDescRecordLength);
  circle.set_number(kDescNext, 14);
  f.desc.file().write(14, circle);

  Record code = new_record();
  code.set_number(kLine2Pointer, 2);
  Description d = read_description(code, f.desc);
  EXPECT_EQ(d.line(11), pad("record 11", 50));
  EXPECT_EQ(d.records[10], 11);
  code.set_number(kLine2Pointer, 14);
  EXPECT_EQ(read_description(code, f.desc).records[10], 14);

  code.set_number(kLine2Pointer, 40);
  test::expect_past_end([&] { read_description(code, f.desc); }, kDescFileName);
}

TEST(CodeFile, TablesTotalsAndShortFiles) {
  TempDir dir;
  const std::string path = dir.path() + "/";
  build::write_codes(path, build::demo_codes(), 60);
  RecordFile codes(path + kFileName, kRecordLength);
  ASSERT_EQ(codes.count(), 60);

  const auto table = alpha_table(codes, 60);
  EXPECT_EQ(table[1], "OFF");
  EXPECT_EQ(table[4], kFreeAlpha);
  // Code 41 is in use without an alpha code: three spaces, as opposed to the mark of a free
  // record.
  EXPECT_EQ(table[41], "   ");

  const std::string before = read_file(path + kFileName);
  clear_all_totals(codes, 60, false);
  Record one = codes.read(1);
  EXPECT_EQ(one.number(kBillableMonth), 0);
  // Clearing the month alone must leave the yearly total as it was.
  EXPECT_EQ(one.number(kBillableYear), 312000);
  EXPECT_EQ(codes.read(21).number(kNonBillableMonth), 0);
  clear_all_totals(codes, 60, true);
  EXPECT_EQ(codes.read(1).number(kBillableYear), 0);
  // Nothing but the totals changed.
  const std::string after = read_file(path + kFileName);
  for (std::size_t i = 0; i < after.size(); ++i) {
    const std::size_t off = i % kRecordLength;
    // The four totals take 8 bytes each from offset 72, so they end before 104; bytes on either
    // side must be as before.
    if (off < 72 || off >= 104) {
      ASSERT_EQ(after[i], before[i]) << i;
    }
  }

  try {
    read_code(codes, 61);
    FAIL() << "read past the end";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), 62);
  }
  // The file has 60 records, so the table fails at record 61 instead of being returned short.
  EXPECT_THROW(alpha_table(codes, 70), Error);
}

TEST(CodeFile, ExtendWritesFreeRecordsFromTheCount) {
  TempDir dir;
  RecordFile codes(dir.path() + "/" + kFileName, kRecordLength);
  extend_codes(codes, 0, 2);
  codes.write(2, new_record());
  // A count of 2 makes record 3 the first one written, so the code in use at record 2 survives.
  extend_codes(codes, 2, 4);
  EXPECT_EQ(codes.count(), 4);
  EXPECT_EQ(codes.read(2).bytes(), new_record().bytes());
  EXPECT_EQ(codes.read(4).bytes(), free_record().bytes());
}

}  // namespace
}  // namespace zelt::data::tcode
