#include "foundation/mbf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "tests/support/errors.h"

namespace zelt::mbf {
namespace {

using Single = std::array<std::uint8_t, 4>;
using Double = std::array<std::uint8_t, 8>;

double pow2(int e) { return std::ldexp(1.0, e); }

int overflow_of(double v, bool single) {
  return test::error_of([&] {
    if (single) {
      encode_single(v);
    } else {
      encode_double(v);
    }
  });
}

// Values that MBF holds exactly: encoding and decoding both ways.
TEST(Mbf, ExactSinglesBothWays) {
  struct Case {
    double value;
    Single bytes;
  } cases[] = {
      {1.0, {0x00, 0x00, 0x00, 0x81}},
      {0.5, {0x00, 0x00, 0x00, 0x80}},
      {10.0, {0x00, 0x00, 0x20, 0x84}},
      {-2.0, {0x00, 0x00, 0x80, 0x82}},
      {1000.0, {0x00, 0x00, 0x7A, 0x8A}},
      {-12345.0, {0x00, 0xE4, 0xC0, 0x8E}},
      {16777215.0, {0xFF, 0xFF, 0x7F, 0x98}},
      {pow2(-128), {0x00, 0x00, 0x00, 0x01}},  // smallest exponent
      {-pow2(126), {0x00, 0x00, 0x80, 0xFF}},  // largest exponent
      {(1 - pow2(-24)) * pow2(127), {0xFF, 0xFF, 0x7F, 0xFF}},  // largest value
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encode_single(c.value), c.bytes) << c.value;
    EXPECT_EQ(decode_single(c.bytes.data()), c.value) << c.value;
  }
}

TEST(Mbf, ExactDoublesBothWays) {
  struct Case {
    double value;
    Double bytes;
  } cases[] = {
      {1.0, {0, 0, 0, 0, 0, 0, 0x00, 0x81}},
      {0.5, {0, 0, 0, 0, 0, 0, 0x00, 0x80}},
      {10.0, {0, 0, 0, 0, 0, 0, 0x20, 0x84}},
      {1000.0, {0, 0, 0, 0, 0, 0, 0x7A, 0x8A}},
      {-2.0, {0, 0, 0, 0, 0, 0, 0x80, 0x82}},
      {123456789012.0, {0x00, 0x00, 0xA0, 0xD0, 0xC8, 0xF4, 0x65, 0xA5}},
      {pow2(-128), {0, 0, 0, 0, 0, 0, 0, 0x01}},
      {(1 - pow2(-53)) * pow2(127), {0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encode_double(c.value), c.bytes) << c.value;
    EXPECT_EQ(decode_double(c.bytes.data()), c.value) << c.value;
  }
}

TEST(Mbf, ZeroExponentIsZeroWhateverTheMantissa) {
  EXPECT_EQ(decode_single(Single{0, 0, 0, 0}.data()), 0.0);
  EXPECT_EQ(decode_single(Single{0x12, 0x34, 0x56, 0x00}.data()), 0.0);
  EXPECT_EQ(decode_single(Single{0xFF, 0xFF, 0xFF, 0x00}.data()), 0.0);
  EXPECT_EQ(decode_double(Double{1, 2, 3, 4, 5, 6, 0xFF, 0x00}.data()), 0.0);
  EXPECT_EQ(encode_single(-0.0), (Single{0, 0, 0, 0}));
  EXPECT_EQ(encode_double(0.0), (Double{}));
}

// The mantissa is rounded to 24 bits, halves away from zero, and a carry out
// of the mantissa raises the exponent.
TEST(Mbf, SingleRounding) {
  const double ulp1 = pow2(-23);  // spacing of singles just above 1
  struct Case {
    double value;
    double expected;
  } cases[] = {
      {1 + ulp1 / 2, 1 + ulp1},                      // exact half: away from zero
      {-(1 + ulp1 / 2), -(1 + ulp1)},
      {1 + 3 * ulp1 / 2, 1 + 2 * ulp1},              // half, upward from an odd mantissa too
      {1 + ulp1 / 2 - pow2(-50), 1.0},               // just below half: down
      {1 + ulp1 / 2 + pow2(-50), 1 + ulp1},          // just above half: up
      {2 - pow2(-25), 2.0},                          // carry: exponent raised
      {-(2 - pow2(-25)), -2.0},
      {0.1, 0.100000001490116119384765625},
      {1.0 / 3, 0.3333333432674407958984375},
  };
  for (const Case& c : cases) {
    auto b = encode_single(c.value);
    EXPECT_EQ(decode_single(b.data()), c.expected) << c.value;
  }
  EXPECT_EQ(encode_single(2 - pow2(-25)), (Single{0, 0, 0, 0x82}));
}

TEST(Mbf, UnderflowGivesZeroAndOverflowIsError6) {
  EXPECT_EQ(encode_single(pow2(-129)), (Single{}));
  EXPECT_EQ(encode_single(-pow2(-140)), (Single{}));
  EXPECT_EQ(encode_double(pow2(-129)), (Double{}));
  EXPECT_EQ(encode_single(std::numeric_limits<double>::denorm_min()), (Single{}));
  // Rounds up into the smallest exponent rather than to 0.
  EXPECT_EQ(encode_single((1 - pow2(-25)) * pow2(-128)), (Single{0, 0, 0, 0x01}));

  EXPECT_EQ(overflow_of(pow2(127), true), 6);
  EXPECT_EQ(overflow_of(-pow2(127), false), 6);
  EXPECT_EQ(overflow_of((1 - pow2(-26)) * pow2(127), true), 6);  // rounds up past the top
  EXPECT_EQ(overflow_of((1 - pow2(-26)) * pow2(127), false), 0); // a double holds it
  EXPECT_EQ(overflow_of(std::nan(""), true), 6);
  EXPECT_EQ(overflow_of(HUGE_VAL, false), 6);
  EXPECT_EQ(overflow_of(-HUGE_VAL, true), 6);
}

// A 56-bit mantissa has three bits more than a native double: reading
// rounds to the nearest double, ties to even.
TEST(Mbf, DoubleDecodeRoundsToNearest) {
  // Mantissa 2^55 + low; exponent 0x81 makes the value M / 2^55.
  struct Case {
    std::uint8_t low;
    double expected_mantissa_offset;
  } cases[] = {{1, 0}, {3, 0}, {4, 0}, {5, 8}, {7, 8}, {12, 16}, {13, 16}, {20, 16}};
  for (const Case& c : cases) {
    Double b{c.low, 0, 0, 0, 0, 0, 0x00, 0x81};
    EXPECT_EQ(decode_double(b.data()), 1 + c.expected_mantissa_offset * pow2(-55))
        << int(c.low);
    b[6] = 0x80;  // negative: same magnitude
    EXPECT_EQ(decode_double(b.data()), -(1 + c.expected_mantissa_offset * pow2(-55)));
  }
}

// Every single bit pattern decodes to a value that encodes back to itself;
// every double value encodes and decodes unchanged.
TEST(Mbf, RoundTrips) {
  std::mt19937_64 rng(12345);
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t r = rng();
    Single s{std::uint8_t(r), std::uint8_t(r >> 8), std::uint8_t(r >> 16), std::uint8_t(r >> 24)};
    if (s[3] == 0) continue;
    ASSERT_EQ(encode_single(decode_single(s.data())), s);

    double v = std::ldexp(static_cast<double>(rng() >> 11) + 1, int(rng() % 200) - 100 - 53);
    if (rng() & 1) v = -v;
    auto d = encode_double(v);
    ASSERT_EQ(decode_double(d.data()), v) << v;
    ASSERT_EQ(d[0] & 0x07, 0);  // the three extra mantissa bits stay clear
  }
}

}  // namespace
}  // namespace zelt::mbf
