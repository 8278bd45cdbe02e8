// Timekeepers, categories, level descriptions and productivity records.
//
// znempl.dta, 60-byte records; record t is timekeeper t.
//    0 20  name; first byte "*" = free record
//   20  3  initials, upper case
//   23  6  hourly rates 1 to 6, each the rate in cents as digits right-
//   ..     aligned in 6 characters (" 15000" = 150.00), at 23, 29, 35, 41,
//   53     47 and 53
//   59  1  level "1" to "9"
// Free timekeeper: "*", 58 spaces, "1".
//
// zncat.dta, 30-byte records; record c is category c: the description,
// first byte "*" = free.  Free category: "*" and 29 spaces.
//
// znemplpr.dta / zncatpr.dta, 720-byte productivity records with the
// record numbers of their master files: twelve 60-byte monthly blocks,
// block 1 the beginning month of the reporting year.  Each block holds nine
// MBF numbers: single at 0, doubles at 4, 12, 20, 28, single at 36, double
// at 40, single at 48, double at 52.  The empty record is 720 zero bytes.
//
// znlevel.dta, 20-byte records 1 to 9: the level descriptions.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/record.h"
#include "foundation/record_file.h"
#include "foundation/shared_state.h"
#include "datafiles/syslog.h"

namespace zelt::data::masters {

// --- Timekeepers --------------------------------------------------------

inline constexpr const char* kTimekeeperFileName = "znempl.dta";
inline constexpr const char* kTimekeeperProductivityFileName = "znemplpr.dta";
inline constexpr const char* kTimekeeperKeyFileName = "znempl.key";
inline constexpr int kTimekeeperLength = 60;
inline constexpr int kRateCount = 6;

inline constexpr Field kName{0, 20, Kind::Left};
inline constexpr Field kInitials{20, 3, Kind::Left};
inline constexpr std::array<Field, kRateCount> kRates{{
    {23, 6, Kind::NumText},
    {29, 6, Kind::NumText},
    {35, 6, Kind::NumText},
    {41, 6, Kind::NumText},
    {47, 6, Kind::NumText},
    {53, 6, Kind::NumText},
}};
inline constexpr Field kLevel{59, 1, Kind::Flag};

// "*", 58 spaces, "1".
Record free_timekeeper();
// A free record taken for a new timekeeper: the name becomes 20 spaces.
Record new_timekeeper();
// A record whose name starts with "*" is free, whatever else it holds.
bool is_free(const Record& master);

// --- Categories ---------------------------------------------------------

inline constexpr const char* kCategoryFileName = "zncat.dta";
inline constexpr const char* kCategoryProductivityFileName = "zncatpr.dta";
inline constexpr int kCategoryLength = 30;
inline constexpr Field kDescription{0, 30, Kind::Left};

Record free_category();  // "*" and 29 spaces
Record new_category();   // 30 spaces

// --- Productivity records -----------------------------------------------

inline constexpr int kProductivityLength = 720;
inline constexpr int kBlockLength = 60;
inline constexpr int kBlocks = 12;
inline constexpr int kBlockItems = 9;

// Item i (1-9) of block b (1-12).
Field productivity_field(int block, int item);
Record empty_productivity();

// The record shifted for a new beginning month that lies after the current
// month (keep_first: (12 - s) empty blocks, then the old blocks 1 to s),
// or after the old beginning month up to the current month (drop_first:
// the old blocks k + 1 to 12, then k empty blocks).
Record productivity_keep_first(const Record& rec, int s);
Record productivity_drop_first(const Record& rec, int k);

// --- Levels -------------------------------------------------------------

inline constexpr const char* kLevelFileName = "znlevel.dta";
inline constexpr int kLevelLength = 20;
inline constexpr int kLevels = 9;
inline constexpr Field kLevelDescription{0, 20, Kind::Left};

// When data_path + "znlevel.dta" is shorter than 2 bytes (new or empty),
// writes records 1 to 9 as 20 spaces; a file with any content is left
// alone.  Returns whether it wrote them.
bool ensure_level_file(const std::string& data_path);

// --- Reading and freeing ------------------------------------------------

// Record n of a master or productivity file; n past the end of the file is
// error 62 naming the file.
Record read_record(const RecordFile& f, std::int64_t n);

// Writes the free record to record n of the master file and the empty
// productivity record to record n of its productivity file.
void free_timekeeper(RecordFile& timekeepers, RecordFile& productivity, std::int64_t n);
void free_category(RecordFile& categories, RecordFile& productivity, std::int64_t n);

// --- Extension to the configured maxima ---------------------------------

// What the start-up extension did.
struct Extension {
  bool needed = false;  // some maximum exceeded its count
  // A maintained matrix would have had to shrink (a configured maximum
  // below its record count): nothing was changed at all.
  bool refused = false;
  bool timekeepers_below = false;  // maximum below its record count
  bool categories_below = false;
  bool codes_below = false;
  // Maximum above syslog::kHighestMasterRecord: the whole extension is
  // refused, as a file of more records than the numbers can name would be.
  bool timekeepers_above = false;
  bool categories_above = false;
  bool codes_above = false;
  syslog::ResizeOutcome category_matrix = syslog::ResizeOutcome::Unchanged;
  syslog::ResizeOutcome code_matrix = syslog::ResizeOutcome::Unchanged;
  syslog::Counters before;
  syslog::Counters after;
  // For the screen when refused (at most 73 characters), e.g. "MAXIMUM
  // BELOW COUNT: CATEGORIES - FILES NOT EXTENDED" or "MAXIMUM ABOVE 999:
  // CODES - FILES NOT EXTENDED" (a maximum above the limit is named first);
  // empty otherwise.
  std::string message() const;
};

// Extends the master files in data_path to the maxima of the system log.
// When any maximum exceeds its count: the productivity matrices whose flag
// in `state` is not "N" are resized first (from the old counts to the new
// maxima); then timekeepers (znempl.dta, znemplpr.dta), transaction codes
// (zntcode.dta) and categories (zncat.dta, zncatpr.dta) whose maximum
// exceeds their count get free records and empty productivity records up
// to the maximum, and each raised count is stored in record 4 of the log.
// A maximum below its count changes nothing for that file; when it would
// change the row layout of a maintained matrix the whole extension is
// refused and reported, and so is a maximum above kHighestMasterRecord.
// Before anything is written, the records that the extension would
// overwrite (those a master file holds past its count) must all be free:
// a record in use there means the count is damaged, error 62 naming the
// log's field, and nothing is written.  The three counts of `state` are set
// from the log.
Extension extend_master_files(const std::string& data_path, SharedState& state);

}  // namespace zelt::data::masters
