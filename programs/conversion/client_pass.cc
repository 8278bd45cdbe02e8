#include "foundation/error.h"
#include "programs/conversion/passes.h"
#include "programs/conversion/places.h"
namespace zelt::conv {
void client_pass(RunState&) { throw Error(51, "the client pass is not part of this build", places::kConvPending); }
}  // namespace zelt::conv
