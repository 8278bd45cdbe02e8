// The status report of the time merge: the reject file shown on the screen
// or sent to the printer, from a small menu, until the operator returns.
//
// On the screen the lines start at row 2 and stop every 20 lines (the line
// counter starts at 1, every line end adds 1, the page is 21) with
// "DEPRESS ANY KEY TO CONTINUE" two rows below the last line; the escape
// key ends the listing.  On the printer (printer_device, each line shifted
// right by left_margin) the printer setup text, the title and two line
// ends come first, a form feed follows every 54 lines and one ends the
// report.
//
// ListOutput is the line channel of such a report, for the verification
// report of the client/case merge as well.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "foundation/printer_device.h"

namespace zelt::mvk {

class ListOutput {
 public:
  enum class Mode { Display, Printer };
  static constexpr int kScreenPage = 21;
  static constexpr int kPrinterPage = 54;

  // Display: clears the screen, cursor at 200.  Printer: opens
  // printer_device and sends printer_setup when it is not empty.
  explicit ListOutput(Mode mode);
  ~ListOutput();

  Mode mode() const { return mode_; }
  int counter() const { return counter_; }
  int page_length() const { return mode_ == Mode::Display ? kScreenPage : kPrinterPage; }

  // The text at column 1 and a line end (counted).
  void line(std::string_view text);
  void form_feed();
  // "DEPRESS ANY KEY TO CONTINUE" (highlighted) at 100 x (counter + rows),
  // with waiting keys dropped first; true when the key was escape.
  bool wait_at(int rows);
  // A new screen page: cleared, cursor at 200, counter 1.
  void new_screen();
  void set_counter(int c) { counter_ = c; }
  // Hands the printer output over (the report's end).
  void close();

 private:
  Mode mode_;
  int counter_ = 1;
  std::unique_ptr<OutputDevice> printer_;
};

// The report menu of the time merge (position 300 on), back to the caller
// when the operator chooses R or escapes.
void status_report(const std::string& reject_file);

}  // namespace zelt::mvk
