#include "programs/integration/time_merge.h"

#include "foundation/trap.h"

namespace zelt::mvk {

void merge_time_transactions(Run&) {
  not_available();
  return_to_menu();
}

}  // namespace zelt::mvk
