// Selection 1 (and every selection outside 1 to 7): timekeeper maintenance
// on form 1, then the timekeeper list.
//
// The operator adds, changes and deletes timekeepers one number at a time:
// level (its description shown beside it), name, initials and six hourly
// rates.  Initials held by another timekeeper are a warning only.  A
// deletion is refused while a client names the timekeeper as primary,
// secondary or originating timekeeper, or a fee that is not deleted is
// posted for it.  When the operator ends, znempl.key is rebuilt and the
// list is offered.
#pragma once

namespace zelt::edetc {

void run_timekeepers();

}  // namespace zelt::edetc
