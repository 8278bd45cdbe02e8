// Selection 6: change of the beginning reporting month.  The productivity
// records of every timekeeper and category are shifted so that each
// month's figures stay with their month; the new month goes to the shared
// state and to the customization file.
#pragma once

#include <string>

namespace zelt::edetc {

void run_begin_month();

// The note of a later beginning month: the k dropped months from the start
// of the reporting year (month b of year y0).
std::string dropped_months_note(int b, int y0, int k);

}  // namespace zelt::edetc
