/*
 * Reads records that must exist, turning one past the end into an error that names the file, and
 * formats numbers as fixed-width text.
 */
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
  const Field text{0, width, Kind::NumText};
  Record r(static_cast<std::size_t>(width));
  r.set_number(text, value);
  return r.raw(text);
}

std::string zero_padded(std::int64_t n, int width) {
  std::string t = std::to_string(n);
  // Must come before the unsigned subtraction below, which would wrap for a longer number; 7 in
  // width 2 gives "07".
  if (static_cast<int>(t.size()) > width) fail(6, "number " + t + " wider than its field");
  return std::string(width - t.size(), '0') + t;
}

}  // namespace zelt::data
