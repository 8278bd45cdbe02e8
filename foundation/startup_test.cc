/*
 * Checks the constants derived from the shared state: the two-digit station suffix, the report
 * file name built on it and the decoded number formats.
 */
#include "foundation/startup.h"

#include <gtest/gtest.h>

namespace zelt {
namespace {

TEST(Startup, StationSuffixAndReportFile) {
  // The cases include both 16-bit limits and stations that share a suffix, such as 0 and 100.
  struct Case {
    int station;
    const char* suffix;
  } cases[] = {{5, "05"}, {12, "12"}, {123, "23"}, {0, "00"}, {-3, "03"},
               {-123, "23"}, {32767, "67"}, {-32768, "68"}, {100, "00"}};
  for (const Case& c : cases) {
    EXPECT_EQ(station_suffix(c.station), c.suffix) << c.station;
    SharedState s;
    s.station_number = static_cast<std::int16_t>(c.station);
    EXPECT_EQ(run_startup_block(s).report_file_name, std::string("REPORT") + c.suffix + ".TXT");
  }
}

TEST(Startup, ConstantsFromTheState) {
  SharedState s;
  s.client_number_format = 6.2f;
  s.account_format = 9;
  Constants c = run_startup_block(s);
  // 6.2 is read as 6 digits with 2 decimals; the whole number 9 has none.
  EXPECT_EQ(c.client_number.digits, 6);
  EXPECT_EQ(c.client_number.decimals, 2);
  EXPECT_EQ(c.account.digits, 9);
  EXPECT_EQ(c.account.decimals, 0);
  EXPECT_EQ(c.station_suffix, "00");

  // The empty state decodes to 0 and 0.
  Constants e = run_startup_block(SharedState{});
  EXPECT_EQ(e.client_number.digits, 0);
  EXPECT_EQ(e.account.decimals, 0);
}

}  // namespace
}  // namespace zelt
