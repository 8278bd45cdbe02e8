/*
 * Checks date texts, the two-digit year rule and the source of today's date against fixed results.
 * The last test changes ZELT_TODAY for the whole process and unsets it at the end.
 */
#include "foundation/dates.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace zelt {
namespace {

TEST(Dates, TextsOfDaysAndMonths) {
  EXPECT_EQ(date_with_slashes("033125"), "03/31/25");
  EXPECT_EQ(date_with_slashes("0331"), "03/31/  ");
  EXPECT_EQ(two_digits(7), "07");
  EXPECT_EQ(two_digits(123), "23");
  EXPECT_EQ(two_digits(-5), "05");
  EXPECT_EQ(month_year_text(3, 99), "03/99");
  const MonthYear m = month_year_of("11/07");
  EXPECT_EQ(m.month, 11);
  EXPECT_EQ(m.year, 7);
  const MonthYear none = month_year_of("");
  EXPECT_EQ(none.month, 0);
  EXPECT_EQ(none.year, 0);
}

TEST(Dates, TwoDigitYearsBelow81AreThisCentury) {
  // 80 and 81 stand on either side of the limit, 0 and 99 at the ends of the range.
  struct Case {
    int yy, year;
    const char* century;
  } cases[] = {{0, 2000, "20"}, {80, 2080, "20"}, {81, 1981, "19"}, {99, 1999, "19"}};
  for (const Case& c : cases) {
    EXPECT_EQ(full_year(c.yy), c.year) << c.yy;
    EXPECT_EQ(century_digits(c.yy), c.century) << c.yy;
  }
}

TEST(Dates, TodayComesFromZeltTodayWhenItHoldsSixDigits) {
  ::setenv("ZELT_TODAY", "122526", 1);
  EXPECT_EQ(today_mmddyy(), "122526");
  ::setenv("ZELT_TODAY", "12252", 1);  // not a date: the clock's
  const std::string clock = today_mmddyy();
  EXPECT_EQ(clock.size(), 6u);
  // Five digits fail the length test, so the text must come from the clock.
  EXPECT_NE(clock, "12252");
  ::unsetenv("ZELT_TODAY");
}

}  // namespace
}  // namespace zelt
