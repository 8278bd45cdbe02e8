// Small helpers shared by the data-file families: reading a record that the
// file's counters say must be there and counter texts (chains: chain.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/chain.h"
#include "foundation/record.h"
#include "foundation/record_file.h"

namespace zelt::data {

// The error number of a file that ends before a record its counters or
// pointers name (BASIC's "input past end").
constexpr int kPastEnd = 62;

// Record n of f; a record beyond the end of the file is error 62 naming the
// file (the file is shorter than its counters say, or a pointer is damaged).
Record read_present(const RecordFile& f, std::int64_t n);

// A number as right-aligned decimal text of `width` characters, the way the
// header counters are written ("      60" for 60 in 8): the text a NumText
// field of that width holds after Record::set_number (the blank sign
// position of a positive number goes when only the digits fit; digits that
// do not fit are error 6).  Header counters are set through the field
// itself; this is for texts built outside a record.
std::string counter_text(double value, int width);

// A whole number with leading zeros in `width` digits ("007", "0004").
std::string zero_padded(std::int64_t n, int width);

}  // namespace zelt::data
