/*
 * Checks how text and numbers are laid out in the bytes of a record. The tests build a small
 * record, write or read through a Field given by offset, width and kind, and compare bytes or
 * values. Filler around a field shows a write that strays outside it. Refused numbers must give
 * error 6 and leave the record as it was.
 */
#include "foundation/record.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/errors.h"

namespace zelt {
namespace {

using test::error_of;

TEST(Record, TextFieldsByAlignment) {
  struct Case {
    Kind kind;
    int width;
    const char* value;
    const char* stored;
  } cases[] = {
      {Kind::Left, 5, "AB", "AB   "},
      {Kind::Left, 5, "ABCDEFG", "ABCDE"},
      {Kind::Left, 3, "", "   "},
      {Kind::Right, 2, "7", " 7"},
      {Kind::Right, 4, "ABCDEF", "CDEF"},  // the last characters are kept
      {Kind::Right, 3, "ABC", "ABC"},
      {Kind::NumText, 6, "12", "    12"},
      {Kind::Flag, 1, "YES", "Y"},
      {Kind::Flag, 1, "", " "},
  };
  for (const Case& c : cases) {
    // Of the 12 bytes, 3 lie before the field; a width of 5 leaves 12 - 3 - 5 = 4 after it, hence
    // 9 - c.width below.
    Record r(12, '#');
    Field f{3, c.width, c.kind};
    r.set_text(f, c.value);
    // The bytes around the field are left as they were.
    EXPECT_EQ(r.bytes(), "###" + std::string(c.stored) + std::string(9 - c.width, '#'))
        << c.value;
    EXPECT_EQ(r.raw(f), c.stored);
  }
}

TEST(Record, TextDropsTrailingBlanksOnly) {
  Record r(std::string("  A B   |"));
  EXPECT_EQ(r.text(Field{0, 8, Kind::Left}), "  A B");
  EXPECT_EQ(r.text(Field{5, 3, Kind::Left}), "");
}

TEST(Record, Int16LowByteFirstAndRangeChecked) {
  const Field f{1, 2, Kind::Int16};
  struct Case {
    double value;
    const char bytes[3];
  } cases[] = {{-2, "\xFE\xFF"}, {1, "\x01\x00"}, {32767, "\xFF\x7F"},
               {-32768, "\x00\x80"}, {258, "\x02\x01"}, {2.5, "\x03\x00"}};
  for (const Case& c : cases) {
    Record r(4, 'x');
    r.set_number(f, c.value);
    // The length is given because some of these values hold a zero byte, which would end a C
    // string early.
    EXPECT_EQ(r.bytes(), "x" + std::string(c.bytes, 2) + "x") << c.value;
    EXPECT_EQ(r.number(f), std::round(c.value));
  }
  Record r(4, 'x');
  EXPECT_EQ(error_of([&] { r.set_number(f, 32768); }), 6);
  // Rounds to -32769, one below the lowest 16-bit value.
  EXPECT_EQ(error_of([&] { r.set_number(f, -32768.6); }), 6);
  EXPECT_EQ(error_of([&] { r.set_number(f, std::nan("")); }), 6);
  EXPECT_EQ(r.bytes(), "xxxx");  // a refused value changes nothing
}

TEST(Record, MbfFields) {
  Record r(14, ' ');
  const Field s{1, 4, Kind::Single}, d{5, 8, Kind::Double};
  r.set_number(s, -2);
  r.set_number(d, -2);
  EXPECT_EQ(r.bytes(), std::string(" \x00\x00\x80\x82\x00\x00\x00\x00\x00\x00\x80\x82 ", 14));
  EXPECT_EQ(r.number(s), -2);
  EXPECT_EQ(r.number(d), -2);
  r.set_number(d, 123456789012.0);
  EXPECT_EQ(r.number(d), 123456789012.0);
  r.set_number(s, 0.1);
  // 0.1 has no exact binary form, and four bytes keep it only to the precision of a float.
  EXPECT_EQ(r.number(s), static_cast<double>(0.1f));
}

TEST(Record, NumberAsText) {
  const Field f{0, 8, Kind::NumText};
  struct Case {
    double value;
    const char* stored;
  } cases[] = {
      {123, "     123"},
      {0, "       0"},
      {-5, "      -5"},
      {1234567, " 1234567"},
      {12345678, "12345678"},  // the leading blank goes when the digits fill the field
      {-1234567, "-1234567"},
      {12.5, "    12.5"},
  };
  for (const Case& c : cases) {
    Record r(8);
    r.set_number(f, c.value);
    EXPECT_EQ(r.bytes(), c.stored) << c.value;
    EXPECT_EQ(r.number(f), c.value);
  }
  Record r(8);
  // Nine digits, or eight and a sign, are one character too many for the width of 8.
  EXPECT_EQ(error_of([&] { r.set_number(f, 123456789); }), 6);
  EXPECT_EQ(error_of([&] { r.set_number(f, -12345678); }), 6);
  EXPECT_EQ(r.bytes(), "        ");
}

TEST(Record, NumberOfTextFields) {
  Record r(std::string("  12.50ABCx"));
  EXPECT_EQ(r.number(Field{0, 7, Kind::Left}), 12.5);
  // Letters alone read as 0. The next field covers only a blank and the 1 of 12.50.
  EXPECT_EQ(r.number(Field{7, 3, Kind::Right}), 0);
  EXPECT_EQ(r.number(Field{1, 2, Kind::NumText}), 1);
}

TEST(Record, FieldPastTheEndOfAShortRecord) {
  Record r(std::string("AB"));
  EXPECT_EQ(r.raw(Field{1, 3, Kind::Left}), "B  ");
  // Writing at offset 4 lengthens the two-byte record to 6 and fills the gap with blanks.
  r.set_text(Field{4, 2, Kind::Left}, "CD");
  EXPECT_EQ(r.bytes(), "AB  CD");
}

}  // namespace
}  // namespace zelt
