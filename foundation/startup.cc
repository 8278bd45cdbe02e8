/*
 * Derives a program's working constants from the shared state.
 */
#include "foundation/startup.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include <cstdlib>

namespace zelt {

std::string station_suffix(int station) {
  // Widening comes first because the smallest int has no positive counterpart. The leading "0"
  // guarantees two characters: 123 becomes 0123, then 23.
  std::string s = "0" + std::to_string(std::llabs(static_cast<long long>(station)));
  return s.substr(s.size() - 2);
}

Constants run_startup_block(const SharedState& s) {
  Constants c;
  c.station_suffix = station_suffix(s.station_number);
  c.report_file_name = "REPORT" + c.station_suffix + ".TXT";
  c.client_number = decode_format(s.client_number_format);
  c.account = decode_format(s.account_format);
  return c;
}

Constants& constants() {
  static Constants c;
  return c;
}

}  // namespace zelt
