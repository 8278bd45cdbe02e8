// The list of available printers, offered on "?" at a printer question:
// the defined printers of one file, a page at a time, and a choice by
// number.
//
//   row 4   PRINTER  DESCRIPTION   LPT PORT #   [NETWORK PRINTER #]
//   row 6…  one line per defined printer: its number from column 3, the
//           description from 9, the port from 46 and, for a network
//           printer, its network printer number from 62
//   then    "Select Printer (1-15, ESC-return to printer selection[,
//           F4-next screen]): " one line below the last printer
//
// The network printer column has its heading with network type 1.
#pragma once

#include "programs/printers/printer_files.h"

namespace zelt::printers {

inline constexpr int kListPageSize = 15;

// Shows the list of `kind` and returns the number picked, or 0 when the
// operator went back (escape, or backing out of the answer).  A page holds
// up to `page_size` printers; F4 / PgDn shows the next page when records
// remain after it.
int choose_from_list(const PrinterFiles& files, cfg::PrinterKind kind, int network_type,
                     int page_size = kListPageSize);

}  // namespace zelt::printers
