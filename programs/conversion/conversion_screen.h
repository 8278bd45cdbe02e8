// The conversion screen: one row per converted file with its total, the
// records read and the records written, each a number aligned right in
// 7 characters ("TOTAL" from column 21, "READING" 33, "WRITING" 43, in
// 1-based columns).
//
//   row  6 CLIENT         row 11 TCODE
//   row  7 LEDGER         row 12 TIMEKEEPER
//   row  8 RECEIPT ALLOC  row 13 CATEGORY
//   row  9 FEE            row 14 FEE ARCHIVE
//   row 10 COST/PAYMENT   row 15 COST ARCHIVE
//
// Passes show their counters through show_reading / show_writing as they
// go; a counter is drawn at most every few hundred records and always at
// the last call of a pass (finish_row), so the screen costs next to
// nothing on a large installation.
#pragma once

#include <cstdint>
#include <string_view>

#include "programs/conversion/run_state.h"

namespace zelt::conv {

enum class Row : int {
  Client = 6,
  Ledger = 7,
  Receipt = 8,
  Fee = 9,
  Cost = 10,
  Tcode = 11,
  Timekeeper = 12,
  Category = 13,
  FeeArchive = 14,
  CostArchive = 15,
};

// The whole screen of the full conversion: title box, headings at row 4,
// underlines at row 5, the ten names and their totals from run.counts.
void draw_conversion_screen(const RunState& run);
// The screen of the archive-only run: headings at row 12, underlines at
// row 13, the two archive rows with their totals.
void draw_archive_screen(const RunState& run);

// A number as the screen shows it: its text form aligned right in 7.
std::string counter_text(std::int64_t n);

// The counters of one row.
void show_total(Row row, std::int64_t n);
void show_reading(Row row, std::int64_t n);
void show_writing(Row row, std::int64_t n);
// Draws the last values given to show_reading / show_writing of the row.
void finish_row(Row row);

// The pass label at row 7, column 71 ("PASS 1", "PASS 2", six blanks).
void show_pass_label(std::string_view label);

}  // namespace zelt::conv
