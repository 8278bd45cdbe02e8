#include "foundation/error.h"
#include "programs/conversion/passes.h"
#include "programs/conversion/places.h"
namespace zelt::conv {
void ledger_pass2(RunState&) { throw Error(51, "ledger pass 2 is not part of this build", places::kConvPending); }
void replace_client_and_ledger(RunState&) { throw Error(51, "not part of this build", places::kConvPending); }
}  // namespace zelt::conv
