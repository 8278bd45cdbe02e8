#include "foundation/startup.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include <cstdlib>

namespace zelt {

std::string station_suffix(int station) {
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

std::string today_mmddyy() {
  const char* env = std::getenv("ZELT_TODAY");
  if (env != nullptr && std::strlen(env) == 6 && std::strspn(env, "0123456789") == 6) return env;
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[8];
  std::strftime(buf, sizeof buf, "%m%d%y", &tm);
  return buf;
}

std::string date_with_slashes(std::string mmddyy) {
  mmddyy.resize(6, ' ');
  return mmddyy.substr(0, 2) + "/" + mmddyy.substr(2, 2) + "/" + mmddyy.substr(4, 2);
}

}  // namespace zelt
