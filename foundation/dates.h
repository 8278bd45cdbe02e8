// Dates as the system keeps them: MMDDYY texts, MM/DD/YY and MM/YY displays
// and the two-digit year rule.
#pragma once

#include <string>
#include <string_view>

namespace zelt {

// Today's date as MMDDYY: ZELT_TODAY when it holds six digits (so that runs
// can be repeated exactly), else the date of the clock.
std::string today_mmddyy();

// MMDDYY as MM/DD/YY; a shorter text is filled with blanks to six first.
std::string date_with_slashes(std::string mmddyy);

// The last two digits of n with a leading zero, the sign dropped (7 -> "07").
std::string two_digits(int n);

// A month and a two-digit year.
struct MonthYear {
  int month = 0;
  int year = 0;
};

// "MM/YY", each part two digits with a leading zero.
std::string month_year_text(int month, int year);
// Month and year of an "MM/YY" text, each part read by the text-to-number
// rule (a shorter text is filled with blanks first: 0 for a missing part).
MonthYear month_year_of(std::string_view text);

// The two-digit year rule: a year below 81 is 20YY, any other 19YY.
int full_year(int two_digit_year);
// The century digits of the same rule: "20" or "19".
std::string century_digits(int two_digit_year);

}  // namespace zelt
