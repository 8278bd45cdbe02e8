// The negative payment exception list: the writer of the cost/payment pass
// and the menu at the end of the conversion.
#include "programs/conversion/exception_list.h"

#include <cmath>
#include <cstdio>

#include "datafiles/client.h"
#include "foundation/dates.h"
#include "foundation/dialogs.h"
#include "foundation/editor.h"
#include "foundation/error.h"
#include "foundation/printer_device.h"
#include "foundation/record_file.h"
#include "foundation/screen.h"
#include "foundation/shared_state.h"
#include "foundation/startup.h"
#include "programs/conversion/checks.h"
#include "programs/conversion/driver.h"
#include "programs/conversion/places.h"

namespace zelt::conv {
namespace {

// Writes the negative payments to a text file during the cost pass and lets the user view or print
// that file at the end. ExceptionList creates the file, adds lines and counts them in
// RunState::exception_count; finish_exception_list later reads that count to choose between the
// menu and deleting the file. The list must therefore be closed before the menu opens it again.
// Display and printing both work out the number of lines from the count plus the header.
constexpr const char* kHeader[] = {
    "   ZELT Version 3.4 to ZELT Version 3.5 Conversion.",
    "               Negative Payment Exception List",
    "",
    "       Client Number     Date      TCODE       Amount",
    "       -------------    ------     -----       ------",
};
// Must equal the number of entries in kHeader; otherwise the display and the printout stop early
// or miss the last line as their pause point.
constexpr int kHeaderLines = 5;
constexpr int kScreenLines = 20;
constexpr int kPrinterLines = 54;

// A number in `width` characters as "###" / "########.##" show it: aligned
// right, a value too wide for the field gets a "%" in front.
std::string using_format(double value, int width, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, value);
  std::string s = buf;
  // The number is never cut to fit: -12345678.90 needs 12 characters in a field of 11, so it comes
  // out one longer still, with "%" in front.
  if (static_cast<int>(s.size()) > width) s.insert(0, "%");
  return s;
}

std::string list_path(const RunState& run) { return run.data_file(kExceptionListFileName); }

}  // namespace

// The cost pass also marks the converted record "D" and "Y" on this result, so a change here
// alters the data as well as the list.
bool listed_payment(std::string_view status, double type, double amount) {
  return status != "D" && (type == 1 || type == 2 || type == 3) && amount < 0;
}

std::string exception_line(double client_number, int decimal_digits, std::string_view mmddyy,
                           int tcode, double amount_cents) {
  // Amounts arrive in cents: -12345 is divided by 100 and shown as -123.45 in 11 characters.
  return std::string(8, ' ') + data::client_number_display(client_number, decimal_digits) +
         std::string(3, ' ') + date_with_slashes(std::string(mmddyy)) + std::string(6, ' ') +
         using_format(tcode, 3, 0) + std::string(2, ' ') + using_format(amount_cents / 100, 11, 2);
}

// Keeps a reference to the run, which must outlive the writer. The count restarts at 0 because
// add() takes 0 as the sign that the header is still due.
ExceptionList::ExceptionList(RunState& run) : run_(run) {
  PlaceScope place(places::kConvListWrite);
  run_.exception_count = 0;
  file_.open(list_path(run_), TextFile::Mode::Output);
}

void ExceptionList::add(double client_number, std::string_view mmddyy, int tcode,
                        double amount_cents) {
  PlaceScope place(places::kConvListWrite);
  if (run_.exception_count == 0) {
    for (const char* line : kHeader) file_.write_line(line);
  }
  file_.write_line(exception_line(client_number, run_.decimal_digits, mmddyy, tcode, amount_cents));
  // Counted only after the line is written, so the header test above sees 0 just for the first
  // exception.
  ++run_.exception_count;
}

void ExceptionList::close() {
  PlaceScope place(places::kConvListWrite);
  file_.close();
}

namespace {

// Shows the list on the screen, 20 lines at a time.
void display_list(const RunState& run) {
  term::Screen& sc = term::screen();
  TextFile f(list_path(run), TextFile::Mode::Input);
  const std::int64_t lines = run.exception_count + kHeaderLines;
  sc.clear();
  sc.position(200);
  // Starts at 1 and is raised after each line, so it reaches 21 when 20 lines are shown.
  int counter = 1;
  for (std::int64_t i = 0; i < lines && !f.eof(); ++i) {
    print_line(f.read_line());
    ++counter;
    // One test covers both a full page and the last line, so a list of exactly 20 lines pauses
    // once, not twice.
    if (counter == kScreenLines + 1 || i + 1 == lines || f.eof()) {
      sc.position((sc.row() + 1) * 100);
      sc.highlight();
      sc.write("DEPRESS ANY KEY TO CONTINUE");
      sc.normal();
      // Discards keys typed ahead, which would otherwise dismiss the page before it is read.
      sc.drop_waiting_keys();
      if (sc.read_key() == term::key_codes().escape) return;
      sc.clear();
      sc.position(200);
      counter = 1;
    }
  }
}

// Sends the list to the printer, 54 lines to the page.
void print_list(const RunState& run) {
  term::Screen& sc = term::screen();
  sc.clear();
  sc.position(200);
  sc.highlight();
  sc.write_at(530, "...READY TO PRINT...");
  sc.normal();
  sc.refresh();
  TextFile f(list_path(run), TextFile::Mode::Input);
  std::unique_ptr<OutputDevice> out = open_printer("LPT1:");
  const std::int64_t lines = run.exception_count + kHeaderLines;
  int counter = 0;
  for (std::int64_t i = 0; i < lines && !f.eof(); ++i) {
    out->write(f.read_line() + "\r\n");
    if (++counter == kPrinterLines) {
      out->write("\f");
      counter = 0;
    }
  }
  out->write("\f");
  out->close();
}

// The outer loop redraws the menu after each display or print attempt; the inner one asks until
// the answer is usable. Only escape or "R" leaves the menu normally.
void negative_payment_menu(RunState& run) {
  PlaceScope place(places::kConvListShow);
  term::Screen& sc = term::screen();
  for (;;) {
    sc.clear();
    sc.draw_box("< DISPLAY NEGATIVE PAYMENT LIST >", 100);
    sc.position(300);
    print_line();
    print_line("  1) DISPLAY NEGATIVE PAYMENT LIST ON SCREEN");
    print_line("  2) PRINT NEGATIVE PAYMENT LIST ON PRINTER");
    print_line("  R) FINISH CONVERSION (AND RETURN TO DOS)");
    print_line();
    sc.write("SELECT OPTION (1-2 or R):");
    std::string answer;
    for (;;) {
      // Row 8, column 26 is one blank past the 25-character prompt; show_answer below repeats the
      // position, so the two must change together.
      const term::EditResult res = term::ask({.position = 826, .type = "SA", .start = " ", .escape_allowed = true});
      if (res.escape) return;
      if (res.back_up) continue;
      answer = term::upper_case(res.value);
      term::show_answer(826, answer, 1, "SA");
      if (answer == "R") return;
      state().selection = static_cast<std::int16_t>(text_to_number(answer));
      if (answer == "1" || answer == "2") break;
    }
    if (answer == "1") {
      display_list(run);
    } else if (term::printer_ready("SETUP PRINTER FOR NEGATIVE PAYMENT LIST")) {
      try {
        print_list(run);
      } catch (const Error& e) {
        // A retryable printer error returns to the menu for another attempt; other errors go on to
        // run_program, which shows the error screen.
        if (!is_retryable(e.number())) throw;
        sc.highlight();
        sc.write_at(2200, "PRINTER NOT READY... DEPRESS ANY KEY TO CONTINUE");
        sc.normal();
        sc.drop_waiting_keys();
        sc.read_key();
      }
    }
  }
}

}  // namespace

void finish_exception_list(RunState& run) {
  if (run.exception_count > 0) {
    negative_payment_menu(run);
    return;
  }
  // No exceptions means the cost pass left an empty file, which is removed here; a list with
  // entries stays on disk after the menu.
  PlaceScope place(places::kConvListWrite);
  const std::string path = list_path(run);
  if (file_exists(path)) remove_file(path);
}

}  // namespace zelt::conv
