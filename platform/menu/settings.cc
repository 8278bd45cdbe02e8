/*
 * Fills the shared state that the menu hands to the programs, from built-in defaults, station
 * settings and the customization file. fill_state drives the work: it settles the station number,
 * reads the station files and, on the first start of a run, lays the three sources over the state
 * in that order. Station lines that cannot be used become warnings, while an unusable
 * customization file ends in an exception. The report printer's device is worked out last, because
 * it depends on fields set before. A marker line in other_lines tells later calls that the first
 * fill is done.
 */
#include "platform/menu/settings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "datafiles/config.h"
#include "foundation/dates.h"
#include "foundation/error.h"
#include "foundation/numtext.h"
#include "foundation/path_error.h"
#include "foundation/record_file.h"
#include "foundation/startup.h"
#include "foundation/text_file.h"
#include "platform/menu/places.h"

namespace zelt::menu {
namespace {

// The menu line of the state file (see filled_by_menu).
const std::string kFilledLine = "menu_filled=Y";

// Text is taken exactly as written; a Word has the blanks around it removed.
enum class Kind { Text, Word, Flag, Number, Format };

// min and max are read for Kind::Number alone; their zero defaults let the other kinds leave them
// out.
struct SettingDef {
  const char* name;
  Kind kind;
  int min = 0;
  int max = 0;
};

// The fields a station settings file may set, with what each accepts.
const SettingDef kSettingDefs[] = {
    {"network_type", Kind::Word},
    {"highlight_colour", Kind::Number, 0, 31},
    {"normal_colour", Kind::Number, 0, 31},
    {"background_colour", Kind::Number, 0, 15},
    {"back_key", Kind::Number, 1, 255},
    {"forward_key", Kind::Number, 1, 255},
    {"insert_key", Kind::Number, 1, 255},
    {"escape_key", Kind::Number, 1, 255},
    {"client_term", Kind::Text},
    {"timekeeper_term", Kind::Text},
    {"category_productivity", Kind::Flag},
    {"code_productivity", Kind::Flag},
    {"ledger_path", Kind::Text},
    {"account_format", Kind::Format},
    {"sales_tax", Kind::Flag},
    {"report_printer", Kind::Number, 1, 15},
    {"statement_printer", Kind::Number, 1, 15},
    {"printer_device", Kind::Text},
    {"network_printing", Kind::Flag},
    {"top_margin", Kind::Number, 0, 99},
    {"printer_control", Kind::Text},
    {"printer_setup", Kind::Text},
    {"left_margin", Kind::Number, 0, 99},
};

const SettingDef* find_def(const std::string& name) {
  for (const SettingDef& d : kSettingDefs)
    if (name == d.name) return &d;
  return nullptr;
}

// Removes blanks and tabs but not a carriage return. Without the npos test, a text of blanks alone
// would make substr throw.
std::string trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  std::size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// An empty text, a sign or a decimal point gives false, so "-1" and "1.5" are not numbers here.
bool all_digits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Checks a value for its setting; returns "" when it is good, else why not.
// Flags are taken in upper case.
std::string check_value(const SettingDef& d, std::string& value) {
  switch (d.kind) {
    case Kind::Text:
    case Kind::Word:
      return {};
    case Kind::Flag:
      if (value.size() == 1) value[0] = static_cast<char>(std::toupper(value[0]));
      return value == "Y" || value == "N" ? std::string() : "must be Y or N";
    case Kind::Number: {
      // The tests run left to right: digits first, then at most five of them, so atoi never gets a
      // number too large for int. For left_margin (0 to 99), "007" passes and is stored as "7",
      // while "100" is refused.
      if (!all_digits(value) || value.size() > 5 || std::atoi(value.c_str()) < d.min ||
          std::atoi(value.c_str()) > d.max)
        return "must be a whole number from " + std::to_string(d.min) + " to " +
               std::to_string(d.max);
      value = std::to_string(std::atoi(value.c_str()));
      return {};
    }
    case Kind::Format: {
      char* end = nullptr;
      // strtod leaves end at the first character it could not use, so "6.2x" stops at the x and is
      // refused. An empty text needs its own test, because end then already points at the
      // terminating zero.
      double v = std::strtod(value.c_str(), &end);
      if (value.empty() || *end != '\0' || v < 0 || v >= 100)
        return "must be a format m.s such as 9 or 6.2";
      return {};
    }
  }
  return {};
}

bool file_readable(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return static_cast<bool>(in);
}

// The report printer's device and network printing from its definition in
// zepconfg.dta: the parallel port gives LPTn:, the network flag network
// printing when the network shell is in use.
void printer_from_definition(SharedState& s, const StationSettings& station) {
  namespace cfg = data::config;
  // These fallbacks stand when the number is out of range, the file or entry is missing, the entry
  // is undefined, or the port is not 1 to 3. Report printer 2 with port '2' in its entry gives
  // LPT2:.
  std::string device = "LPT1:";
  std::string network = "N";
  if (s.report_printer >= 1 && s.report_printer <= cfg::kPrinterCapacity &&
      file_exists(cfg::kReportPrinterFileName)) {
    try {
      cfg::PrinterFile f(cfg::PrinterKind::Report);
      if (f.count() >= s.report_printer) {
        cfg::PrinterDefinition p = f.entry(s.report_printer);
        if (p.defined()) {
          if (p.port >= '1' && p.port <= '3') device = std::string("LPT") + p.port + ":";
          if (p.network() && trim(s.network_type) == "1") network = "Y";
        }
      }
    } catch (const Error&) {
      // An unreadable definition file leaves the first printer port.
    }
  }
  // A device or network flag named in a station file wins over the definition. apply_settings put
  // it into the state on the first start, so here it only has to be left alone.
  if (!station.has("printer_device")) s.printer_device = device;
  if (!station.has("network_printing")) s.network_printing = network;
}

}  // namespace

Customization read_customization(const std::string& path) {
  namespace cfg = data::config;
  set_place(places::kMenuCustomization);
  // A folder of that name is opened like a file and reported as error 75.
  if (!file_readable(path) && !is_folder(path))
    throw std::runtime_error(
        "the customization file " + path +
        " cannot be read (error 53 at place 7101).\nThis is not a ZELT program directory: start zelt3 in the "
        "directory that holds zecustom.dta, or make a new installation there with \"zesetup <directory>\".");
  // The marker first: a foreign or old file is told apart from a cut one.
  std::string head;
  {
    // The enclosing block ends this TextFile before the file is opened again for the full read.
    // For an empty file read_item is not called and head stays empty.
    TextFile f(path, TextFile::Mode::Input);
    if (!f.eof()) head = f.read_item();
  }
  if (head != cfg::kCustom35Marker) {
    // With start position 0, rfind can match only at the beginning, so this is a starts-with test.
    if (head.rfind(cfg::kCustomMarkerPrefix, 0) == 0)
      throw std::runtime_error("the customization file " + path +
                               " is of version 3.4 (error 13 at place 7101).\nConvert the installation with "
                               "zeconv35 first.");
    throw std::runtime_error("the file " + path +
                             " is not a ZELT customization file: its first line is not " +
                             cfg::kCustom35Marker +
                             " (error 13 at place 7101).\nRestore zecustom.dta from a backup, or make a new "
                             "installation with \"zesetup <directory>\".");
  }
  cfg::Customization file;
  try {
    file = cfg::read_customization(path);
  } catch (const Error& e) {
    // Error 62 alone is reworded for the operator; other errors go on to the caller unchanged.
    if (e.number() != 62) throw;  // 62: the file ends before the last item
    throw std::runtime_error("the customization file " + path +
                             " is incomplete: it holds fewer than " +
                             std::to_string(cfg::kCustomItems) +
                             " items (error 62 at place 7101).\nRestore zecustom.dta from a backup, or make a "
                             "new installation with \"zesetup <directory>\".");
  }
  Customization c;
  c.client_number_format = static_cast<float>(text_to_number(file.client_number_format()) / 10.0);
  c.begin_month = file.begin_month();
  c.data_path = file.data_path();
  c.ledger_interface = file.ledger_flag();
  c.archive_path = file.archive_path();
  c.client_defaults = file.client_settings_block();
  return c;
}

// Looks at the name alone, whatever the value. Rejected lines do not count, because
// parse_station_settings stores only accepted ones.
bool StationSettings::has(const std::string& name) const {
  for (const Setting& s : settings)
    if (s.name == name) return true;
  return false;
}

// Appends to out without clearing it, which lets read_station_settings collect both files in one
// result. A name given twice is kept twice, and apply_settings lets the later one win.
void parse_station_settings(const std::string& text, const std::string& name,
                            StationSettings& out) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // The files are read in binary, so a line ending in CR LF still carries the CR, which a Text
    // value would otherwise keep.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    std::string where = name + " line " + std::to_string(number) + ": ";
    // The split uses line, not the trimmed t, because a Text value keeps its blanks: "client_term=
    // PATIENT" gives " PATIENT". Only the first "=" divides, so a value may contain others.
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) {
      out.warnings.push_back(where + "no name=value");
      continue;
    }
    std::string key = trim(line.substr(0, eq));
    std::string value = line.substr(eq + 1);
    const SettingDef* def = find_def(key);
    if (def == nullptr) {
      out.warnings.push_back(where + "unknown setting \"" + key + "\"");
      continue;
    }
    if (def->kind != Kind::Text) value = trim(value);
    std::string why = check_value(*def, value);
    if (!why.empty()) {
      out.warnings.push_back(where + key + " " + why);
      continue;
    }
    out.settings.push_back({key, value});
  }
}

StationSettings read_station_settings(int station) {
  StationSettings out;
  // The station's own file must stay second: its lines then follow the common ones in settings and
  // win. A file that cannot be opened is skipped without a warning.
  for (const std::string& name :
       {std::string(data::config::kStationSettingsFileName),
        data::station_file_name(data::config::kOwnStationSettingsFileName, station_suffix(station))}) {
    std::ifstream in(name, std::ios::binary);
    if (!in) continue;
    std::ostringstream text;
    text << in.rdbuf();
    parse_station_settings(text.str(), name, out);
  }
  return out;
}

const std::vector<Setting>& default_settings() {
  // printer_device and network_printing have no entry here, since printer_from_definition supplies
  // them.
  static const std::vector<Setting> defaults{
      {"network_type", "0"},          {"highlight_colour", "15"},
      {"normal_colour", "7"},         {"background_colour", "0"},
      {"back_key", "8"},              {"forward_key", "9"},
      {"insert_key", "22"},           {"escape_key", "27"},
      {"client_term", "CLIENT"},      {"timekeeper_term", "TIMEKEEPER"},
      {"category_productivity", "Y"}, {"code_productivity", "Y"},
      {"ledger_path", ""},            {"account_format", "9"},
      {"sales_tax", "Y"},             {"report_printer", "1"},
      {"statement_printer", "1"},     {"top_margin", "0"},
      {"printer_control", ""},        {"printer_setup", ""},
      {"left_margin", "0"},
  };
  return defaults;
}

void apply_settings(SharedState& s, const std::vector<Setting>& settings) {
  // The state file's own reading sets each field from its text form
  // (numbers, formats, %XX escapes); a later line of a field wins.
  std::string text = s.serialize();
  // Appended after the serialized lines, so that the new values win over those already in the
  // state.
  for (const Setting& set : settings) text += set.name + "=" + set.value + "\n";
  s = SharedState::parse(text);
}

bool filled_by_menu(const SharedState& s) {
  for (const std::string& line : s.other_lines)
    if (line == kFilledLine) return true;
  // A state that names a data path was filled by a menu (ours before the
  // mark existed, or a script that prepared the state for a program).
  return !s.data_path.empty();
}

int station_from_environment() {
  const char* v = std::getenv("ZELT_STATION");
  if (v == nullptr || *v == '\0') return 1;
  std::string t = trim(v);
  // A value of blanks alone is refused, as trim leaves nothing; only an unset or empty variable
  // means station 1. "0012" gives 12.
  if (!all_digits(t) || t.size() > 4 || std::atoi(t.c_str()) > 9999)
    throw std::runtime_error("ZELT_STATION=" + std::string(v) +
                             " is not a work station number (0 to 9999).");
  return std::atoi(t.c_str());
}

std::vector<std::string> fill_state(SharedState& s) {
  std::vector<std::string> warnings;
  const char* env_today = std::getenv("ZELT_TODAY");
  if (env_today != nullptr && *env_today != '\0' &&
      !(all_digits(env_today) && std::string(env_today).size() == 6))
    warnings.push_back("ZELT_TODAY=" + std::string(env_today) +
                       " is not a date MMDDYY: the clock's date is used");
  // Has to be asked before the marker line and data_path are set below, as either makes
  // filled_by_menu true. On a return the station comes from the state, so a changed ZELT_STATION
  // has no effect.
  bool first = !filled_by_menu(s);
  int station = first ? station_from_environment() : s.station_number;
  set_place(places::kMenuStation);
  // Read on a return as well, because printer_from_definition must know which printer fields the
  // files name.
  StationSettings station_settings = read_station_settings(station);
  warnings.insert(warnings.end(), station_settings.warnings.begin(),
                  station_settings.warnings.end());

  if (first) {
    Customization c = read_customization(data::config::kCustomFileName);
    apply_settings(s, default_settings());
    apply_settings(s, station_settings.settings);
    s.station_number = static_cast<std::int16_t>(station);
    s.data_path = c.data_path;
    s.client_number_format = c.client_number_format;
    if (c.begin_month < 1 || c.begin_month > 12) {
      warnings.push_back("zecustom.dta: beginning month " + std::to_string(c.begin_month) +
                         " is not a month: 1 is used");
      c.begin_month = 1;
    }
    s.begin_month = static_cast<std::int16_t>(c.begin_month);
    s.ledger_interface = c.ledger_interface;
    s.archive_path = c.archive_path;
    s.client_defaults = c.client_defaults;
  }
  // The state returns from a program with this line still in it; the search keeps it from being
  // added twice.
  if (std::find(s.other_lines.begin(), s.other_lines.end(), kFilledLine) == s.other_lines.end())
    s.other_lines.push_back(kFilledLine);
  s.today = today_mmddyy();
  set_place(places::kMenuPrinters);
  // Must follow the settings above, since it reads report_printer and network_type from the state.
  printer_from_definition(s, station_settings);
  return warnings;
}

}  // namespace zelt::menu
