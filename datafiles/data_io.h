// Small helpers shared by the data-file families: reading a record that the
// file's counters say must be there, counter texts, and walking chains.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
// header counters are written ("      60" for 60 in 8).  The blank sign
// position of a positive number is dropped when only the digits fit; a
// number whose digits do not fit is error 6 (overflow).
std::string counter_text(double value, int width);

// A whole number with leading zeros in `width` digits ("007", "0004").
std::string zero_padded(std::int64_t n, int width);

// A record number held in a pointer field: the whole part of its value;
// values below 1 mean "none" and give 0.
std::int64_t pointer_value(double value);

// The pointers of a chain from `start`, in chain order: pointer p names
// record p + record_offset, whose `next` field holds the next pointer; 0 ends
// the chain.  A pointer past the end of the file, or a circle, is error 62.
std::vector<std::int64_t> walk_chain(const RecordFile& f, std::int64_t start, const Field& next,
                                     std::int64_t record_offset = 0);

// Makes record p the end of a client's chain: the client's last-record
// field becomes p, and its first-record field too when that was 0.
void set_chain_end(Record& client, const Field& first, const Field& last, std::int64_t p);

// Counts the steps of a chain walk: more steps than the file has records
// means the chain runs in a circle, error 62 naming the file.
class ChainGuard {
 public:
  explicit ChainGuard(const RecordFile& f) : file_(f), limit_(f.count()) {}
  void step();

 private:
  const RecordFile& file_;
  std::int64_t limit_;
  std::int64_t steps_ = 0;
};

}  // namespace zelt::data
