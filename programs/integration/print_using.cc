/*
 * Builds a line in one pass over the picture, each field using up the next value. A value of the
 * wrong kind still uses up its turn: a number under "&" prints nothing, and a text under "#"
 * prints as zero.
 */
#include "programs/integration/print_using.h"

#include <cmath>
#include <cstdio>

namespace zelt::mvk {
namespace {

std::string number_field(double v, int width, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double shifted = std::floor(std::fabs(v) * scale + 0.5);
  // The sign is decided after rounding, so -0.001 with two decimals prints 0.00 without a minus.
  const bool negative = v < 0 && shifted != 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%.*f", negative ? "-" : "", decimals, shifted / scale);
  std::string text = buf;
  if (static_cast<int>(text.size()) > width) return "%" + text;
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

}  // namespace

std::string print_using(std::string_view picture, const std::vector<UsingValue>& values) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < picture.size();) {
    const char c = picture[i];
    // A point opens a field only when "#" follows, so the one in "NO. ##" is copied.
    const bool number = c == '#' || (c == '.' && i + 1 < picture.size() && picture[i + 1] == '#');
    if (c != '&' && !number) {
      out += c;
      ++i;
      continue;
    }
    if (next >= values.size()) break;
    const UsingValue& v = values[next++];
    if (c == '&') {
      out += std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : std::string();
      ++i;
      continue;
    }
    std::size_t end = i;
    int decimals = -1;
    // A second point ends the field: "#.#.#" is read as "#.#" and then ".#".
    while (end < picture.size() && (picture[end] == '#' || (picture[end] == '.' && decimals < 0))) {
      if (picture[end] == '.') decimals = 0;
      else if (decimals >= 0) ++decimals;
      ++end;
    }
    const double x = std::holds_alternative<double>(v) ? std::get<double>(v) : 0.0;
    out += number_field(x, static_cast<int>(end - i), decimals < 0 ? 0 : decimals);
    i = end;
  }
  return out;
}

}  // namespace zelt::mvk
