// Error places of zeverwrt: the step at which a failure happened, shown by
// the error trap as "encountered in LINE #" and listed for the operators in
// docs/errors.md (section ZEVERWRT).  Numbers 7200-7299.
#pragma once

#include "foundation/error_table.h"

namespace zelt::places {

inline constexpr int kVerwrtList = 7201;
inline constexpr int kVerwrtFees = 7202;
inline constexpr int kVerwrtEmpty = 7203;

inline constexpr Place zeverwrt_list[] = {
    {kVerwrtList, "reading the list of added fees znfverNN.dta"},
    {kVerwrtFees, "reading the entries of the list and their fees in znfee.dta"},
    {kVerwrtEmpty, "emptying the list of added fees znfverNN.dta"},
};
inline constexpr PlaceTable zeverwrt{"ZEVERWRT", zeverwrt_list};

}  // namespace zelt::places
