#include "programs/printers/selection_screen.h"

#include "foundation/error.h"
#include "foundation/screen.h"
#include "programs/printers/places.h"

namespace zelt::printers {
namespace {

constexpr int kValueColumn = 19;

// A label, then from column 19 the number and the description, in the
// normal colour.
void current_line(term::Screen& sc, const char* label, int number, const cfg::PrinterDefinition& p) {
  sc.write(label);
  sc.position(sc.row() * 100 + kValueColumn);
  sc.write(printer_number_text(number) + " " + p.description);
  sc.end_line();
}

// A label, then when a number has been typed, the number in highlight and
// in normal a space and its description.
void new_line(term::Screen& sc, const PrinterFiles& files, cfg::PrinterKind kind, const char* label,
              int number) {
  sc.write(label);
  if (number > 0) {
    sc.position(sc.row() * 100 + kValueColumn);
    sc.highlight();
    sc.write(printer_number_text(number));
    sc.normal();
    sc.write(" ");
    // A number refused as undefined can name no record at all (16 and up):
    // it keeps its field but has no description to show.
    if (number <= cfg::kPrinterCapacity) sc.write(files.entry(kind, number).description);
  }
  sc.end_line();
}

}  // namespace

void draw_selection_screen(const PrinterFiles& files, const SharedState& s, const NewSelection& sel) {
  term::Screen& sc = term::screen();
  sc.clear();
  sc.draw_box("< CHANGE PRINTER SELECTION >", 100);

  cfg::PrinterDefinition report, statement;
  {
    PlaceScope at(places::kSelectCurrentReport);
    report = files.entry(cfg::PrinterKind::Report, s.report_printer);
  }
  {
    PlaceScope at(places::kSelectCurrentStatement);
    statement = files.entry(cfg::PrinterKind::Statement, s.statement_printer);
  }

  sc.normal();
  sc.position(400);
  sc.write("CURRENTLY SELECTED");
  sc.end_line();
  sc.write("------------------");
  sc.end_line();
  current_line(sc, "REPORT PRINTER:", s.report_printer, report);
  current_line(sc, "STATEMENT PRINTER:", s.statement_printer, statement);
  sc.end_line();
  sc.write("NEW SELECTION");
  sc.end_line();
  sc.write("-------------");
  sc.end_line();
  PlaceScope at(places::kSelectNewPrinters);
  new_line(sc, files, cfg::PrinterKind::Report, "REPORT PRINTER:", sel.report);
  new_line(sc, files, cfg::PrinterKind::Statement, "STATEMENT PRINTER:", sel.statement);
}

}  // namespace zelt::printers
