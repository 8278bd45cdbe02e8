#include "foundation/numtext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/mbf.h"

namespace zelt {

// Number to text, plain or exponent form as numtext.h describes.  Whole
// numbers with fewer digits than the precision holds (counters, record
// numbers, amounts in minor units) are written digit by digit; any other
// value is rounded to the significant digits by to_chars' exponent form,
// correctly for every double.
std::string number_to_text(double value, Precision precision) {
  const int limit = precision == Precision::Single ? 7 : 16;
  if (value == 0 || std::isnan(value)) return " 0";
  std::string out = value < 0 ? "-" : " ";
  if (std::isinf(value)) return out + "INF";  // never stored; shown as such
  const double magnitude = std::fabs(value);
  char buf[64];
  if (magnitude < (precision == Precision::Single ? 1e7 : 1e15) && magnitude == std::floor(magnitude)) {
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<std::int64_t>(magnitude));
    return out.append(buf, r.ptr);
  }
  const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, limit - 1);
  // buf: d.dddddde[+-]xx
  std::string s(buf, r.ptr);
  std::size_t epos = s.find('e');
  int exp10 = std::atoi(s.c_str() + epos + 1);
  std::string digits = s.substr(0, 1) + s.substr(2, epos - 2);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int n = static_cast<int>(digits.size());

  if (exp10 >= 0 && exp10 < limit) {
    if (n <= exp10 + 1) {
      out += digits + std::string(exp10 + 1 - n, '0');
    } else {
      out += digits.substr(0, exp10 + 1) + "." + digits.substr(exp10 + 1);
    }
    return out;
  }
  if (exp10 < 0 && -exp10 - 1 + n <= limit) {
    out += "." + std::string(-exp10 - 1, '0') + digits;
    return out;
  }
  out += digits.substr(0, 1);
  if (n > 1) out += "." + digits.substr(1);
  out += precision == Precision::Single ? 'E' : 'D';
  out += exp10 < 0 ? '-' : '+';
  std::string e = std::to_string(std::abs(exp10));
  if (e.size() < 2) e.insert(0, "0");
  return out + e;
}

// Text to number.  The characters that form the number are gathered (blanks
// anywhere are skipped) and converted in one step, so that the result is the
// double nearest to the decimal text.  An exponent beyond the range of a
// double gives an infinity, which no record field accepts (error 6).
double text_to_number(std::string_view text) {
  // The usual case first: blanks, an optional sign and up to 15 digits (a
  // counter, a code, a record number) are a whole number read digit by digit.
  {
    std::size_t k = 0;
    while (k < text.size() && text[k] == ' ') ++k;
    bool negative = false;
    if (k < text.size() && (text[k] == '-' || text[k] == '+')) negative = text[k++] == '-';
    std::int64_t whole = 0;
    int count = 0;
    while (k < text.size() && text[k] >= '0' && text[k] <= '9' && count < 16) {
      whole = whole * 10 + (text[k++] - '0');
      ++count;
    }
    while (k < text.size() && text[k] == ' ') ++k;
    if (count > 0 && count <= 15 && k == text.size())
      return negative ? -static_cast<double>(whole) : static_cast<double>(whole);
  }
  std::string num;
  std::size_t i = 0;
  auto skip_blanks = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  auto digits = [&] {
    bool any = false;
    for (;;) {
      skip_blanks();
      if (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        num += text[i++];
        any = true;
      } else {
        return any;
      }
    }
  };
  skip_blanks();
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) num += text[i++];
  bool mantissa = digits();
  skip_blanks();
  if (i < text.size() && text[i] == '.') {
    num += text[i++];
    mantissa = digits() || mantissa;
  }
  if (!mantissa) return 0;
  skip_blanks();
  if (i < text.size() &&
      (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    ++i;
    std::string exp = "e";
    skip_blanks();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) exp += text[i++];
    std::string saved = std::move(num);
    num.clear();
    if (digits()) saved += exp + num;
    num = std::move(saved);
  }
  return std::strtod(num.c_str(), nullptr);
}

double to_single(double value) {
  auto b = mbf::encode_single(value);
  return mbf::decode_single(b.data());
}

DecodedFormat decode_format(double format) {
  double f = to_single(format);
  double m = std::floor(f);
  double tenf = to_single(10 * f);
  DecodedFormat d;
  d.digits = static_cast<int>(m);
  d.decimals = static_cast<int>(std::floor(tenf - 10 * m));
  return d;
}

std::string point_display(std::string_view text, int decimals) {
  if (decimals <= 0) return std::string(text);
  const std::size_t w = text.size();
  const auto d = std::min(static_cast<std::size_t>(decimals), w);
  std::string t(text.substr(1, w > d + 1 ? w - 1 - d : 0));
  t += '.';
  t += text.substr(w - d);
  return t;
}

}  // namespace zelt
