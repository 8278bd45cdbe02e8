/*
 * Creates the program's one settings object on the first call.
 */
#include "foundation/report_settings.h"

namespace zelt {

ReportSettings& report_settings() {
  static ReportSettings settings;
  return settings;
}

}  // namespace zelt
