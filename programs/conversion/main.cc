// zeconv35: converts the data files of a 3.4 installation to the 3.5
// layouts.  Started from the command line in the program directory.
#include "foundation/program.h"
#include "programs/conversion/driver.h"

int main(int argc, char** argv) {
  zelt::ProgramInfo info{
      "zeconv35",
      "ZELT conversion of a version 3.4 installation to version 3.5",
      "zeconv35 [-A]\n\n"
      "Run in the program directory (the one that holds zecustom.dta) after a backup.\n"
      "Without an argument the whole installation is converted; -A converts only the\n"
      "fee and cost/payment archives znfarch.dta and zncarch.dta of the current\n"
      "directory.  ZELT_TODAY (MMDDYY) stands for today's date.",
  };
  info.needs_state = false;
  info.install_trap = false;
  info.takes_arguments = true;
  return zelt::program_main(argc, argv, info, zelt::conv::run_program);
}
