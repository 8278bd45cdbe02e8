/*
 * Builds data file names by joining strings: a station file's stem, suffix and extension form its
 * base name, and the data path goes in front. Path and default suffix are read at each call, so
 * later changes take effect.
 */
#include "datafiles/file_names.h"

#include "foundation/shared_state.h"
#include "foundation/startup.h"

namespace zelt::data {

std::string file_in(std::string_view dir, std::string_view name) {
  std::string path(dir);
  path += name;
  return path;
}

std::string data_file(std::string_view name) { return file_in(state().data_path, name); }

std::string station_file_name(const StationFileName& name, std::string_view suffix) {
  std::string n(name.stem);
  n += suffix;
  n += name.extension;
  return n;
}

std::string station_file_name(const StationFileName& name) {
  return station_file_name(name, constants().station_suffix);
}

std::string station_data_file(const StationFileName& name) { return data_file(station_file_name(name)); }

}  // namespace zelt::data
