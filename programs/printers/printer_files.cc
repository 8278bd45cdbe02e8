/*
 * Builds one file object per printer kind, report first, and looks up printers in them by number.
 */
#include "programs/printers/printer_files.h"

#include "foundation/error.h"
#include "foundation/numtext.h"
#include "programs/printers/places.h"

namespace zelt::printers {
namespace {

cfg::PrinterFile open_at(cfg::PrinterKind kind, const std::string& dir, int place) {
  // Lasts until the returned object is built, so an error while opening carries this place.
  PlaceScope at(place);
  return cfg::PrinterFile(kind, dir + cfg::printer_file_name(kind));
}

}  // namespace

PrinterFiles::PrinterFiles(const std::string& dir)
    : report_(open_at(cfg::PrinterKind::Report, dir, places::kSelectOpenReport)),
      statement_(open_at(cfg::PrinterKind::Statement, dir, places::kSelectOpenStatement)) {}

const cfg::PrinterFile& PrinterFiles::file(cfg::PrinterKind kind) const {
  return kind == cfg::PrinterKind::Report ? report_ : statement_;
}

cfg::PrinterDefinition PrinterFiles::entry(cfg::PrinterKind kind, int n) const {
  const cfg::PrinterFile& f = file(kind);
  // Checked before the read, so f.entry gets only numbers in range; the message writes the limit
  // out, so a change of kPrinterCapacity needs one there too.
  if (n < 1 || n > cfg::kPrinterCapacity)
    fail(63, f.path() + ": printer " + std::to_string(n) + " is not a printer number from 1 to 15");
  return f.entry(n);
}

std::string printer_number_text(int n) {
  std::string t = number_to_text(n);
  // The size test keeps size() - 2 from wrapping around on a one-character text.
  return t.size() > 2 ? t.substr(t.size() - 2) : t;
}

}  // namespace zelt::printers
