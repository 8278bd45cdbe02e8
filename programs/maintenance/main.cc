// zeedetc: maintenance of the master files (timekeepers, transaction codes,
// categories, level descriptions), their lists, the cost/payment recap
// report, clearing of the code totals and the change of the beginning
// reporting month.  Started by the menu with a selection number.
#include "foundation/program.h"
#include "programs/maintenance/job.h"

int main(int argc, char** argv) {
  const zelt::ProgramInfo info{
      "zeedetc",
      "ZELT master-file maintenance: timekeepers, transaction codes, categories, levels",
      "started by the menu (zesub) with the shared state (ZELT_STATE); the selection "
      "number chooses the job: 1 timekeepers, 2 transaction codes, 3 categories, "
      "4 cost/payment recap report, 5 clear code totals, 6 change beginning month, "
      "7 level descriptions",
  };
  return zelt::program_main(argc, argv, info, zelt::edetc::run_program);
}
