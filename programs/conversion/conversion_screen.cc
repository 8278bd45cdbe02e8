// The conversion screen and its counters.
#include "programs/conversion/conversion_screen.h"

#include <array>
#include <mutex>
#include <string>

#include "foundation/numtext.h"
#include "foundation/screen.h"

namespace zelt::conv {
namespace {

// Paints the table of file names, totals and running counts that shows how far the conversion has
// come. One of the two draw functions lays out the frame and resets the remembered counts; passes
// then report through show_reading and show_writing, which store each value but draw only some,
// and finish_row paints the last stored ones. Counters are drawn under one shared mutex, since
// highlighting, writing and switching back must not mix between concurrent passes. Screen
// positions are row * 100 plus a 0-based column.
constexpr const char* kTitle = "ZELT Ver 3.4 to ZELT Ver 3.5 CONVERSION";
constexpr int kTotalColumn = 20;    // 0-based columns of the counters
constexpr int kReadingColumn = 32;
constexpr int kWritingColumn = 42;
// Counters are redrawn when their value is a multiple of kDrawEvery, and
// the screen is brought up to date on the terminal every kShowEvery.
constexpr std::int64_t kDrawEvery = 256;
constexpr std::int64_t kShowEvery = 4096;

constexpr std::array<const char*, 10> kNames = {
    "CLIENT", "LEDGER",     "RECEIPT ALLOC", "FEE",         "COST/PAYMENT",
    "TCODE",  "TIMEKEEPER", "CATEGORY",      "FEE ARCHIVE", "COST ARCHIVE"};

// -1 means nothing was reported yet, so finish_row leaves that cell blank; 0 is a real count and
// is drawn.
struct Counters {
  std::int64_t reading = -1;
  std::int64_t writing = -1;
};
std::array<Counters, 26>& counters() {
  static std::array<Counters, 26> c;
  return c;
}

// Passes that run at the same time (concurrent_passes.cc) draw their
// counters on the one screen, one at a time.
std::mutex& screen_mutex() {
  static std::mutex m;
  return m;
}

// Takes no lock itself: the caller must hold screen_mutex. Row 8 with column 32 gives position
// 832.
void draw_counter(Row row, int column, std::int64_t n) {
  term::Screen& sc = term::screen();
  sc.highlight();
  sc.write_at(static_cast<int>(row) * 100 + column, counter_text(n));
  sc.normal();
}

void draw_headings(int row) {
  term::Screen& sc = term::screen();
  sc.normal();
  sc.write_at(row * 100, "FILE NAME");
  sc.write_at(row * 100 + 22, "TOTAL");
  sc.write_at(row * 100 + 32, "READING");
  sc.write_at(row * 100 + 42, "WRITING");
  sc.write_at((row + 1) * 100, "---------");
  sc.write_at((row + 1) * 100 + 22, "-----");
  sc.write_at((row + 1) * 100 + 32, "-------");
  sc.write_at((row + 1) * 100 + 42, "-------");
}

// show_total locks screen_mutex, which is not recursive, so calling this with the mutex held would
// deadlock. Names start at row 6: row 14 picks index 8, "FEE ARCHIVE".
void draw_name(Row row, std::int64_t total) {
  term::screen().normal();
  term::screen().write_at(static_cast<int>(row) * 100,
                          kNames[static_cast<std::size_t>(static_cast<int>(row) - 6)]);
  show_total(row, total);
}

}  // namespace

std::string counter_text(std::int64_t n) {
  std::string t = number_to_text(static_cast<double>(n), Precision::Double);
  // Pads short texts on the left; a text longer than 7 characters is kept whole and runs further
  // to the right.
  if (t.size() < 7) t.insert(0, 7 - t.size(), ' ');
  return t;
}

void draw_conversion_screen(const RunState& run) {
  term::Screen& sc = term::screen();
  sc.clear();
  sc.draw_box(kTitle, 100);
  draw_headings(4);
  const Counts& c = run.counts;
  // The order must match kNames and the Row values, because the loop below pairs them by index
  // alone.
  const std::array<std::int64_t, 10> totals = {
      c.clients, c.ledger,      c.receipts,   c.fees,        c.costs,
      c.tcodes,  c.timekeepers, c.categories, c.fee_archive, c.cost_archive};
  for (int i = 0; i < 10; ++i) draw_name(static_cast<Row>(6 + i), totals[static_cast<std::size_t>(i)]);
  // Sets the counts back to -1 without taking the mutex, so this has to run before any pass starts
  // reporting.
  counters() = {};
}

void draw_archive_screen(const RunState& run) {
  term::Screen& sc = term::screen();
  sc.clear();
  sc.draw_box(kTitle, 100);
  draw_headings(12);
  draw_name(Row::FeeArchive, run.counts.fee_archive);
  draw_name(Row::CostArchive, run.counts.cost_archive);
  counters() = {};
}

void show_total(Row row, std::int64_t n) {
  std::lock_guard<std::mutex> hold(screen_mutex());
  draw_counter(row, kTotalColumn, n);
}

void show_reading(Row row, std::int64_t n) {
  // Stored before the early return, so finish_row can still draw a value that was skipped here.
  counters()[static_cast<std::size_t>(row)].reading = n;
  // Values below 256 are each drawn, so small files show movement; after that only multiples are,
  // so 300 is skipped and 512 drawn.
  if (n % kDrawEvery != 0 && n >= kDrawEvery) return;
  std::lock_guard<std::mutex> hold(screen_mutex());
  draw_counter(row, kReadingColumn, n);
  if (n % kShowEvery == 0) term::screen().refresh();
}

void show_writing(Row row, std::int64_t n) {
  counters()[static_cast<std::size_t>(row)].writing = n;
  if (n % kDrawEvery != 0 && n >= kDrawEvery) return;
  std::lock_guard<std::mutex> hold(screen_mutex());
  draw_counter(row, kWritingColumn, n);
  if (n % kShowEvery == 0) term::screen().refresh();
}

void finish_row(Row row) {
  std::lock_guard<std::mutex> hold(screen_mutex());
  const Counters& c = counters()[static_cast<std::size_t>(row)];
  if (c.reading >= 0) draw_counter(row, kReadingColumn, c.reading);
  if (c.writing >= 0) draw_counter(row, kWritingColumn, c.writing);
  term::screen().refresh();
}

void show_pass_label(std::string_view label) {
  std::lock_guard<std::mutex> hold(screen_mutex());
  term::Screen& sc = term::screen();
  sc.highlight();
  sc.write_at(770, label);
  sc.normal();
}

}  // namespace zelt::conv
