// File steps the conversion passes share: putting a finished ".new" file in
// the old file's place, and checking the counts and pointers read from 3.4
// files before they are used.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/record_file.h"

namespace zelt::conv {

// Puts the finished `new_path` in the place of `old_path` (the
// foundation's replacing rename): after a crash the old name holds either
// the whole old file or the whole new one.
inline void replace_with_new(const std::string& old_path, const std::string& new_path) {
  replace_file(new_path, old_path);
}

// A record pointer (or count) read from a 3.4 file as a record number:
// a whole number from 0 to `last`.  Anything else is error 62 naming the
// file, the record and the value.
std::int64_t checked_pointer(double value, std::int64_t last, const std::string& file,
                             std::int64_t record);

// The file must hold at least `records` whole records: a file shorter than
// its count is error 62 naming it.
void require_records(const RecordFile& f, std::int64_t records);

// Bounds a walk along a chain of one file: at most `limit` steps (the
// number of records the file holds), so a chain that loops ends with
// error 62 instead of running for ever.
class ChainWalk {
 public:
  ChainWalk(std::string file, std::int64_t limit) : file_(std::move(file)), limit_(limit) {}
  // Counts one more record of the walk.
  void step(std::int64_t record);

 private:
  std::string file_;
  std::int64_t limit_;
  std::int64_t steps_ = 0;
};

}  // namespace zelt::conv
