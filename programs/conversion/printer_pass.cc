// Printer files: zepconfg.dta and zestcnfg.dta are created from the
// printer items of the 3.4 customization file, printer 1 defined and
// printers 2-15 undefined.
#include <string>
#include <vector>

#include "datafiles/config.h"
#include "datafiles/v34_transactions.h"
#include "foundation/error.h"
#include "foundation/record_file.h"
#include "programs/conversion/files.h"
#include "programs/conversion/pass_support.h"
#include "programs/conversion/passes.h"
#include "programs/conversion/places.h"

namespace zelt::conv {
namespace {

namespace cf = data::config;
namespace cu = data::v34::custom;

// Printer 1 takes its controls and settings from the 3.4 items, in the order of the two number
// lists. The vector is first filled with the undefined printer, marked "*", and then slot 0 is
// overwritten, so a slot's index is the printer number less one.
std::vector<cf::PrinterDefinition> report_printers(const std::vector<std::string>& items) {
  cf::PrinterDefinition first;
  first.description = "LPT 1";
  for (int n : cu::kReportControls) first.controls.push_back(cu::item(items, n));
  for (int n : cu::kReportSettings) first.settings.push_back(cu::item(items, n));
  cf::PrinterDefinition other;
  other.description = "*";
  other.controls.assign(3, "");
  other.settings = {"00", "00"};
  std::vector<cf::PrinterDefinition> all(cf::kPrinterCapacity, other);
  all[0] = first;
  return all;
}

std::vector<cf::PrinterDefinition> statement_printers(const std::vector<std::string>& items) {
  cf::PrinterDefinition first;
  first.description = "STATEMENT LPT 1";
  for (int n : cu::kStatementControls) first.controls.push_back(cu::item(items, n));
  // The 3.4 items supply no value for this last control, so it is left empty.
  first.controls.push_back("");
  for (int n : cu::kStatementSettings1to4) first.settings.push_back(cu::item(items, n));
  // Read once because every printer gets it, the undefined ones too: it stands eighth in both
  // settings lists. The pushes below must keep their order, since position alone identifies a
  // setting.
  const std::string setting8 = cu::item(items, cu::kStatementSetting8);
  first.settings.push_back(cu::item(items, cu::kStatementSetting5));
  first.settings.push_back(cu::item(items, cu::kStatementSetting6));
  first.settings.push_back("00");
  first.settings.push_back(setting8);
  first.settings.push_back("00");
  cf::PrinterDefinition other;
  other.description = "*";
  other.controls.assign(5, "");
  other.settings = {"02", "02", "46", "52", "00", "00", "00", setting8, "0 "};
  std::vector<cf::PrinterDefinition> all(cf::kPrinterCapacity, other);
  all[0] = first;
  return all;
}

// Builds the file under its new name and replaces the old one after write_printers has returned,
// so the real name does not get a half-written file.
void write_new(cf::PrinterKind kind, const std::vector<cf::PrinterDefinition>& printers) {
  const std::string path = cf::printer_file_name(kind);
  const std::string new_path = new_name(path);
  // Clears a file left by an earlier run that stopped before the replacement.
  if (file_exists(new_path)) remove_file(new_path);
  cf::write_printers(kind, printers, new_path);
  replace_file(new_path, path);
}

}  // namespace

// Reads the items once, before either file is replaced. They are read in the 3.4 layout, so
// zecustom.dta must not have been converted yet.
void printer_pass(RunState&) {
  PlaceScope place(places::kConvPrinterFiles);
  announce(0, "CREATING ZELT PRINTER FILES.");
  const std::vector<std::string> items = cu::read_items(cf::kCustomFileName);
  write_new(cf::PrinterKind::Report, report_printers(items));
  write_new(cf::PrinterKind::Statement, statement_printers(items));
}

}  // namespace zelt::conv
