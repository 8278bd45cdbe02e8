/*
 * Pages through the defined printers of one file and returns the number picked. Each round of the
 * outer loop draws a page and its prompt; the inner loop asks until it gets a defined printer, a
 * way back or a request for the next page. The record counter runs on from page to page, so paging
 * goes forward only, but a printer from an earlier or later page can be picked too.
 */
#include "programs/printers/printer_list.h"

#include <string>

#include "foundation/dialogs.h"
#include "foundation/editor.h"
#include "foundation/error.h"
#include "foundation/numtext.h"
#include "foundation/screen.h"
#include "programs/printers/places.h"

namespace zelt::printers {
namespace {

constexpr int kNumberColumn = 3;
constexpr int kDescriptionColumn = 9;
constexpr int kPortColumn = 46;
constexpr int kNetworkColumn = 62;
constexpr int kFirstLineRow = 6;
// Leaves one blank row below the list: three printers fill rows 6 to 8 and the prompt goes to 700
// + 300 = 1000, row 10.
constexpr int kPromptBase = 700;

void draw_heading(term::Screen& sc, cfg::PrinterKind kind, bool network) {
  sc.clear();
  sc.draw_box(std::string("< AVAILABLE ") + (kind == cfg::PrinterKind::Report ? "REPORT" : "STATEMENT") +
                  " PRINTERS >",
              100);
  sc.normal();
  sc.position(400);
  sc.write("PRINTER  DESCRIPTION                     LPT PORT #");
  if (network) sc.write("    NETWORK PRINTER #");
  sc.end_line();
  sc.write("-------  -----------                     ----------");
  if (network) sc.write("    -----------------");
  sc.end_line();
}

void draw_line(term::Screen& sc, int row, int number, const cfg::PrinterDefinition& p) {
  const int at = row * 100;
  sc.write_at(at + kNumberColumn, printer_number_text(number));
  sc.write_at(at + kDescriptionColumn, p.description);
  sc.write_at(at + kPortColumn, std::string(1, p.port));
  if (p.network()) sc.write_at(at + kNetworkColumn, std::string(1, p.network_number));
}

// True when n names a defined printer of the file.
bool is_defined(const PrinterFiles& files, cfg::PrinterKind kind, int n) {
  // The range test must come first, since entry raises error 63 for a number outside it.
  return n >= 1 && n <= cfg::kPrinterCapacity && files.entry(kind, n).defined();
}

}  // namespace

int choose_from_list(const PrinterFiles& files, cfg::PrinterKind kind, int network_type, int page_size) {
  PlaceScope at(places::kSelectList);
  term::Screen& sc = term::screen();
  int next = 1;
  for (;;) {
    draw_heading(sc, kind, network_type == 1);
    int shown = 0;
    // Leaves next at the first record not yet looked at: with a page of 3 and printers 1, 2, 3, 5,
    // 6 and 7 defined, it is 4 after the first page and 8 after the second. Undefined records use
    // up no row.
    for (; next <= cfg::kPrinterCapacity && shown < page_size; ++next) {
      cfg::PrinterDefinition p = files.entry(kind, next);
      if (!p.defined()) continue;
      draw_line(sc, kFirstLineRow + shown, next, p);
      ++shown;
    }
    // Counts records, defined or not, so the page after this one may turn out empty.
    const bool remain = next <= cfg::kPrinterCapacity;

    std::string prompt = "Select Printer (1-" + std::to_string(cfg::kPrinterCapacity) +
                         ", ESC-return to printer selection";
    if (remain) prompt += ", F4-next screen";
    prompt += "): ";
    const int prompt_at = kPromptBase + 100 * shown;
    sc.normal();
    sc.write_at(prompt_at, prompt);

    for (;;) {
      const term::EditResult res = term::ask({.position = prompt_at + static_cast<int>(prompt.size()),
                                              .type = "N",
                                              .width = 2,
                                              .start = "1",
                                              .escape_allowed = true,
                                              .paging_allowed = remain});
      if (res.back_up || res.escape) return 0;
      // Leaves only the inner loop; the outer one then draws on from next.
      if (res.paging == 1 && remain) break;  // the next page
      const int n = static_cast<int>(text_to_number(res.value));
      if (is_defined(files, kind, n)) return n;
      sc.bell();
    }
  }
}

}  // namespace zelt::printers
