// Report settings kept by a program between reports of one run.  The report
// output and the keyboard pause both consult them.
#pragma once

#include <string>

namespace zelt {

struct ReportSettings {
  std::string destination = "D";  // "D" display, "P" print, "S" save to a file
  std::string pages = "C";        // "C" continuous, "S" single pages
  std::string form_feed = "Y";
  std::string display = "N";
  std::string headings = "Y";
  std::string report_file;        // defaults to the report file name of the start-up block
  std::string path_prefix;
  std::string previous_destination;
};

ReportSettings& report_settings();

}  // namespace zelt
