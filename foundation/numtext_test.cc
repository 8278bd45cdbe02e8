/*
 * Checks number writing, reading, single rounding, format decoding and point placing against exact
 * expected results. The table tests loop over their cases and stream the input into the failure
 * message, so a failing row can be told from its neighbours. One test writes and reads back the
 * same values, to show that the two directions agree.
 */
#include "foundation/numtext.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zelt {
namespace {

TEST(NumberToText, SinglePrecision) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0, " 0"},
      {5, " 5"},
      {-12, "-12"},
      {12.5, " 12.5"},
      {0.25, " .25"},
      {-0.5, "-.5"},
      {1234567, " 1234567"},
      {9999999, " 9999999"},
      {1e7, " 1E+07"},                  // eight digits: exponent form
      {12345678, " 1.234568E+07"},
      {-12345678, "-1.234568E+07"},
      {9999999.6, " 1E+07"},            // rounds up to eight digits
      {123.4567891, " 123.4568"},
      {1.0 / 3, " .3333333"},
      {1.0 / 30, " 3.333333E-02"},     // .03333333 would take eight digits
      {0.01, " .01"},
      {1e-7, " .0000001"},
      {1e-8, " 1E-08"},
      {1.5e-10, " 1.5E-10"},
      {1.7e38, " 1.7E+38"},
      {static_cast<float>(0.1), " .1"},  // a single's binary error is not shown
      {static_cast<float>(6.2), " 6.2"},
  };
  // The precision is left out of the call, so this loop also pins Single as the default.
  for (const Case& c : cases) EXPECT_EQ(number_to_text(c.value), c.text) << c.value;
}

TEST(NumberToText, DoublePrecision) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0, " 0"},
      {-2, "-2"},
      {12345678, " 12345678"},
      {1234567890123456, " 1234567890123456"},
      {1e16, " 1D+16"},
      {12345678901234567.0, " 1.234567890123457D+16"},
      {1.0 / 3, " .3333333333333333"},
      {0.1, " .1"},
      {-1234.56, "-1234.56"},
      {1e-16, " .0000000000000001"},
      {1e-17, " 1D-17"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(number_to_text(c.value, Precision::Double), c.text) << c.value;
}

TEST(TextToNumber, Rules) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"  12.50", 12.5},
      {"ABC", 0},
      {"", 0},
      {"-.5", -0.5},
      {"+7", 7},
      {"  -42", -42},
      {"1 2 3", 123},        // embedded blanks skipped
      {"- 1 . 5", -1.5},
      {"12AB", 12},          // stops at the first other character
      {"3.4.5", 3.4},
      {"1E3", 1000},
      {"1.5D-2", 0.015},
      {"2e+2", 200},
      {"7E", 7},             // an exponent without digits is no exponent
      {"7E+", 7},
      {"--5", 0},
      {"-", 0},
      {".", 0},
      {"   ", 0},
      {"     123", 123},
      {"0.1", 0.1},
  };
  // The comparison is exact: "1.5D-2" has to give the same double as the literal 0.015, not just a
  // value close to it.
  for (const Case& c : cases) EXPECT_EQ(text_to_number(c.text), c.value) << '"' << c.text << '"';
}

TEST(TextToNumber, ReadsBackWhatNumberToTextWrote) {
  // 1e20 is written with a "D" exponent and 2.5e-9 in plain digits (" .0000000025"), so both forms
  // are read back.
  for (double v : {0.0, 1.0, -1.0, 12.5, 100000000.0, 123456789012.0, -0.0625, 1e20, 2.5e-9})
    EXPECT_EQ(text_to_number(number_to_text(v, Precision::Double)), v) << v;
}

TEST(ToSingle, RoundsLikeTheProgramsSingles) {
  EXPECT_EQ(to_single(0.1), static_cast<double>(0.1f));
  EXPECT_EQ(to_single(6.2), static_cast<double>(6.2f));
  // 16777217 is 2^24 + 1, midway between the singles 16777216 and 16777218; a float cast with the
  // usual rounding to even would give 16777216.
  EXPECT_EQ(to_single(16777217), 16777218);  // the half goes away from zero
  EXPECT_EQ(to_single(-16777217), -16777218);
  EXPECT_EQ(to_single(1e-40), 0);            // below the exponent range
}

TEST(DecodeFormat, DigitsAndDecimals) {
  struct Case {
    double format;
    int digits, decimals;
  } cases[] = {
      {6.2f, 6, 2}, {0.7f, 0, 7}, {9, 9, 0}, {11.2f, 11, 2}, {0, 0, 0},
      {6.2, 6, 2},  {8.9f, 8, 9}, {4.1f, 4, 1}, {10.3f, 10, 3},
  };
  for (const Case& c : cases) {
    // 6.2f lies just below 6.2: ten times it less 60 is about 1.999998, which INT would cut to 1.
    // Rounding the product to single first gives 62, hence 2.
    DecodedFormat d = decode_format(c.format);
    EXPECT_EQ(d.digits, c.digits) << c.format;
    EXPECT_EQ(d.decimals, c.decimals) << c.format;
  }
}

TEST(PointDisplay, PointGoesBeforeTheLastDecimalsAndTheFirstCharacterMakesRoom) {
  struct Case {
    const char* text;
    int decimals;
    const char* shown;
  } cases[] = {
      {"   12345", 2, "  123.45"}, {"   12345", 0, "   12345"}, {"    -125", 2, "   -1.25"},
      {"123456789", 9, ".123456789"}, {"123456789", 12, ".123456789"}, {"  7", 1, " .7"},
  };
  // The width stays the same while a character can be dropped. With as many decimals as
  // characters, or more, none is dropped and the result grows by one: nine digits with 12 give ten
  // characters.
  for (const Case& c : cases) EXPECT_EQ(point_display(c.text, c.decimals), c.shown) << c.text << " " << c.decimals;
}

}  // namespace
}  // namespace zelt
