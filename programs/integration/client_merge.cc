#include "programs/integration/client_jobs.h"

namespace zelt::mvk {

void merge_client_changes(Run&) { not_available(); }

}  // namespace zelt::mvk
