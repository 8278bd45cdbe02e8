#include "foundation/error.h"
#include "programs/conversion/passes.h"
#include "programs/conversion/places.h"
namespace zelt::conv {
void ledger_pass1(RunState&) { throw Error(51, "ledger pass 1 is not part of this build", places::kConvPending); }
}  // namespace zelt::conv
