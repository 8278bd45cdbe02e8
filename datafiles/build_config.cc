/*
 * Supplies ready-made configuration for an installation and writes it out: customization lines,
 * terminals, statement texts and printer definitions. Printer definitions are built in layers, an
 * undefined one being the base of a local one and that the base of a network one. The lists are
 * then filled up to a fixed capacity with undefined entries. The last function writes all the
 * files, taking the customization from its caller and choosing between a demo and a basic set for
 * terminals and printers.
 */
#include "datafiles/build_config.h"

namespace zelt::data::build {

using config::PrinterDefinition;
using config::PrinterKind;

config::Customization customization(const std::string& data_path, int begin_month,
                                    const std::string& archive_path) {
  config::Customization c;
  c.line(2) = {"ZELT OFFICE", "1", "62", "01", data_path, "N", "N", "N", "N", "N", "N", "Y", "Y", "Y"};
  c.set_begin_month(begin_month);
  c.line(3) = {"N", "N", "N", "N", "N", "", "N", "N", "N"};
  c.line(4) = {"30", "60", "90", "120", "150"};
  c.line(5) = {"N", "N", "N", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", archive_path};
  c.line(6) = {"N", "N", "N", "N", "N", "0", "N", "0", "S", "0", "1", "0",
               "Y", "N", "B", "N", "N", "N", "N", "N", "N", "N", "N"};
  return c;
}

namespace {
// A report printer has three control strings and a statement printer five. The lists in
// local_printer must keep to these lengths.
std::size_t controls(PrinterKind kind) { return kind == PrinterKind::Report ? 3 : 5; }
}  // namespace

// Fills a slot that has no printer: the description is "*" and the control strings are empty, but
// the lists are as long as those of a defined printer.
PrinterDefinition undefined_printer(PrinterKind kind) {
  PrinterDefinition p;
  p.description = "*";
  p.controls.assign(controls(kind), "");
  if (kind == PrinterKind::Report) {
    p.settings = {"00", "00"};
  } else {
    p.settings = {"02", "02", "46", "52", "00", "00", "00", "00", "0 "};
  }
  return p;
}

PrinterDefinition local_printer(PrinterKind kind, const std::string& description, char port) {
  PrinterDefinition p = undefined_printer(kind);
  p.description = description;
  p.port = port;
  if (kind == PrinterKind::Report) {
    p.controls = {"\x1b@", "\x0f", "\x12"};
    p.settings = {"66", "80"};
  } else {
    // A hex escape takes in every hex digit that follows it. G, H and @ end it, but a letter from
    // A to F or a digit directly after \x1b would become part of the number. The empty last string
    // keeps the count at five.
    p.controls = {"\x1b@", "\x1bG", "\x1bH", "\x0f", ""};
    p.settings = {"02", "02", "46", "52", "06", "60", "00", "10", "00"};
  }
  return p;
}

// The port stays as local_printer set it; the flag and the number are what make the definition a
// network one.
PrinterDefinition network_printer(PrinterKind kind, const std::string& description, char port, char number) {
  PrinterDefinition p = local_printer(kind, description, port);
  p.network_flag = 'Y';
  p.network_number = number;
  return p;
}

std::vector<PrinterDefinition> demo_printers(PrinterKind kind) {
  const std::string prefix = kind == PrinterKind::Report ? "" : "STATEMENT ";
  std::vector<PrinterDefinition> v;
  v.push_back(local_printer(kind, prefix + "LPT 1", '1'));
  v.push_back(local_printer(kind, prefix + "LPT 2 WIDE CARRIAGE", '2'));
  v.push_back(local_printer(kind, prefix + "LPT 3 LASER", '3'));
  // A gap in the middle of the list. A printer is known by its position, so the ones after it keep
  // places 5, 6 and so on.
  v.push_back(undefined_printer(kind));
  v.push_back(network_printer(kind, prefix + "NETWORK LASER FRONT DESK", '1', '1'));
  v.push_back(network_printer(kind, prefix + "NETWORK LASER ACCOUNTS", '1', '2'));
  v.push_back(local_printer(kind, prefix + "LPT 1 DRAFT MODE", '1'));
  v.push_back(undefined_printer(kind));
  v.push_back(network_printer(kind, prefix + "NETWORK LINE PRINTER", '2', '3'));
  while (v.size() < config::kPrinterCapacity) v.push_back(undefined_printer(kind));
  return v;
}

std::vector<PrinterDefinition> basic_printers(PrinterKind kind) {
  std::vector<PrinterDefinition> v;
  v.push_back(local_printer(kind, kind == PrinterKind::Report ? "LPT 1" : "STATEMENT LPT 1", '1'));
  while (v.size() < config::kPrinterCapacity) v.push_back(undefined_printer(kind));
  return v;
}

std::vector<std::string> statement_texts() {
  std::vector<std::string> t(config::kHeaderRecords);
  // Each record first gets a numbered text, which the lines below overwrite where a real one
  // exists; the order of these steps decides which text stays.
  for (std::size_t n = 0; n < t.size(); ++n) t[n] = "STATEMENT TEXT " + std::to_string(n + 1);
  t[0] = "ZELT OFFICE";
  t[1] = "100 MAIN STREET";
  t[2] = "ANYTOWN";
  t[3] = "STATEMENT OF ACCOUNT";
  // Record numbers count from 1 and the vector from 0, so record 5 goes to t[4].
  for (const auto& a : config::kAdded35Texts) t[static_cast<std::size_t>(a.record - 1)] = a.text;
  return t;
}

std::vector<config::Terminal> terminals(int n) {
  std::vector<config::Terminal> v;
  for (int k = 1; k <= n; ++k) {
    config::Terminal t;
    t.text1 = "STATION " + std::to_string(k);
    t.flag = 'N';
    t.text2 = "";
    v.push_back(t);
  }
  return v;
}

// The file names are appended to dir as they are, so dir must end with a slash. The demo flag has
// no effect on the customization or the statement texts: it gives three terminals instead of one
// and the longer printer lists.
void write_config_files(const std::string& dir, const config::Customization& custom, bool demo) {
  config::write_customization(custom, dir + config::kCustomFileName);
  config::write_terminals(terminals(demo ? 3 : 1), dir + config::kTerminalFileName);
  config::write_header_texts_35(statement_texts(), dir + config::kHeaderFileName);
  for (PrinterKind kind : {PrinterKind::Report, PrinterKind::Statement}) {
    config::write_printers(kind, demo ? demo_printers(kind) : basic_printers(kind),
                           dir + config::printer_file_name(kind));
  }
}

}  // namespace zelt::data::build
