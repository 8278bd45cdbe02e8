// The checks before the conversion changes anything, and the marking of
// the data as converted.
#pragma once

#include <cstdint>
#include <string>

#include "programs/conversion/run_state.h"

namespace zelt::conv {

// Step 6: the first 8 bytes of zecustom.dta are "OLDZELT3".  Otherwise the
// three lines of the message at 2200 and false.
bool customization_check();
// Step 7: client number format, data path, ledger and default client flags
// and archive path from zecustom.dta.
void read_customization(RunState& run);
// Step 9: the record counts of the 3.4 files.
void read_counts(RunState& run);

// After the checks above, before the marking: every 3.4 file holds the
// records its count needs, the client number chain stays in the file
// without a circle and every client's ledger chain holds only its own
// entries (error 150) inside the file without a circle; error 62 naming
// the file otherwise.
void check_structure(RunState& run);

// Free bytes of the file system that holds `directory` ("" is the current
// directory), from statvfs in 64 bits.
std::uint64_t free_bytes(const std::string& directory);
// The bytes the conversion needs on the data file system (all files) or,
// with `archives_only`, for the two archives alone, by the estimate of the
// new sizes: the largest single new file (client and ledger together),
// rounded down to 1024 and 200000 added.
std::uint64_t needed_bytes(const Counts& c, bool archives_only);
// True when needed < free; otherwise the message on the screen and false.
bool space_enough(std::uint64_t needed, std::uint64_t free);
// Step 10 (and the archive-only run's check): measures the data file
// system and, when the archives are on another one, that one for the
// archives.
bool disk_space_check(const RunState& run);

// Step 11: true for "ZELT34" data; otherwise its message and false.
bool version_check(const RunState& run);
// Step 12: true when the productivity of every timekeeper and category
// has been cleared; otherwise its message and false.
bool productivity_check(const RunState& run);
// Step 13.
void mark_converted(const RunState& run);

// The screen's "print": a line at the cursor, then the next line.
void print_line(const std::string& text = {});

}  // namespace zelt::conv
