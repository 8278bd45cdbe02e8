/*
 * Checks print_using() against a table of pictures, values and expected lines.
 */
#include "programs/integration/print_using.h"

#include <gtest/gtest.h>

namespace zelt::mvk {
namespace {

TEST(PrintUsing, NumbersTextsAndOverflow) {
  struct Case {
    const char* picture;
    std::vector<UsingValue> values;
    const char* want;
  };
  // The minus counts towards the width, so -999.99 needs seven places and overflows a picture of
  // six. With one value for "## ##" the blank between the fields is still written.
  const Case cases[] = {
      {"####.##", {12.345}, "  12.35"},
      {"####.##", {0.5}, "   0.50"},
      {"###.##", {-1.5}, " -1.50"},
      {"##", {7.0}, " 7"},
      {"####", {12345.0}, "%12345"},
      {"###.##", {-999.99}, "%-999.99"},
      {"& ###", {std::string("AB"), 3.0}, "AB   3"},
      {"&/&/&", {std::string("03"), std::string("15"), std::string("25")}, "03/15/25"},
      {"## ##", {1.0}, " 1 "},
      {"(##)", {42.0}, "(42)"},
  };
  for (const Case& c : cases) EXPECT_EQ(print_using(c.picture, c.values), c.want) << c.picture;
}

}  // namespace
}  // namespace zelt::mvk
