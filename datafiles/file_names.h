// How the data files are named.  Every file's base name is one
// `k...FileName` constant (std::string_view) in its data-file module; a
// per-station file is a StationFileName whose station suffix goes before the
// extension.  These helpers make the paths the programs open.
#pragma once

#include <string>
#include <string_view>

namespace zelt::data {

// The base name of a per-station file: stem + station suffix + extension
// ("zemerg" + "07" + ".err" for station 7).
struct StationFileName {
  std::string_view stem;
  std::string_view extension;
};

// dir + name: a file in a directory given as the shared state holds its
// paths (empty for the current directory, else ending in its separator).
std::string file_in(std::string_view dir, std::string_view name);

// A file of the data directory: the shared state's data path + name.
std::string data_file(std::string_view name);

// The base name of a per-station file for `suffix` ("07"), or for this
// station's suffix from the start-up constants.
std::string station_file_name(const StationFileName& name, std::string_view suffix);
std::string station_file_name(const StationFileName& name);

// A per-station file of the data directory.
std::string station_data_file(const StationFileName& name);

}  // namespace zelt::data
