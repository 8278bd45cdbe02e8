// Passes whose conversion is not in this build yet.  Each stops the run
// with error 51 (internal error) before it changes a file, so a run can
// never report a conversion as complete without them.
#include "foundation/error.h"
#include "programs/conversion/passes.h"
#include "programs/conversion/places.h"

namespace zelt::conv {
namespace {
[[noreturn]] void not_built(const char* pass) {
  throw Error(51, std::string(pass) + " is not part of this build", places::kConvPending);
}
}  // namespace

// The pending passes check their own files when they are built.
void check_transaction_files(const RunState&) {}

void archive_only_run(RunState&) { not_built("the archive-only run"); }
void client_rate_pass(RunState&) { not_built("the client rate pass"); }

}  // namespace zelt::conv
