#include "datafiles/v34_transactions.h"

#include "datafiles/data_io.h"
#include "foundation/numtext.h"
#include "foundation/text_file.h"

namespace zelt::data::v34 {

std::string widen_number(std::string_view two) {
  bool digits = !two.empty();
  bool seen_digit = false;
  for (char c : two) {
    if (c >= '0' && c <= '9') {
      seen_digit = true;
    } else if (c != ' ' || seen_digit) {
      digits = false;  // only blanks in front of the digits
    }
  }
  double value = text_to_number(two);
  if (digits && seen_digit && value > 0) return zero_padded(static_cast<std::int64_t>(value), 3);
  return "0" + std::string(two);
}

std::string zero_when_empty(std::string_view code) {
  if (text_to_number(code) == 0) return "0";
  return std::string(code);
}

std::string code_text(std::string_view code) { return counter_text(text_to_number(code), 3); }

std::vector<std::string> custom::read_items(const std::string& path) {
  TextFile f(path, TextFile::Mode::Input);
  std::vector<std::string> items;
  for (int n = 1; n <= kItems; ++n) items.push_back(f.read_item());
  if (!f.eof()) items.push_back(f.read_item());
  return items;
}

}  // namespace zelt::data::v34
