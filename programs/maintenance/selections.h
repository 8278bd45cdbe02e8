// Selections 1 and 2 of zeedetc: timekeeper and transaction code
// maintenance (timekeepers.cc, tcodes.cc).
#pragma once

namespace zelt::edetc {

void run_timekeepers();        // selection 1 (and every number outside 1-7)
void run_transaction_codes();  // selection 2

}  // namespace zelt::edetc
