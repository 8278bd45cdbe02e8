/*
 * Turns the 3.4 figures of a timekeeper or category into a 3.5 productivity record. The block
 * number worked out from the months tells the record builder where to put the figures, which it
 * combines with the group totals passed in; nothing is kept between calls.
 */
#include "programs/conversion/productivity.h"

#include "datafiles/masters.h"
#include "datafiles/v34_transactions.h"
#include "foundation/mbf.h"

namespace zelt::conv {
namespace {
double figure(const std::string& rec, int offset, int i) {
  Field f = data::v34::figure(offset, i);
  return mbf::decode_double(reinterpret_cast<const std::uint8_t*>(rec.data()) + f.offset);
}
}  // namespace

// A year beginning in month 10 with current month 2 gives -8, wrapped to 4, so the fifth month and
// block 4. Months 1-12 yield blocks 1-11.
int productivity_block(int begin_month, int current_month) {
  int m = current_month - begin_month;
  if (m < 0) m += 12;
  m += 1;
  return m > 1 ? m - 1 : 1;
}

Record productivity_record(const std::string& master34, int figures_offset,
                           const std::array<double, kGroups>& totals, int block) {
  namespace m = data::masters;
  auto d = [&](int i) { return figure(master34, figures_offset, i); };
  Record p = m::empty_productivity();
  // Items 1-9 of the block sit at 0, 4, 12, 20, 28, 36, 40, 48, 52.
  p.set_number(m::productivity_field(block, 1), d(1));
  p.set_number(m::productivity_field(block, 2), d(2));
  p.set_number(m::productivity_field(block, 3), d(3));
  p.set_number(m::productivity_field(block, 4), d(4));
  // Item 5 is not set and keeps what empty_productivity gave it.
  p.set_number(m::productivity_field(block, 6), totals[0] + (d(1) - d(21)));
  p.set_number(m::productivity_field(block, 7), totals[1] + (d(2) - d(3) - d(22) + d(4)));
  p.set_number(m::productivity_field(block, 8), totals[2] + (d(11) - d(23)));
  p.set_number(m::productivity_field(block, 9), totals[3] + (d(12) - d(24)));
  return p;
}

}  // namespace zelt::conv
