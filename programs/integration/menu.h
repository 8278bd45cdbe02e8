// The client/case integration menu (every selection but 2).
#pragma once

#include "programs/integration/run.h"

namespace zelt::mvk {

[[noreturn]] void integration_menu(Run& run);

// The one-character choice of a report or job menu at `field_pos` (type
// "SA", escape allowed; a lower-case letter is shown again in upper case):
// 1 or 2; 0 for "R" or the escape key.  Any other answer is asked again.
int read_menu_choice(int field_pos);

}  // namespace zelt::mvk
