// Report output: the destination dialog, the report channel and the page
// protocol that every list of the system follows.
//
// A report:
//
//   report::DestinationDialog dlg{400, true, false};
//   if (report::ask_destination(dlg).escape) return_to_menu();
//   report::begin_report();            // opens the channel, page 0
//   for (each entry) {
//     if (report::page_full()) {
//       if (report::start_page("ZELT CATEGORY LIST - 03/31/25")) {
//         report::end_line(); report::end_line();   // then the column heads
//       }
//       if (term::escape_flag()) break;
//     }
//     report::put_text(1, ...); report::put_amount(29, cents, 8.2);
//     report::end_line();
//   }
//   report::finish_report();           // form feed, close, pause
//
// The settings (report_settings.h) persist between reports of one run.
// Output to the printer ("P") goes to printer_device of the shared state
// (printer_device.h); a saved report ("S") to path prefix + report file,
// created or emptied.  Every write and the close are checked: a full disk is
// error 61 through the trap, never a short file reported as done.
#pragma once

#include <string>
#include <string_view>

namespace zelt::report {

// Options of the destination dialog, set by the caller before each dialog.
struct DestinationDialog {
  int position = 0;  // screen position of the prompt line
  bool escape_allowed = false;
  bool back_up_allowed = false;
};

struct DialogOutcome {
  bool escape = false;   // the operator escaped at the destination answer
  bool back_up = false;  // backed up past the destination answer
};

// "DISPLAY, PRINT OR SAVE TO A FILE? (D/P/S):" and what follows from the
// answer; the answers go into report_settings().
DialogOutcome ask_destination(const DestinationDialog& options);

// The page state of the report being produced.
struct PageState {
  int page_number = 0;
  int line_count = 0;
  int page_length = 21;
  int report_width = 80;
};
PageState& page_state();

// 56 when the report goes to the printer or form feed is "Y", otherwise 21.
int default_page_length();

// Opens the report channel for the destination ("P": the printer device,
// "S": the report file, "D": none) and starts the page state: page 0 and
// line count page_length + 1, so that the first line starts a page.
void begin_report(int page_length = default_page_length(), int report_width = 80);
// True when the line count has passed the page length.
bool page_full();

// Text from report column `column` (1 = the first character); the left
// margin is added when printing or when form feed is "Y".  Spaces fill the
// gap from the current column; a line already past the column goes on at
// that column of the next line.  No line end.
void put_text(int column, std::string_view text);
// An amount in minor units in a field of width w.d, right-aligned at the
// field's right edge.  A value that would fill its whole field ends the
// line first and keeps the same right edge.
void put_amount(int column, double amount, double width);
// The amount text put_amount() writes, for a field of w characters:
// " 123.45" for 12345 in 7.2, "-0.05" for -5 in 5.2.
std::string amount_text(double amount, int width, int decimals);
// Ends the report line (CR LF on the channel) and counts it.
void end_line();
// Text sent as it is (form feed, printer setup text); it takes no column.
// On the screen it ends the line instead.
void put_raw(std::string_view text);

// The page protocol before the first line and whenever page_full(): the
// interruption check, the form feed and the single-page stop, the printer
// setup text, "...READY TO PRINT...", the top margin, then `title` at
// column 1 and "PAGE:" + the page number ending at the report width.
// Returns true when the caller goes on with its heading lines; false after
// an escape (term::escape_flag()) or when headings are "N".
bool start_page(std::string_view title = {});

// After the last line or an escape: the last form feed, close all files,
// back to the menu after an escape, else "DEPRESS ANY KEY TO CONTINUE" as
// the destination asks and the pause.
void finish_report();

// True while the report channel is open.
bool channel_open();

// The file system path for a path as the operator typed it: "\" is taken as
// "/", and each directory or file name that exists in another case is taken
// as it exists (the names were typed, and are stored, in capitals).
std::string host_path(const std::string& typed);

}  // namespace zelt::report
