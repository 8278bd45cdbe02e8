/*
 * Lists the reject file on the screen or the printer, as often as the operator asks.
 * status_report() loops over the menu, and each listing opens the file afresh. ListOutput hides
 * where a line goes but only counts it; list_rejects() compares that count with the page length
 * and calls for the form feed, or the wait and the new screen.
 */
#include "programs/integration/status_report.h"

#include "foundation/dialogs.h"
#include "foundation/editor.h"
#include "foundation/error.h"
#include "foundation/screen.h"
#include "foundation/shared_state.h"
#include "foundation/startup.h"
#include "foundation/text_file.h"
#include "foundation/trap.h"
#include "programs/integration/menu.h"
#include "programs/integration/places.h"
#include "programs/integration/run.h"

namespace zelt::mvk {

// Only printer mode sets printer_. The destructor, form_feed() and close() test it, and so do
// nothing for a screen listing.
ListOutput::ListOutput(Mode mode) : mode_(mode) {
  if (mode_ == Mode::Display) {
    new_screen();
    return;
  }
  PlaceScope at(places::kMvkStatusPrint);
  printer_ = open_printer(state().printer_device);
  if (!state().printer_setup.empty()) printer_->write(state().printer_setup);
}

// Acts only when the listing is left without close(), as by an exception, since close() resets
// printer_.
ListOutput::~ListOutput() {
  if (printer_) printer_->close_as_is();
}

void ListOutput::line(std::string_view text) {
  if (mode_ == Mode::Display) {
    term::Screen& s = term::screen();
    s.normal();
    s.write(text);
    s.end_line();
  } else {
    PlaceScope at(places::kMvkStatusPrint);
    // An empty line gets no margin. A negative margin counts as 0, which keeps the cast below from
    // asking for a huge string.
    const int margin = state().left_margin > 0 && !text.empty() ? state().left_margin : 0;
    printer_->write(std::string(static_cast<std::size_t>(margin), ' '));
    printer_->write(text);
    printer_->write("\r\n");
  }
  ++counter_;
}

void ListOutput::form_feed() {
  if (!printer_) return;
  PlaceScope at(places::kMvkStatusPrint);
  printer_->write("\f");
}

bool ListOutput::wait_at(int rows) {
  term::Screen& s = term::screen();
  s.drop_waiting_keys();
  s.highlight();
  // After a full page of 20 lines the counter is 21, so with rows = 2 the prompt stands at 2300,
  // row 23.
  s.write_at(100 * (counter_ + rows), "DEPRESS ANY KEY TO CONTINUE");
  s.normal();
  // Cleared before the wait so that an earlier escape is not taken for this key, and again
  // afterwards so that this one does not linger.
  term::escape_flag() = false;
  term::wait_any_key();
  const bool esc = term::escape_flag();
  term::escape_flag() = false;
  return esc;
}

void ListOutput::new_screen() {
  term::Screen& s = term::screen();
  s.clear();
  s.position(200);
  counter_ = 1;
}

void ListOutput::close() {
  if (!printer_) return;
  PlaceScope at(places::kMvkStatusPrint);
  printer_->close();
  printer_.reset();
}

namespace {

void draw_report_menu() {
  term::Screen& s = term::screen();
  s.clear();
  s.draw_box("< DISPLAY STATUS REPORT >", 100);
  s.normal();
  s.position(300);
  s.end_line();
  s.write("  1) DISPLAY ON SCREEN");
  s.end_line();
  s.write("  2) DISPLAY ON PRINTER");
  s.end_line();
  s.write("  R) RETURN TO SYSTEM MENU");
  s.end_line();
  s.end_line();
  // The prompt fills columns 0 to 24 of row 8 and status_report() reads the choice at 826, so a
  // longer text needs that position moved.
  s.write_at(800, "SELECT OPTION (1-2 or R):");
}

void list_rejects(const std::string& reject_file, ListOutput::Mode mode) {
  // The file is opened before the output, so an error here comes before the printer is touched.
  TextFile in;
  {
    PlaceScope at(places::kMvkStatusRead);
    in.open(reject_file, TextFile::Mode::Input);
  }
  // The screen is cleared in both modes; when printing, the operator sees
  // "...READY TO PRINT..." before the printer is opened, so a printer that
  // is not ready is reported on that screen.
  if (mode == ListOutput::Mode::Printer) {
    term::Screen& s = term::screen();
    s.clear();
    s.position(200);
    s.highlight();
    s.write_at(530, constants().printing_message);
    s.normal();
  }
  ListOutput out(mode);
  if (mode == ListOutput::Mode::Printer) {
    out.line("ZELT MERGE MORVIK TIME TRANSACTIONS STATUS REPORT");
    // The title and this line are counted, so the first printed page has room for 52 lines of the
    // file.
    out.line("");
  }
  for (;;) {
    std::string text;
    bool more = false;
    {
      PlaceScope at(places::kMvkStatusRead);
      if (in.eof()) break;
      text = in.read_line();
      // Looking ahead for the end makes a short last screen wait for a key too.
      more = !in.eof();
    }
    out.line(text);
    if (mode == ListOutput::Mode::Printer) {
      // The count starts at 1, so > 54 breaks after 54 printed lines, while >= 21 below stops
      // after 20 on the screen.
      if (out.counter() > out.page_length()) {
        out.form_feed();
        out.set_counter(1);
      }
    } else if (out.counter() >= out.page_length() || !more) {
      if (out.wait_at(2)) break;
      out.new_screen();
    }
  }
  out.form_feed();
  out.close();
  in.close();
}

}  // namespace

void status_report(const std::string& reject_file) {
  for (;;) {
    draw_report_menu();
    const int choice = read_menu_choice(826);
    if (choice == 0) return;
    // When the printer is not ready, the menu is drawn again and nothing is listed.
    if (choice == 2 && !term::printer_ready("SETUP PRINTER FOR STATUS REPORT")) continue;
    list_rejects(reject_file, choice == 1 ? ListOutput::Mode::Display : ListOutput::Mode::Printer);
  }
}

}  // namespace zelt::mvk
