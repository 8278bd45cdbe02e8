// Microsoft Binary Format numbers, as the data files hold them.
//
// Single (4 bytes): byte 3 is the exponent e; e = 0 means 0 whatever the
// other bytes hold.  Bit 7 of byte 2 is the sign (1 = negative).  The 24-bit
// mantissa M is byte 2 with bit 7 forced to 1, then byte 1, then byte 0; the
// value is M / 2^24 * 2^(e - 128).   00 00 00 81 = 1.0, 00 00 80 82 = -2.0.
//
// Double (8 bytes): byte 7 is the exponent, bit 7 of byte 6 the sign, the
// 56-bit mantissa is byte 6 (bit 7 forced to 1), 5, 4, 3, 2, 1, 0.
//   00 00 00 00 00 00 7A 8A = 1000.0
//
// Encoding rounds the mantissa to 24 or 56 bits (half away from zero, a
// carry raising the exponent); a value too small for the exponent range is
// written as 0; a value too large is error 6 (overflow).  Zero is all zero
// bytes.
#pragma once

#include <array>
#include <cstdint>

namespace zelt::mbf {

std::array<std::uint8_t, 4> encode_single(double value);
double decode_single(const std::uint8_t* bytes);

std::array<std::uint8_t, 8> encode_double(double value);
double decode_double(const std::uint8_t* bytes);

}  // namespace zelt::mbf
