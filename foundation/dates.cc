/*
 * Turns dates between six-digit texts, slashed displays and numbers, with no state of its own.
 * Texts are filled with blanks before they are cut, so short input needs no separate branch.
 */
#include "foundation/dates.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "foundation/numtext.h"

namespace zelt {

std::string today_mmddyy() {
  const char* env = std::getenv("ZELT_TODAY");
  if (env != nullptr && std::strlen(env) == 6 && std::strspn(env, "0123456789") == 6) return env;
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[8];
  std::strftime(buf, sizeof buf, "%m%d%y", &tm);
  return buf;
}

std::string date_with_slashes(std::string mmddyy) {
  mmddyy.resize(6, ' ');
  return mmddyy.substr(0, 2) + "/" + mmddyy.substr(2, 2) + "/" + mmddyy.substr(4, 2);
}

std::string two_digits(int n) {
  // Widened before the sign is dropped, because the lowest int has no positive counterpart in int.
  std::string s = std::to_string(n < 0 ? -static_cast<long long>(n) : n);
  if (s.size() < 2) s = "0" + s;
  return s.substr(s.size() - 2);
}

std::string month_year_text(int month, int year) { return two_digits(month) + "/" + two_digits(year); }

MonthYear month_year_of(std::string_view text) {
  std::string t(text);
  t.resize(5, ' ');
  // Offset 3 steps over the slash: "11/07" gives 11 and 7.
  return {static_cast<int>(text_to_number(t.substr(0, 2))), static_cast<int>(text_to_number(t.substr(3, 2)))};
}

int full_year(int two_digit_year) { return two_digit_year < 81 ? 2000 + two_digit_year : 1900 + two_digit_year; }

// The limit 81 must stay equal to the one in full_year().
std::string century_digits(int two_digit_year) { return two_digit_year < 81 ? "20" : "19"; }

}  // namespace zelt
