// The productivity figures of the fees before the reporting year, summed by
// the fee pass for the timekeeper and category passes, and the 3.5
// productivity record those passes build from them and from the figures of
// the 3.4 master record.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "foundation/record.h"

namespace zelt::conv {

// Groups: 1 hours and 2 value of fees with a bill code other than 1 and 2;
// 3 hours and 4 value of fees with bill code 1 or 2.
inline constexpr int kGroups = 4;
inline constexpr int kMaxTimekeeper = 99;
inline constexpr int kMaxCategory = 320;

struct ProductivityTotals {
  // [group - 1][number]; number 0 is a fee without a timekeeper or category.
  std::array<std::array<double, kMaxTimekeeper + 1>, kGroups> timekeeper{};
  std::array<std::array<double, kMaxCategory + 1>, kGroups> category{};
  void clear() { *this = ProductivityTotals{}; }
};

// The block of the productivity record that takes the figures: the month
// of the reporting year before the current one, block 1 in the first two
// months of the year.
int productivity_block(int begin_month, int current_month);

// The 720-byte productivity record of a 3.4 timekeeper or category record
// whose 24 figures start at `figures_offset`, with the group totals
// `totals` (groups 1-4) of that timekeeper or category, put into `block`.
Record productivity_record(const std::string& master34, int figures_offset,
                           const std::array<double, kGroups>& totals, int block);

// The group totals of one number of one table.
template <std::size_t N>
std::array<double, kGroups> totals_of(const std::array<std::array<double, N>, kGroups>& table,
                                      std::int64_t number) {
  std::array<double, kGroups> t{};
  if (number < 0 || number >= static_cast<std::int64_t>(N)) return t;
  for (int g = 0; g < kGroups; ++g) t[static_cast<std::size_t>(g)] = table[static_cast<std::size_t>(g)][static_cast<std::size_t>(number)];
  return t;
}

}  // namespace zelt::conv
