// zemvk: the exchange with the case-management product MORVIK.  Started by
// the menu with a selection number: 2 merges MORVIK's time transactions
// into the fee files; any other number shows the client/case integration
// menu (merge of client/case changes, first transfer of all clients).
#include "foundation/program.h"
#include "programs/integration/run.h"

int main(int argc, char** argv) {
  const zelt::ProgramInfo info{
      "zemvk",
      "ZELT exchange with MORVIK: time transaction merge, client/case merge and transfer",
      "started by the menu (zesub) with the shared state (ZELT_STATE); selection 2 merges "
      "the time transactions (znfee.mvk, znfeekey.mvk, znfdesc1.mvk), any other number "
      "shows the client/case integration menu",
  };
  return zelt::program_main(argc, argv, info, zelt::mvk::run_program);
}
