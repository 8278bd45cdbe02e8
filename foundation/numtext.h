// The number-to-text and text-to-number rules of the system.
//
// Number to text: " " for zero or positive, "-" for negative, then the
// digits; whole numbers have no point (5 -> " 5", -12 -> "-12"); fractions
// are written with their significant digits and no trailing zeros, and no
// "0" before the point (0.25 -> " .25"): at most 7 significant digits for
// single precision, 16 for double precision.  The value is first rounded to
// that many significant digits; it is written in plain digits when that
// takes no more digits than the limit, counting the zeros between the point
// and the first significant digit (1E-07 -> " .0000001", 9999999 ->
// " 9999999").  Otherwise it is written in exponent form: the first digit,
// the point and the other digits (none when there are none), "E" for single
// or "D" for double precision, the exponent's sign and at least two digits
// (10000000 -> " 1E+07", 12345678 -> " 1.234568E+07", 1/30 ->
// " 3.333333E-02", 1D+17 -> " 1D+17").
//
// Text to number: leading spaces skipped, optional sign, digits with at most
// one ".", optional exponent ("E" or "D", optional sign, digits); reading
// stops at the first other character; embedded spaces are skipped; text
// without digits is 0.
#pragma once

#include <string>
#include <string_view>

namespace zelt {

enum class Precision { Single, Double };

std::string number_to_text(double value, Precision precision = Precision::Single);
double text_to_number(std::string_view text);

// The value rounded to single precision, as the programs' single variables hold it.
double to_single(double value);

// Decodes a format m.s (client number, account number, width w.d) the way
// the start-up block does: m = integer part, s = INT(10*f - 10*m) with 10*f
// rounded to single precision first (6.2 -> 6, 2; 0.7 -> 0, 7).
struct DecodedFormat {
  int digits = 0;
  int decimals = 0;
};
DecodedFormat decode_format(double format);

// The point display of a number kept without its point (client numbers,
// ledger accounts): `text` is the number right-aligned in its field; with
// d > 0 decimals its first character goes and a "." stands before its last
// d characters ("   12345" with 2 -> "  123.45").  d is at most the length
// of the text; d <= 0 leaves the text as it is.
std::string point_display(std::string_view text, int decimals);

}  // namespace zelt
