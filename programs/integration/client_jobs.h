// Choices 1 and 2 of the client/case integration menu: the merge of
// MORVIK's client/case changes (mvk_zelt.dta) into the client file, and the
// first transfer of all clients to MORVIK (zelt_mvk.dta).
//
// Each job returns to the integration menu when the operator backs up at
// its first confirmation; every other way out ends the program (the main
// menu, return_to_menu()).
#pragma once

#include "programs/integration/run.h"

namespace zelt::mvk {

void merge_client_changes(Run& run);  // choice 1
void initial_transfer(Run& run);      // choice 2

}  // namespace zelt::mvk
