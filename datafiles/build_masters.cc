/*
 * Creates an empty set of master files and fills it with timekeepers, categories and levels.
 * new_master_files has to run before write_timekeepers and write_categories, which open their
 * files with MustExist and replace single records by number; write_levels opens its file with
 * Create. The demo functions return plain data that the caller passes on to the writers.
 */
#include "datafiles/build_masters.h"

#include "foundation/shared_state.h"

namespace zelt::data::build {

// Starts from the template of a new timekeeper, so whatever the spec does not carry keeps the
// template's value.
Record timekeeper_record(const TimekeeperSpec& s) {
  Record r = masters::new_timekeeper();
  r.set_text(masters::kName, s.name);
  r.set_text(masters::kInitials, s.initials);
  for (int i = 0; i < masters::kRateCount; ++i)
    r.set_number(masters::kRates[static_cast<std::size_t>(i)], s.rates[static_cast<std::size_t>(i)]);
  r.set_text(masters::kLevel, std::string(1, s.level));
  return r;
}

std::vector<TimekeeperSpec> demo_timekeepers() {
  // Both arrays are indexed by number - 1; the empty ninth entry only holds the place, so that
  // number 10 still finds "RUTH STRAND".
  const char* names[] = {"ANNA BERG",     "CARL DAHL",   "EVA FJELD",    "GUNNAR HOLM", "INGRID JUNG",
                         "KNUT LIE",      "MARTA NESS",  "OLE PETTERSEN", "",           "RUTH STRAND",
                         "SVEN TORP",     "ULLA VIK"};
  const char* initials[] = {"AB", "CD", "EF", "GH", "IJ", "KL", "MN", "OP", "", "RS", "ST", "UV"};
  std::vector<TimekeeperSpec> v;
  for (int n = 1; n <= 12; ++n) {
    if (n == 9) continue;
    TimekeeperSpec s;
    s.number = n;
    s.name = names[n - 1];
    s.initials = initials[n - 1];
    // Rates fall with the number: timekeeper 1 has base 23500 and rates 23500, 21500, 19500,
    // 28500, 0, 0; timekeeper 12 has base 7000, and its lowest rate above zero is 3000.
    const int base = 25000 - 1500 * n;
    s.rates = {base, base - 2000, base - 4000, base + 5000, 0, 0};
    // Levels run '1' to '5' and start again: number 5 gets '5', number 6 gets '1'.
    s.level = static_cast<char>('1' + (n - 1) % 5);
    v.push_back(s);
  }
  return v;
}

std::vector<std::string> demo_levels() {
  return {"PARTNER", "SENIOR ASSOCIATE", "ASSOCIATE", "PARALEGAL", "LAW CLERK",
          "SECRETARY", "*NOT USED", "", ""};
}

// Numbers 7 and 9 are left out, so write_categories does not touch those records.
std::vector<std::pair<int, std::string>> demo_categories() {
  return {{1, "LITIGATION"},          {2, "REAL ESTATE"}, {3, "WILLS AND ESTATES"}, {4, "CORPORATE"},
          {5, "FAMILY LAW"},          {6, "EMPLOYMENT"},  {8, "TAX"},               {10, "GENERAL ADVICE"}};
}

masters::Extension new_master_files(const std::string& data_path, syslog::MonthYear current,
                                    const syslog::Counters& maxima, bool category_matrix, bool code_matrix) {
  // Takes over the three maxima alone; counts that the caller may have in `maxima` do not reach
  // the new log.
  syslog::Counters c;
  c.max_timekeepers = maxima.max_timekeepers;
  c.max_categories = maxima.max_categories;
  c.max_codes = maxima.max_codes;
  // The log must exist before the files are extended: extend_master_files is given the path and
  // the flags, but not the maxima.
  syslog::SystemLog::create(data_path, current, c);
  SharedState state;
  state.category_productivity = category_matrix ? "Y" : "N";
  state.code_productivity = code_matrix ? "Y" : "N";
  masters::Extension x = masters::extend_master_files(data_path, state);
  masters::ensure_level_file(data_path);
  return x;
}

void write_timekeepers(const std::string& data_path, const std::vector<TimekeeperSpec>& timekeepers) {
  RecordFile f(data_path + masters::kTimekeeperFileName, masters::kTimekeeperLength, OpenMode::MustExist);
  for (const auto& t : timekeepers) f.write(t.number, timekeeper_record(t));
}

void write_categories(const std::string& data_path, const std::vector<std::pair<int, std::string>>& categories) {
  RecordFile f(data_path + masters::kCategoryFileName, masters::kCategoryLength, OpenMode::MustExist);
  for (const auto& [n, text] : categories) {
    Record r = masters::new_category();
    r.set_text(masters::kDescription, text);
    f.write(n, r);
  }
}

void write_levels(const std::string& data_path, const std::vector<std::string>& levels) {
  RecordFile f(data_path + masters::kLevelFileName, masters::kLevelLength, OpenMode::Create);
  for (std::size_t n = 0; n < levels.size(); ++n) {
    Record r(masters::kLevelLength);
    r.set_text(masters::kLevelDescription, levels[n]);
    // Records count from 1, so the level at index 0 goes to record 1.
    f.write(static_cast<std::int64_t>(n) + 1, r);
  }
}

}  // namespace zelt::data::build
