// Selection 7: the nine timekeeper level descriptions, then the level list.
#pragma once

namespace zelt::edetc {

void run_levels();

}  // namespace zelt::edetc
