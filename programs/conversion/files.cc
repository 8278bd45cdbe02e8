#include "programs/conversion/files.h"

#include <cmath>

#include "foundation/error.h"
#include "foundation/numtext.h"

namespace zelt::conv {
std::int64_t checked_pointer(double value, std::int64_t last, const std::string& file,
                             std::int64_t record) {
  if (!(value >= 0) || value > static_cast<double>(last) || value != std::floor(value)) {
    fail(62, file + " record " + std::to_string(record) + ": pointer or count " +
                 number_to_text(value, Precision::Double) + " outside 0-" +
                 std::to_string(last));
  }
  return static_cast<std::int64_t>(value);
}

void require_records(const RecordFile& f, std::int64_t records) {
  if (f.count() < records) {
    fail(62, f.path() + " holds " + std::to_string(f.count()) + " records of " +
                 std::to_string(f.record_length()) + " bytes, its count needs " +
                 std::to_string(records));
  }
}

void ChainWalk::step(std::int64_t record) {
  if (++steps_ > limit_) {
    fail(62, file_ + ": the chain through record " + std::to_string(record) +
                 " loops (more than " + std::to_string(limit_) + " records)");
  }
}

}  // namespace zelt::conv
