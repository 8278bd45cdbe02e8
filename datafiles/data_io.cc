#include "datafiles/data_io.h"

#include <cmath>

#include "foundation/error.h"
#include "foundation/numtext.h"

namespace zelt::data {

Record read_present(const RecordFile& f, std::int64_t n) {
  Record r;
  if (!f.read_present(n, r)) {
    fail(kPastEnd, f.path() + ": record " + std::to_string(n) + " is past the end of the file");
  }
  return r;
}

std::string counter_text(double value, int width) {
  std::string t = number_to_text(value, Precision::Double);
  const auto w = static_cast<std::size_t>(width);
  // The blank sign position of a positive number may go; fewer digits would
  // be a different number.
  if (t.size() == w + 1 && t[0] == ' ') t.erase(0, 1);
  if (t.size() > w) fail(6, "number " + t + " wider than " + std::to_string(width) + " characters");
  return std::string(w - t.size(), ' ') + t;
}

std::string zero_padded(std::int64_t n, int width) {
  std::string t = std::to_string(n);
  if (static_cast<int>(t.size()) > width) fail(6, "number " + t + " wider than its field");
  return std::string(width - t.size(), '0') + t;
}

}  // namespace zelt::data
