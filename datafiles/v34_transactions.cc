/*
 * Turns short 3.4 number texts into their 3.5 forms and reads the items of the customization file.
 * The text writers share number() as their parser and write into the caller's buffer, which must
 * have room for three characters.
 */
#include "datafiles/v34_transactions.h"

#include "datafiles/data_io.h"
#include "foundation/numtext.h"
#include "foundation/text_file.h"

namespace zelt::data::v34 {

double number(std::string_view text) {
  // Blanks count for nothing between digits, as in text_to_number.
  std::int64_t value = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
    } else if (c != ' ') {
      // Any other character discards the partial value and parses the whole text afresh.
      return text_to_number(text);
    }
  }
  return static_cast<double>(value);
}

void put_widened(char* out, std::string_view two) {
  bool digits = !two.empty();
  bool seen_digit = false;
  for (char c : two) {
    if (c >= '0' && c <= '9') {
      seen_digit = true;
    } else if (c != ' ' || seen_digit) {
      digits = false;  // only blanks in front of the digits
    }
  }
  if (digits && seen_digit) {
    auto value = static_cast<std::int64_t>(number(two));
    if (value > 0 && value <= 999) {
      for (int i = 2; i >= 0; --i, value /= 10) out[i] = static_cast<char>('0' + value % 10);
      return;
    }
  }
  // Zero and mixed texts end here: "00" gives "000", "7 " gives "07 ".
  out[0] = '0';
  for (std::size_t i = 0; i < two.size() && i < 2; ++i) out[i + 1] = two[i];
}

std::string widen_number(std::string_view two) {
  // The blanks remain where the input is shorter than two characters: "" gives "0  ".
  std::string t(3, ' ');
  put_widened(t.data(), two);
  return t;
}

void put_code_text(char* out, std::string_view code) {
  const double value = number(code);
  if (value >= 0 && value <= 999) {
    // The number-to-text form of a whole number, aligned right in 3.
    auto n = static_cast<int>(value);
    out[0] = out[1] = ' ';
    for (int i = 2; i >= 0; --i) {
      out[i] = static_cast<char>('0' + n % 10);
      n /= 10;
      // Tested after the write, so 0 still gives "  0"; 50 stops after two digits as " 50".
      if (n == 0) break;
    }
    return;
  }
  const std::string t = counter_text(value, 3);
  for (int i = 0; i < 3; ++i) out[i] = t[static_cast<std::size_t>(i)];
}

std::vector<std::string> custom::read_items(const std::string& path) {
  TextFile f(path, TextFile::Mode::Input);
  std::vector<std::string> items;
  for (int n = 1; n <= kItems; ++n) items.push_back(f.read_item());
  // Reads at most one extra item; anything later stays unread.
  if (!f.eof()) items.push_back(f.read_item());
  return items;
}

}  // namespace zelt::data::v34
