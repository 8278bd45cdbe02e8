// Selection 5: clearing the transaction code totals (month to date, and on
// request year to date) and recording the date in the system log.
#pragma once

namespace zelt::edetc {

void run_clearing();

}  // namespace zelt::edetc
