// The checks before the conversion: customization, counts, disk space,
// version, cleared productivity; and the marking of the data.
#include "datafiles/masters.h"
#include "datafiles/transactions.h"
#include "datafiles/ledger.h"
#include "programs/conversion/checks.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "datafiles/client.h"
#include "datafiles/config.h"
#include "datafiles/syslog.h"
#include "datafiles/v34_client.h"
#include "datafiles/v34_transactions.h"
#include "foundation/error.h"
#include "foundation/mbf.h"
#include "foundation/numtext.h"
#include "foundation/record_file.h"
#include "foundation/screen.h"
#include "foundation/text_file.h"
#include "programs/conversion/client_ledger.h"
#include "programs/conversion/files.h"
#include "programs/conversion/passes.h"
#include "programs/conversion/places.h"

namespace zelt::conv {
namespace {

namespace v34 = data::v34;

constexpr const char* kCustomFileName = data::config::kCustomFileName;

// The count in the first 8 characters of a file; a missing file counts 0.
std::int64_t header_count(const std::string& path) {
  if (!file_exists(path)) return 0;
  // A record length of 8 makes record 1 exactly the count, whatever the real record length of the
  // file is.
  RecordFile f(path, 8, OpenMode::ReadOnly);
  double n = text_to_number(f.read(1).bytes());
  return checked_pointer(n, INT64_C(1) << 40, path, 1);
}

// Counts are stored as numbers in the records; the limit of 2^40 stops a damaged one before it is
// used as a loop bound or multiplied into a file size.
std::int64_t counter(const Record& r, const Field& f, const std::string& path, std::int64_t record) {
  return checked_pointer(r.number(f), INT64_C(1) << 40, path, record);
}

// Looks at kProductivityDoubles numbers of 8 bytes laid end to end from offset, so number k starts
// at offset + 8 * k; the first one that is not 0 settles the answer.
bool all_zero(const Record& r, int offset) {
  for (int k = 0; k < v34::kProductivityDoubles; ++k) {
    if (r.number(Field{offset + 8 * k, 8, Kind::Double}) != 0) return false;
  }
  return true;
}

// The number chain of the 3.4 clients, pointers only: every pointer within
// the file and no circle, so that the passes can walk it.
void check_number_chain(const RunState& run) {
  const std::string path = run.data_file(data::client::kFileName);
  ChainReader clients(path, v34::client::kRecordLength);
  // The file must hold as many records as the count says before the walk, because the pointers
  // below are checked against the count and not against the file size.
  require_records(clients, run.counts.clients);
  RecordFile key(run.data_file(data::client::kKeyFileName), 256, OpenMode::ReadOnly);
  // The chain starts at the number in bytes 8 to 15 of key record 2. A start of 0 means an empty
  // chain, and the loop is not entered.
  std::int64_t r = checked_pointer(key.read(2).number(Field{8, 8, Kind::Double}),
                                   run.counts.clients, key.path(), 2);
  ChainWalk walk(path, run.counts.clients);
  while (r != 0) {
    // The loop ends only at a pointer of 0, so a chain such as 3, 5, 3 would run forever if the
    // walk did not stop it here.
    walk.step(r);
    const std::string_view rec = clients.view(r);
    // The pointer is decoded straight from the record bytes. An error names r, the record that
    // holds the bad pointer, not the one it points to.
    r = checked_pointer(mbf::decode_double(reinterpret_cast<const std::uint8_t*>(rec.data()) +
                                           v34::client::kNextByNumber.offset),
                        run.counts.clients, path, r);
  }
}

}  // namespace

void print_line(const std::string& text) {
  term::Screen& sc = term::screen();
  sc.write(text);
  sc.end_line();
}

bool customization_check() {
  PlaceScope place(places::kConvCustomCheck);
  // Opening the file for the check makes an empty one when it is missing,
  // as the 3.4 programs did; its first 8 bytes are then not the marker.
  RecordFile f(kCustomFileName, 8, OpenMode::Create);
  std::string head = f.read(1).bytes();
  if (head == "OLDZELT3") return true;
  term::Screen& sc = term::screen();
  sc.position(2200);
  sc.bell();
  print_line("UNABLE TO LOCATE ZELT CONFIGURATION FILES...");
  print_line("THIS PROGRAM MUST BE RUN FROM THE ZELT PROGRAM DIRECTORY.");
  print_line("INSTALL IN THE CORRECT DIRECTORY AND TRY AGAIN.");
  return false;
}

// Sets the paths that data_file and archive_file build on, so it must run before the counts and
// the other checks that open data files.
void read_customization(RunState& run) {
  PlaceScope place(places::kConvCustomRead);
  std::vector<std::string> items;
  {
    TextFile f(kCustomFileName, TextFile::Mode::Input);
    while (items.size() < 51 && !f.eof()) items.push_back(f.read_item());
  }
  // The format is two digits, places before and after the decimal point: "52" gives 5.2, then 5
  // and 2. Rounding to single before the floor keeps a product like 51.999999999 from being cut to
  // 51, which would lose a decimal place.
  const auto decode_format = [&](const std::string& format) {
    run.client_number_format = text_to_number(format) / 10;
    run.integer_digits = static_cast<int>(std::floor(run.client_number_format));
    run.decimal_digits = static_cast<int>(
        std::lround(std::floor(to_single(run.client_number_format * 10) - run.integer_digits * 10)));
  };
  if (!items.empty() && items[0] == data::config::kCustom35Marker) {
    // An installation converted already: its files are found where the
    // 3.5 customization names them, so that the version check can say so.
    const data::config::Customization c = data::config::read_customization(kCustomFileName);
    decode_format(c.client_number_format());
    run.data_path = c.data_path();
    run.ledger_interface = c.ledger_flag() == "Y";
    run.default_client_flag = c.default_client_flag() == "Y";
    run.archive_path = c.archive_path();
    return;
  }
  // Item 51, the archive path, is the last one used, so a shorter file is refused before item()
  // indexes without a check of its own.
  if (items.size() < 51) fail(62, std::string(kCustomFileName) + " holds fewer than 51 items");
  const auto item = [&](int n) { return items[static_cast<std::size_t>(n - 1)]; };
  decode_format(item(4));
  run.data_path = item(5);
  run.ledger_interface = item(17) == "Y";
  run.default_client_flag = item(22) == "Y";
  run.archive_path = item(51);
}

void read_counts(RunState& run) {
  PlaceScope place(places::kConvCounts);
  Counts& c = run.counts;
  {
    const std::string path = run.data_file(data::client::kKeyFileName);
    RecordFile key(path, 256, OpenMode::ReadOnly);
    // Record 1 of the key file carries the counts for five files, so those files need not be
    // opened here.
    Record h = key.read(1);
    c.clients = counter(h, data::client_key::kClients, path, 1);
    c.fees = counter(h, data::client_key::kFees, path, 1);
    c.fee_descriptions = counter(h, data::client_key::kFeeDescriptions, path, 1);
    c.costs = counter(h, data::client_key::kCosts, path, 1);
    c.second_descriptions = counter(h, data::client_key::kSecondDescriptions, path, 1);
  }
  {
    const std::string path = run.data_file(data::ledger::kFileName);
    RecordFile f(path, v34::ledger::kRecordLength, OpenMode::ReadOnly);
    c.ledger = counter(f.read(1), v34::ledger::kCount, path, 1);
  }
  {
    const std::string path = run.data_file(data::allocation::kFileName);
    RecordFile f(path, v34::allocation::kRecordLength, OpenMode::ReadOnly);
    c.receipts = counter(f.read(1), v34::allocation::kCount, path, 1);
  }
  {
    data::syslog::SystemLog log(run.data_path);
    Record r4 = log.read(data::syslog::kCounterRecord);
    c.timekeepers = counter(r4, data::syslog::kTimekeeperCount, log.path(), 4);
    c.categories = counter(r4, data::syslog::kCategoryCount, log.path(), 4);
    c.tcodes = counter(r4, data::syslog::kCodeCount, log.path(), 4);
  }
  // The archives may be absent, in which case they count 0; the files above are opened without
  // such a test.
  c.fee_archive = header_count(run.archive_file(data::archive::kFeeFileName));
  c.cost_archive = header_count(run.archive_file(data::archive::kCostFileName));
}

// Uses the counts as limits, so read_counts must have run. File sizes are tested before the chains
// are followed.
void check_structure(RunState& run) {
  PlaceScope place(places::kConvCounts);
  // Record 1 holds the count, so the entries start at record 2: 100 ledger entries need 101
  // records.
  require_records(RecordFile(run.data_file(data::ledger::kFileName), v34::ledger::kRecordLength, OpenMode::ReadOnly),
                  run.counts.ledger + 1);
  require_records(RecordFile(run.data_file(data::allocation::kFileName), v34::allocation::kRecordLength,
                             OpenMode::ReadOnly),
                  run.counts.receipts + 1);
  check_number_chain(run);
  check_ledger_chains(run);
  check_transaction_files(run);
}

std::uint64_t free_bytes(const std::string& directory) {
  struct statvfs fs {};
  const std::string dir = directory.empty() ? "." : directory;
  if (::statvfs(dir.c_str(), &fs) != 0) fail_errno(errno, dir);
  // f_bavail counts the blocks open to ordinary users in units of f_frsize. Both are widened first
  // so that the product does not overflow where these types are 32 bits.
  return static_cast<std::uint64_t>(fs.f_bavail) * static_cast<std::uint64_t>(fs.f_frsize);
}

std::uint64_t needed_bytes(const Counts& c, bool archives_only) {
  const auto size = [](std::int64_t count, std::uint64_t length) {
    // A negative count is taken as 0; cast to unsigned it would become an enormous size.
    return static_cast<std::uint64_t>(std::max<std::int64_t>(count, 0)) * length;
  };
  const std::uint64_t fee_archive = size(c.fee_archive, 77);
  const std::uint64_t cost_archive = size(c.cost_archive, 77);
  std::uint64_t needed = std::max(fee_archive, cost_archive);
  if (!archives_only) {
    // The largest item counts, not the sum, with clients and ledger taken together as one item.
    // 1000 clients and 5000 ledger entries need 710000 + 1170000 = 1880000 bytes, if no other file
    // needs more.
    needed = std::max({size(c.clients, 710) + size(c.ledger, 234), needed, size(c.fees, 74),
                       size(c.costs, 65), size(c.receipts, 123)});
  }
  // Cuts to whole kilobytes and adds 200000 as a margin, which outweighs the cut: 1880000 becomes
  // 1879040 and then 2079040. With nothing to convert the result is 200000.
  return needed / 1024 * 1024 + 200000;
}

bool space_enough(std::uint64_t needed, std::uint64_t free) {
  if (needed < free) return true;
  term::Screen& sc = term::screen();
  print_line();
  sc.bell();
  print_line("There is not enough available disk space to do the conversion.");
  print_line("The disk space available is " + std::to_string(free) + " bytes and you need " +
             std::to_string(needed) + " bytes.");
  // Needed is never below free at this point, so the unsigned difference cannot wrap around.
  print_line("You will need to free " + std::to_string(needed - free) +
             " bytes before continuing with the conversion.");
  return false;
}

bool disk_space_check(const RunState& run) {
  PlaceScope place(places::kConvDiskSpace);
  // An empty directory stands for the current one, where the archive-only run finds its files.
  const std::string data_dir = run.archive_only ? "" : run.data_path;
  const std::string archive_dir = run.archive_only ? "" : run.archive_path;
  const auto device = [](const std::string& dir) {
    struct stat st {};
    if (::stat(dir.empty() ? "." : dir.c_str(), &st) != 0) fail_errno(errno, dir.empty() ? "." : dir);
    return st.st_dev;
  };
  const bool archives = run.counts.fee_archive > 0 || run.counts.cost_archive > 0;
  // The order of the tests matters: device() fails on a folder it cannot stat, so the archive
  // folder is looked at only when there are archives to convert.
  if (run.archive_only || !archives || device(data_dir) == device(archive_dir)) {
    return space_enough(needed_bytes(run.counts, run.archive_only), free_bytes(data_dir));
  }
  // The archives live on another file system: each side is measured for
  // the files it receives.
  Counts data_side = run.counts;
  data_side.fee_archive = data_side.cost_archive = 0;
  Counts archive_side{};
  archive_side.fee_archive = run.counts.fee_archive;
  archive_side.cost_archive = run.counts.cost_archive;
  // Each side gets its own margin of 200000 bytes. If the data side is short, the archive side is
  // not measured and a single message appears.
  return space_enough(needed_bytes(data_side, false), free_bytes(data_dir)) &&
         space_enough(needed_bytes(archive_side, true), free_bytes(archive_dir));
}

bool version_check(const RunState& run) {
  PlaceScope place(places::kConvVersion);
  data::syslog::SystemLog log(run.data_path);
  const std::string v = log.version();
  if (v == data::syslog::kVersion34) return true;
  print_line();
  // Data marked 3.5 gets its own message, so that a second run is not mistaken for one on foreign
  // data; any other version gets the general one.
  print_line(v == data::syslog::kVersion35 ? "DATA HAS ALREADY BEEN CONVERTED...ABORTING CONVERSION"
                                           : "DATA FOUND IS NOT ZELT VER 3.4 DATA...ABORTING CONVERSION");
  print_line();
  return false;
}

bool productivity_check(const RunState& run) {
  PlaceScope place(places::kConvProductivity);
  // Once a figure other than 0 turns up, the loops stop, and the category file is not opened if a
  // timekeeper already failed.
  bool cleared = true;
  {
    RecordFile f(run.data_file(data::masters::kTimekeeperFileName), v34::timekeeper::kRecordLength, OpenMode::ReadOnly);
    require_records(f, run.counts.timekeepers);
    // These master files have no count record in front: the records run from 1 to the count held
    // in the system log, so no + 1 is needed above.
    for (std::int64_t r = 1; cleared && r <= run.counts.timekeepers; ++r) {
      cleared = all_zero(f.read(r), v34::timekeeper::kProductivityOffset);
    }
  }
  if (cleared) {
    RecordFile f(run.data_file(data::masters::kCategoryFileName), v34::category::kRecordLength, OpenMode::ReadOnly);
    require_records(f, run.counts.categories);
    for (std::int64_t r = 1; cleared && r <= run.counts.categories; ++r) {
      cleared = all_zero(f.read(r), v34::category::kProductivityOffset);
    }
  }
  if (cleared) return true;
  print_line();
  print_line("STATEMENTS HAVE BEEN UPDATED SINCE PRODUCTIVITY HAS BEEN CLEARED.");
  print_line("FINISH OUT THE MONTH USING ZELT Ver 3.4 AND THEN CONVERT TO Ver 3.5.");
  print_line("CONVERSION ABORTED... FILES DO NOT NEED TO BE RESTORED.");
  return false;
}

void mark_converted(const RunState& run) {
  PlaceScope place(places::kConvMark);
  data::syslog::SystemLog log(run.data_path);
  log.set_current_month(static_cast<int>(text_to_number(run.current_month)),
                        static_cast<int>(text_to_number(run.current_year)));
  // The version goes in last, after the month and year. From here on version_check refuses the
  // data, so this must not run before the passes are done.
  log.set_version(data::syslog::kVersion35);
}

}  // namespace zelt::conv
