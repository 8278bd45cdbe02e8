// The selection screen "< CHANGE PRINTER SELECTION >":
//
//   row 4   CURRENTLY SELECTED
//   row 6   REPORT PRINTER:    nn description      (shared state, file 1)
//   row 7   STATEMENT PRINTER: nn description      (shared state, file 2)
//   row 9   NEW SELECTION
//   row 11  REPORT PRINTER:    the new report printer, field 1119, text 1122
//   row 12  STATEMENT PRINTER: the new statement printer, field 1219, text 1222
#pragma once

#include "foundation/shared_state.h"
#include "programs/printers/printer_files.h"

namespace zelt::printers {

inline constexpr int kReportField = 1119;
inline constexpr int kReportDescription = 1122;
inline constexpr int kStatementField = 1219;
inline constexpr int kStatementDescription = 1222;

// The numbers typed so far (0 until entered).
struct NewSelection {
  int report = 0;
  int statement = 0;
};

// Clears the screen and draws it.  The currently selected printers are
// read from their files: a number there that names no record (0, or above
// 15) is error 63.  A new number is shown when above 0, its description
// only when it names a record of the file.
void draw_selection_screen(const PrinterFiles& files, const SharedState& s, const NewSelection& sel);

}  // namespace zelt::printers
