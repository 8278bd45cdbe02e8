// The two printer definition files of the printer selection, opened by bare
// name in the program directory (no data path):
//   zepconfg.dta  report printers, 262-byte records
//   zestcnfg.dta  statement printers, 426-byte records
// Record n is printer n, 1 to 15; a description starting with "*" marks an
// undefined printer.  The files are only read.
#pragma once

#include <string>

#include "datafiles/config.h"

namespace zelt::printers {

namespace cfg = data::config;

class PrinterFiles {
 public:
  // Opens both files from `dir` (the current directory when empty); a
  // missing file is error 53 at the place of its opening.
  explicit PrinterFiles(const std::string& dir = {});

  const cfg::PrinterFile& file(cfg::PrinterKind kind) const;
  // Printer n of the file of `kind`.  A number outside 1 to 15 names no
  // record of the file: error 63 (bad record number).  A file that ends
  // before record n is error 62 naming the file.
  cfg::PrinterDefinition entry(cfg::PrinterKind kind, int n) const;

 private:
  cfg::PrinterFile report_;
  cfg::PrinterFile statement_;
};

// A printer number as the screens show it: the last two characters of its
// number-to-text form (3 -> " 3", 12 -> "12").
std::string printer_number_text(int n);

}  // namespace zelt::printers
