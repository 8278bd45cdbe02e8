// Where report output goes: the printer devices and saved report files.
//
// Printer devices: "LPT1:" .. "LPT3:" (upper or lower case, the colon may be
// left out) stand for the environment variables ZELT_LPT1 .. ZELT_LPT3:
//   a path      the output is appended to that file;
//   "|command"  the output is piped to `/bin/sh -c command` (e.g.
//               "|lp -d office");
//   unset/empty the file lpt1.prn (lpt2.prn, lpt3.prn) in the current
//               (program) directory.
// Any other printer device name is taken as a file path, never as a
// command.  A printer device that cannot be opened or written, or a command
// that fails, is device fault 25, which the trap offers for retry.
//
// No line is ever broken here: printers take lines of any width.
//
// Retry without printing anything twice:
//   - files are written as the text comes; a write that fails keeps the
//     text not yet written, and the retry reopens the device and writes
//     only that text;
//   - a command gets the whole report at once when the device is closed;
//     when the command fails the whole report is sent again on retry.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace zelt {

struct PrinterTarget {
  enum class Kind { File, Command };
  Kind kind = Kind::File;
  std::string target;  // the path, or the command without its "|"
};

// The file or command behind a printer device name.
PrinterTarget resolve_printer_device(const std::string& device);

// An open output device of the report channel.
class OutputDevice {
 public:
  virtual ~OutputDevice() = default;
  // Writes the text; failures go through the retry of error.h.
  virtual void write(std::string_view text) = 0;
  // Hands over everything written (a command runs now); failures as write.
  virtual void close() = 0;
  // One attempt at close() without retry and without errors: the device is
  // closed as it is (close all files).
  virtual void close_as_is() = 0;
};

// Opens the printer device named by `device` (printer_device of the shared
// state).  Failures to open are error 25 through the retry.
std::unique_ptr<OutputDevice> open_printer(const std::string& device);

// Creates or empties the file at `path`, for a saved report.  Failures carry
// the error number of the system call (a full disk is 61, a missing
// directory 76, ...); only disk media errors are offered for retry.
std::unique_ptr<OutputDevice> open_report_file(const std::string& path);

}  // namespace zelt
