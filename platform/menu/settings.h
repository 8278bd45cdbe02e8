// Where the main menu takes the values of the shared state it fills.
//
// From the customization file zecustom.dta (program directory): the data
// path, the client-number format, the beginning month of the reporting
// year, the ledger interface flag, the archive path and the default client
// settings.  From the station settings (program directory, both optional,
// the second overriding the first): zestation.dta for every work station
// and zestnNN.dta for station NN (the station suffix), `name=value` lines
// named like the shared-state fields (docs/stations.md).  Everything not
// set there takes the defaults below.
#pragma once

#include <string>
#include <vector>

#include "foundation/shared_state.h"

namespace zelt::menu {

// The items of the customization file the menu uses.
struct Customization {
  float client_number_format = 0;  // "62" in the file: 6.2
  int begin_month = 1;
  std::string data_path;
  std::string ledger_interface;    // "Y" / "N"
  std::string archive_path;
  std::string client_defaults;     // the 25 characters of the client settings block
};

// Reads the customization file.  A missing, foreign or incomplete file is a
// std::runtime_error whose text tells the operator what to do.
Customization read_customization(const std::string& path);

// One name=value line of a station settings file.
struct Setting {
  std::string name;
  std::string value;
};

// The station settings for station `station`, read from zestation.dta and
// zestnNN.dta in the current directory.  Lines that cannot be used are left
// out and described in `warnings` (file, line and why).
struct StationSettings {
  std::vector<Setting> settings;
  std::vector<std::string> warnings;
  bool has(const std::string& name) const;
};
StationSettings read_station_settings(int station);
// The same for the text of one settings file (name is used in warnings).
void parse_station_settings(const std::string& text, const std::string& name,
                            StationSettings& out);

// The values a work station has when no settings file names them.
const std::vector<Setting>& default_settings();

// Sets the named shared-state fields to their values.
void apply_settings(SharedState& s, const std::vector<Setting>& settings);

// The shared state has been filled by the menu once in this run: a line of
// the state file that only the menu writes, carried by every program like
// any line it does not know.  zelt3 starts the run without it.
bool filled_by_menu(const SharedState& s);

// Fills every field the menu writes.  On the first start of the run (state
// not yet filled) the fields come from the defaults, the station settings,
// the customization file, ZELT_STATION and today's date.  On a return from
// a program the state is taken over as the program left it; only `today`
// and the report printer device (printer_device, network_printing) are
// brought up to date, the latter from the report printer chosen.
// Returns the warnings to show the operator.
std::vector<std::string> fill_state(SharedState& s);

// ZELT_STATION as a number (default 1); a value that is not a station
// number is a std::runtime_error.
int station_from_environment();

}  // namespace zelt::menu
