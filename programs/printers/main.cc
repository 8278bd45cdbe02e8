// zeselect: the choice of the report printer and the statement printer for
// the rest of the run.  Started by the menu; always returns to it.
#include "foundation/program.h"
#include "programs/printers/selection.h"

namespace {
void job() { zelt::printers::run_selection(); }
}  // namespace

int main(int argc, char** argv) {
  const zelt::ProgramInfo info{
      "zeselect",
      "ZELT printer selection: the report printer and the statement printer",
      "started by the menu (zesub) with the shared state (ZELT_STATE); reads the printer "
      "definitions zepconfg.dta and zestcnfg.dta of the current directory and stores the "
      "chosen report_printer and statement_printer in the shared state",
  };
  return zelt::program_main(argc, argv, info, job);
}
