// The pass shared by the timekeeper and category files: a 3.4 master file
// to its 3.5 file and a new productivity file, record for record.
#pragma once


#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "programs/conversion/conversion_screen.h"
#include "programs/conversion/run_state.h"

namespace zelt::conv {

struct MasterPass {
  std::string file;               // "znempl.dta"
  std::string productivity_file;  // "znemplpr.dta"
  int old_length;
  int new_length;
  int copied;          // leading bytes of the 3.4 record the new one keeps
  std::string tail;    // written after them ("1", the level, or nothing)
  int figures_offset;  // the 24 doubles of the 3.4 record
  std::int64_t count;
  int max_number;      // the last number the productivity table holds
  Row row;
};

// Converts records 1 .. count, the productivity record of record r taking
// the group totals totals(r).  A count above max_number is error 9 naming
// the file, before anything is written.
void convert_master(RunState& run, const MasterPass& pass,
                    const std::function<std::array<double, kGroups>(std::int64_t)>& totals);

}  // namespace zelt::conv
