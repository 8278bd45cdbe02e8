/*
 * Makes an installation on disk: it derives the paths from the target directory, clears the known
 * files, writes an empty installation and, if asked, fills it with demo or large contents. The
 * steps build on each other: the folders must exist before files are written, and the fill steps
 * read the system log and open master files that the empty installation has put there. An
 * installation already in place stops the run at the start unless force is set.
 */
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "datafiles/build_billing.h"
#include "datafiles/build_config.h"
#include "datafiles/build_masters.h"
#include "datafiles/client.h"
#include "datafiles/config.h"
#include "datafiles/keyindex.h"
#include "datafiles/ledger.h"
#include "datafiles/masters.h"
#include "datafiles/syslog.h"
#include "datafiles/tcode.h"
#include "datafiles/transactions.h"
#include "foundation/dates.h"
#include "foundation/error.h"
#include "foundation/record_file.h"
#include "foundation/startup.h"
#include "foundation/text_file.h"
#include "tools/setup/content.h"
#include "tools/setup/setup.h"

namespace zelt::setup {
namespace {

namespace cf = data::config;
namespace sl = data::syslog;
namespace m = data::masters;
namespace tc = data::tcode;

std::string with_slash(std::string p) {
  // The empty case has to come first, because back() on an empty string is undefined. An empty
  // path ends up as "./", "office" as "office/", and "office/" stays as it is.
  if (p.empty()) p = ".";
  if (p.back() != '/') p += '/';
  return p;
}

// The station settings every work station starts from; the menu reads them
// (zestnNN.dta beside it overrides them for station NN).
const char* kStationSettings =
    "# Station settings of every work station: name=value lines named like the\n"
    "# fields of the shared state.  A file zestnNN.dta beside this one overrides\n"
    "# them for station NN.\n"
    "client_term=CLIENT\n"
    "timekeeper_term=TIMEKEEPER\n"
    "category_productivity=Y\n"
    "code_productivity=Y\n"
    "report_printer=1\n"
    "statement_printer=1\n";

// Every file the set-up writes, by folder.
const char* const kProgramFiles[] = {cf::kCustomFileName,        cf::kTerminalFileName,          cf::kHeaderFileName,
                                     cf::kReportPrinterFileName, cf::kStatementPrinterFileName, cf::kStationSettingsFileName};

// A forced run deletes by this list, so a data file newly added to the set-up needs an entry here;
// without one its old copy would still be there when the writers start.
std::vector<std::string> data_files() {
  return {sl::kFileName,
          std::string(data::client::kFileName),
          std::string(data::client::kKeyFileName),
          std::string(data::client::kNameKeyFileName),
          std::string(data::fee::kFileName),
          std::string(data::fee_description::kFileName),
          std::string(data::cost::kFileName),
          std::string(data::ledger::kFileName),
          std::string(data::allocation::kFileName),
          cf::kClientRateFileName,
          tc::kFileName,
          tc::kDescFileName,
          tc::kKeyFileName,
          m::kTimekeeperFileName,
          m::kTimekeeperProductivityFileName,
          m::kTimekeeperKeyFileName,
          m::kCategoryFileName,
          m::kCategoryProductivityFileName,
          m::kLevelFileName,
          sl::kCategoryMatrixFileName,
          sl::kCodeMatrixFileName};
}

void remove_if_present(const std::string& path) {
  if (file_exists(path)) remove_file(path);
}

void make_folder(const std::string& path) {
  std::error_code ec;
  // Missing parents are made too, and a folder that already exists is no error, so a forced run
  // gets through. The error_code overload lets a failure reach fail with the path instead of
  // raising a filesystem exception.
  std::filesystem::create_directories(path, ec);
  if (ec) fail(76, path + ": " + ec.message());
}

}  // namespace

bool installation_exists(const std::string& dir) {
  const std::string d = with_slash(dir);
  // Either file alone counts, so a partly written or partly deleted installation also needs force.
  return file_exists(d + cf::kCustomFileName) || file_exists(d + kDataFolder + sl::kFileName);
}

Layout layout_of(const std::string& dir) {
  Layout l;
  l.program_dir = with_slash(dir);
  // Only the program directory goes through with_slash. File names are appended directly to these
  // paths, so the two folder constants must bring their own trailing slash.
  l.data_path = l.program_dir + kDataFolder;
  l.archive_path = l.program_dir + kArchiveFolder;
  return l;
}

void write_empty_installation(const Layout& l, const Options& opts) {
  // Program directory: the configuration files.
  const cf::Customization custom = data::build::customization(kDataFolder, 1, kArchiveFolder);
  data::build::write_config_files(l.program_dir, custom, opts.contents == Contents::Demo);
  {
    TextFile station(l.program_dir + cf::kStationSettingsFileName, TextFile::Mode::Output);
    station.write(kStationSettings);
  }

  // The system log with the current month and the configured maxima; the
  // master files are then extended to those maxima the way the maintenance
  // program does at start-up.
  const std::string today = opts.today.empty() ? today_mmddyy() : opts.today;
  // The date is MMDDYY: "033125" gives month 3 and the two-digit year 25.
  const sl::MonthYear month{std::atoi(today.substr(0, 2).c_str()), std::atoi(today.substr(4, 2).c_str())};
  sl::Counters counters;
  counters.max_timekeepers = opts.max_timekeepers;
  counters.max_categories = opts.max_categories;
  counters.max_codes = opts.max_codes;
  const m::Extension ext = data::build::new_master_files(l.data_path, month, counters);
  if (ext.refused) fail(5, ext.message());

  // Transaction code descriptions and both code indexes: no entries yet.
  tc::DescriptionFile(l.data_path).write_header_count(0);
  // These empty indexes are placeholders for the demo and large contents: write_demo_masters
  // writes both again from the codes and timekeepers it has stored.
  data::write_code_index(l.data_path + tc::kKeyFileName, {});
  data::write_code_index(l.data_path + m::kTimekeeperKeyFileName, {});

  // Clients, fees, costs, ledger and receipt allocations: no entries yet.
  data::build::write_empty_billing(l.data_path);
  cf::write_client_rates(l.data_path, {});
  data::ArchiveFile(l.archive_path + std::string(data::archive::kFeeFileName)).set_count(0);
  data::ArchiveFile(l.archive_path + std::string(data::archive::kCostFileName)).set_count(0);
}

void make_installation(const Options& opts) {
  if (!opts.force && installation_exists(opts.dir))
    fail(58, opts.dir + " already holds an installation");
  const Layout l = layout_of(opts.dir);
  make_folder(l.program_dir);
  make_folder(l.data_path);
  make_folder(l.archive_path);
  // With --force every file of the installation is made anew; nothing else
  // in the folders is touched.
  for (const char* f : kProgramFiles) remove_if_present(l.program_dir + f);
  for (const std::string& f : data_files()) remove_if_present(l.data_path + f);
  remove_if_present(l.archive_path + std::string(data::archive::kFeeFileName));
  remove_if_present(l.archive_path + std::string(data::archive::kCostFileName));

  write_empty_installation(l, opts);
  const std::string today = opts.today.empty() ? today_mmddyy() : opts.today;
  // Filling comes last because write_demo_masters takes its record counts from the new system log
  // and opens the master files as existing ones. With any other contents value the installation
  // stays empty.
  if (opts.contents == Contents::Demo) fill_demo(l, today);
  if (opts.contents == Contents::Large) fill_large(l, today, opts.clients, opts.fees);
}

}  // namespace zelt::setup
