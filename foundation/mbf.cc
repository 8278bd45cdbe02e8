#include "foundation/mbf.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "foundation/error.h"

namespace zelt::mbf {
namespace {

// Splits |value| into an MBF exponent and a mantissa of `bits` bits with the
// top bit set, rounding the dropped bits half away from zero.  Returns false
// when the value is too small for the exponent range (it is then written as
// 0).  NaN, infinity and exponents above 255 are overflow (error 6).
bool split(double value, int bits, int& exponent, std::uint64_t& mantissa) {
  if (std::isnan(value) || std::isinf(value)) fail(6, "not a number");
  if (value == 0) return false;
  const auto ieee = std::bit_cast<std::uint64_t>(value);
  const int biased = static_cast<int>((ieee >> 52) & 0x7FF);
  if (biased != 0) {
    // A normal double: 1.M x 2^(biased - 1023) = f x 2^e2 with f = 1.M / 2.
    // f x 2^bits is the 53-bit significand shifted into place; bits dropped
    // below it round half away from zero, as std::round does.
    const std::uint64_t significand = (ieee & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    if (bits >= 53) {
      mantissa = significand << (bits - 53);
    } else {
      const int drop = 53 - bits;
      mantissa = (significand + (std::uint64_t{1} << (drop - 1))) >> drop;
    }
    exponent = biased - 1022 + 128;
  } else {
    // A subnormal double.
    int e2 = 0;
    double f = std::frexp(std::fabs(value), &e2);  // f in [0.5, 1)
    // f * 2^bits has at most 53 significant bits: exact in a double, and
    // std::round rounds the halfway case away from zero.
    double m = std::round(std::ldexp(f, bits));
    mantissa = static_cast<std::uint64_t>(m);
    exponent = e2 + 128;
  }
  if (mantissa >> bits) {  // carry out of the mantissa
    mantissa >>= 1;
    ++exponent;
  }
  if (exponent <= 0) return false;
  if (exponent > 255) fail(6, "number too large");
  return true;
}

double join(std::uint64_t mantissa, int bits, int exponent, bool negative) {
  // The conversion of the integer mantissa rounds to the nearest double;
  // the scaling by a power of two is exact.
  // 2^(exponent - 128 - bits) lies well inside the normal doubles for every
  // exponent 1-255, so it is built from its bits.
  const double scale = std::bit_cast<double>(static_cast<std::uint64_t>(exponent - 128 - bits + 1023) << 52);
  const double v = static_cast<double>(static_cast<std::int64_t>(mantissa)) * scale;
  return negative ? -v : v;
}

}  // namespace

std::array<std::uint8_t, 4> encode_single(double value) {
  std::array<std::uint8_t, 4> b{};
  int e = 0;
  std::uint64_t m = 0;
  if (!split(value, 24, e, m)) return b;
  b[0] = static_cast<std::uint8_t>(m);
  b[1] = static_cast<std::uint8_t>(m >> 8);
  b[2] = static_cast<std::uint8_t>((m >> 16) & 0x7F);
  if (value < 0) b[2] |= 0x80;
  b[3] = static_cast<std::uint8_t>(e);
  return b;
}

double decode_single(const std::uint8_t* bytes) {
  if (bytes[3] == 0) return 0;
  std::uint64_t m = (std::uint64_t{bytes[2] | 0x80u} << 16) | (std::uint64_t{bytes[1]} << 8) |
                    bytes[0];
  return join(m, 24, bytes[3], (bytes[2] & 0x80) != 0);
}

std::array<std::uint8_t, 8> encode_double(double value) {
  std::array<std::uint8_t, 8> b{};
  int e = 0;
  std::uint64_t m = 0;
  if (!split(value, 56, e, m)) return b;
  for (int i = 0; i < 6; ++i) b[i] = static_cast<std::uint8_t>(m >> (8 * i));
  b[6] = static_cast<std::uint8_t>((m >> 48) & 0x7F);
  if (value < 0) b[6] |= 0x80;
  b[7] = static_cast<std::uint8_t>(e);
  return b;
}

double decode_double(const std::uint8_t* bytes) {
  if (bytes[7] == 0) return 0;
  std::uint64_t m = std::uint64_t{bytes[6] | 0x80u} << 48;
  for (int i = 0; i < 6; ++i) m |= std::uint64_t{bytes[i]} << (8 * i);
  return join(m, 56, bytes[7], (bytes[6] & 0x80) != 0);
}

}  // namespace zelt::mbf
