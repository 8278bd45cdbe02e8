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

void receipt_allocation_pass(RunState&) { not_built("the receipt allocation pass"); }
void fee_pass(RunState&) { not_built("the fee pass"); }
void cost_payment_pass(RunState&) { not_built("the cost/payment pass"); }
void tcode_pass(RunState&) { not_built("the transaction code pass"); }
void timekeeper_pass(RunState&) { not_built("the timekeeper pass"); }
void rebuild_key_files(RunState&) { not_built("the rebuild of the key files"); }
void category_pass(RunState&) { not_built("the category pass"); }
void fee_archive_pass(RunState&) { not_built("the fee archive pass"); }
void cost_archive_pass(RunState&) { not_built("the cost archive pass"); }
void archive_only_run(RunState&) { not_built("the archive-only run"); }
void terminal_pass(RunState&) { not_built("the terminal file pass"); }
void statement_custom_pass(RunState&) { not_built("the statement customization pass"); }
void printer_pass(RunState&) { not_built("the printer file pass"); }
void customization_pass(RunState&) { not_built("the customization file pass"); }
void client_rate_pass(RunState&) { not_built("the client rate pass"); }

}  // namespace zelt::conv
