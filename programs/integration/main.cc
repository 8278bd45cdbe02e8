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
      "started by the menu (zesub) with the shared state (ZELT_STATE). Selection 2 (main "
      "menu choice 9) merges MORVIK's time transactions (znfee.mvk, znfeekey.mvk, "
      "znfdesc1.mvk) into the fee files and starts zeverwrt when fees were added; any other "
      "number (choice 8) shows the client/case integration menu: 1 merges MORVIK's "
      "client/case changes (mvk_zelt.dta) into the client file, 2 writes every client and "
      "case for MORVIK (zelt_mvk.dta)",
  };
  return zelt::program_main(argc, argv, info, zelt::mvk::run_program);
}
