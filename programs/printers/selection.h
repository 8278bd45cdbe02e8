// The job of zeselect: the choice of the report printer and the statement
// printer for the rest of the run.
//
// The selection screen shows the printers chosen now and asks for the new
// report printer (field 1119) and statement printer (field 1219); "?" at
// either question shows the list of available printers.  "OK? (Y/N):" at
// 1400 confirms: "Y" ends the network print capture when printing goes
// through it and stores both numbers in the shared state, "N" asks again
// from the report printer.  Escape at the report printer question or at
// "OK? (Y/N):" leaves both numbers as they were.  The job writes no file;
// the program then returns to the menu.
#pragma once

#include <string>

namespace zelt::printers {

// Runs the job with the printer files of `dir` (the current directory when
// empty).
void run_selection(const std::string& dir = {});

}  // namespace zelt::printers
