// Builders of timekeeper, category, level and system log files for the
// tests and the set-up tool.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/masters.h"
#include "datafiles/syslog.h"

namespace zelt::data::build {

struct TimekeeperSpec {
  int number = 1;
  std::string name;
  std::string initials;
  std::array<int, masters::kRateCount> rates{};  // cents per hour
  char level = '1';
};

Record timekeeper_record(const TimekeeperSpec& spec);

// A dozen timekeepers of a demo office, numbered 1 to 12 with a gap at 9.
std::vector<TimekeeperSpec> demo_timekeepers();
// The nine level descriptions of a demo office.
std::vector<std::string> demo_levels();
// Categories of a demo office: (number, description).
std::vector<std::pair<int, std::string>> demo_categories();

// A new, empty set of master files in data_path: a system log with the
// current month, counts 0 and the maxima of `maxima`, then every master
// file extended to its maximum as the maintenance start-up does (the
// matrices kept when their flags are true), and the blank level file.
masters::Extension new_master_files(const std::string& data_path, syslog::MonthYear current,
                                    const syslog::Counters& maxima, bool category_matrix = true,
                                    bool code_matrix = true);

// Write into master files that hold the records already.
void write_timekeepers(const std::string& data_path, const std::vector<TimekeeperSpec>& timekeepers);
void write_categories(const std::string& data_path, const std::vector<std::pair<int, std::string>>& categories);
void write_levels(const std::string& data_path, const std::vector<std::string>& levels);

}  // namespace zelt::data::build
