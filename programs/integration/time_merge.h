// Selection 2 of zemvk: the merge of MORVIK's time transactions into the
// fee files.  Ends the program: by starting zeverwrt when fees were added,
// else by returning to the main menu.
#pragma once

#include "programs/integration/run.h"

namespace zelt::mvk {

[[noreturn]] void merge_time_transactions(Run& run);

}  // namespace zelt::mvk
