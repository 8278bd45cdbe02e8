// What one client/case line from MORVIK (mvk_zelt.dta) asks of the client
// file: the checks of its timekeepers, category and client number text, the
// received fields it puts into a client record, and its line in the
// station's verification file zncerrNN.dta.
//
// Verification line (columns from 1):
//    1 12  the client number text as received
//   14 25  the first 25 characters of the received name
//   40 25  the first 25 characters of the received second name line
//   67  2  the code, right-aligned; only when it is above 0
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/record.h"
#include "foundation/record_file.h"

namespace zelt::mvk {

// Codes of the verification list.  50 is a warning: the client is added.
inline constexpr int kPrimaryNotFound = 20;
inline constexpr int kSecondaryNotFound = 21;
inline constexpr int kOriginatingNotFound = 22;
inline constexpr int kCategoryNotFound = 30;
inline constexpr int kInvalidClientNumber = 40;
inline constexpr int kClientExists = 41;
inline constexpr int kClientAdded = 50;

// The codes of the legend in their order, and the text of each.
inline constexpr int kLegendCodes[] = {20, 21, 22, 30, 40, 41, 50};
std::string_view code_text(int code);

// A timekeeper or category text of a line: blanks around the digits of a
// whole number give its value, a text of blanks 0; anything else (a letter,
// a sign, a point, a blank between digits) is no whole number.
std::optional<std::int64_t> whole_number(std::string_view text);

// The client number a client number text names, with `decimals` places
// shifted into it ("1000.1" with 2 places is 100010).  The text must be a
// number of the client-number format: blanks around digits with at most one
// point and at most `decimals` digits after it.  None for any other text
// ("1000-01", "1000..01", "12A4", "1000.123" with 2 places) and for 0.
std::optional<std::int64_t> client_number_of(std::string_view text, int decimals);

// The timekeeper and category files and their record counts.
struct MasterFiles {
  const RecordFile* timekeepers = nullptr;
  const RecordFile* categories = nullptr;
  std::int64_t timekeeper_count = 0;
  std::int64_t category_count = 0;
};

// True when `n` names a record 1 .. count that the file holds and that is
// not free ("*").
bool master_in_use(const RecordFile& file, std::int64_t count, std::optional<std::int64_t> n);

// The checks of a line before the client is looked up, in their order, a
// later failing check overwriting the code of an earlier one: primary (20),
// secondary (21) and originating (22) timekeeper, category (30), client
// number text (40).  `number` is the client number when the text is valid.
struct LineCheck {
  int code = 0;
  std::int64_t number = 0;
};
LineCheck check_line(const Record& line, const MasterFiles& masters, int decimals);

// The client-wide fields: name, address lines, city, state, ZIP code and the
// two reference texts, carried over to the other cases of the client.
std::span<const Field> client_wide_fields();

// Puts the received fields of `line` into `client`: names (and the name
// key), address, timekeepers, category, reference texts, notes and the date
// added (MMDDYY from MMDDCCYY; `today` when that is 0).  Where the client's
// reference text or a note line begins with "*", the "*" is put in front of
// the received text, in the client and in the line alike.
void apply_line(Record& client, Record& line, std::string_view today);

// The client-wide fields whose values differ between two records.
std::vector<Field> changed_fields(const Record& before, const Record& after);

// The line of the verification file (without its line end).
std::string verification_line(const Record& line, int code);

}  // namespace zelt::mvk
