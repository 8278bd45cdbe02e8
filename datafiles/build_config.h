// Builders of configuration files for the tests and the set-up tool: a 3.5
// customization, terminals, the statement texts and printer definitions
// with defined, undefined and network printers.
#pragma once

#include <string>
#include <vector>

#include "datafiles/config.h"

namespace zelt::data::build {

// A 3.5 customization with the given data path, beginning month and
// archive path; the ledger and default client flags "N", the aging periods
// and the first default client settings.
config::Customization customization(const std::string& data_path, int begin_month = 1,
                                    const std::string& archive_path = {});

// An undefined definition: description "*", port "1", flag "N", number "0",
// blank control strings, settings as the conversion writes them.
config::PrinterDefinition undefined_printer(config::PrinterKind kind);
// A defined local printer on port `port`.
config::PrinterDefinition local_printer(config::PrinterKind kind, const std::string& description, char port);
// A defined network printer: flag "Y" and the network printer number.
config::PrinterDefinition network_printer(config::PrinterKind kind, const std::string& description, char port,
                                          char number);

// The 15 definitions of a demo office: printers 1-3 local, 4 undefined,
// 5 and 6 network, 7 local, 8 undefined, 9 network, 10-15 undefined.
std::vector<config::PrinterDefinition> demo_printers(config::PrinterKind kind);

// One printer 1 "LPT 1" / "STATEMENT LPT 1" and 14 undefined definitions,
// as a converted installation starts.
std::vector<config::PrinterDefinition> basic_printers(config::PrinterKind kind);

// The 83 statement texts: the texts the 3.5 layout adds at their records,
// plain office texts elsewhere.
std::vector<std::string> statement_texts();

// n terminals, each printing on printers "01".
std::vector<config::Terminal> terminals(int n);

// Writes zecustom.dta, zeterm.dta, zeheader.dta, zepconfg.dta and
// zestcnfg.dta into `program_dir` (with its trailing "/"); `demo` chooses
// the demo printers instead of the basic ones.
void write_config_files(const std::string& program_dir, const config::Customization& custom, bool demo);

}  // namespace zelt::data::build
