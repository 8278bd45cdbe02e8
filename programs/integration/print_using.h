// Lines formatted from a picture, as the lists of zemvk are laid out:
//   "&"          the text as it is, whole
//   "###.##"     a number right-aligned in the picture's width, rounded to
//                its decimals (add 0.5, whole part, on the shifted value),
//                "0" before the point when there is room, "-" in front of a
//                negative number; a number that does not fit is written
//                whole after a "%"
// Every other character of the picture is copied.  Values are taken in
// order; a field with no value left ends the line there.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zelt::mvk {

using UsingValue = std::variant<std::string, double>;

std::string print_using(std::string_view picture, const std::vector<UsingValue>& values);

}  // namespace zelt::mvk
