// zeedetc: maintenance of the master files (timekeepers, transaction codes,
// categories, level descriptions), their lists, the cost/payment recap
// report, clearing of the code totals and the change of the beginning
// reporting month.  Started by the menu with a selection number.
#include "foundation/program.h"
#include "programs/maintenance/run_state.h"

int main(int argc, char** argv) {
  const zelt::ProgramInfo info{
      "zeedetc",
      "ZELT master-file maintenance: timekeepers, transaction codes, categories, levels",
      "started by the menu (zesub) with the shared state (ZELT_STATE); the selection "
      "number chooses the job: " +
          zelt::edetc::selection_list(),
  };
  return zelt::program_main(argc, argv, info, zelt::edetc::run_program);
}
