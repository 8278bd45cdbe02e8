/*
 * Asks the operator where a report goes, then lays out its lines and pages on a device, the screen
 * or both. The answers stay in report_settings(), which the output functions consult at each call,
 * so the dialog comes first. begin_report() opens the single shared channel and resets the shared
 * page state; put_text() and put_amount() then build a line through place(), and end_line() sends
 * it and counts it. start_page() resets that count, and finish_report() closes the channel before
 * it pauses or goes back to the menu.
 */
#include "foundation/report.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "foundation/dialogs.h"
#include "foundation/editor.h"
#include "foundation/error.h"
#include "foundation/numtext.h"
#include "foundation/printer_device.h"
#include "foundation/record_file.h"
#include "foundation/report_settings.h"
#include "foundation/screen.h"
#include "foundation/shared_state.h"
#include "foundation/startup.h"
#include "foundation/trap.h"

namespace zelt::report {
namespace {

// ---------------------------------------------------------------- channel

// Channel 11: the device, and the line being built, which goes to the
// device at every line end (and before raw text and at the close).
struct Channel {
  std::unique_ptr<OutputDevice> device;
  // Ties drop_channel() to the trap while a device is open; both ways of closing release it last.
  std::unique_ptr<CloseOnTrap> closer;
  std::string line;
  int column = 0;  // characters of the current line, raw text not counted
};

Channel& channel() {
  static Channel c;
  return c;
}

void flush_line() {
  Channel& c = channel();
  if (!c.device || c.line.empty()) return;
  // The line is emptied before the write, so that if the write throws, drop_channel() does not
  // find the same text and send it again. The column stays, since raw text can be flushed in the
  // middle of a line.
  std::string text = std::move(c.line);
  c.line.clear();
  c.device->write(text);
}

// Closes the channel as it is (close all files).
void drop_channel() {
  Channel& c = channel();
  if (c.device) {
    if (!c.line.empty()) {
      // One attempt, without the retry prompt.
      RetryHandler saved = retry_handler();
      set_retry_handler(nullptr);
      try {
        c.device->write(c.line);
      } catch (const Error&) {
      }
      set_retry_handler(saved);
    }
    c.device->close_as_is();
  }
  c.device.reset();
  c.line.clear();
  c.column = 0;
  c.closer.reset();
}

void close_channel() {
  Channel& c = channel();
  if (!c.device) return;
  // If the flush or the close throws, the device and its closer are still in place, and
  // drop_channel() can finish the job.
  flush_line();
  c.device->close();
  c.device.reset();
  c.column = 0;
  c.closer.reset();
}

void open_channel() {
  const ReportSettings& rs = report_settings();
  if (rs.destination == "D") return;
  Channel& c = channel();
  if (c.device) close_channel();
  if (rs.destination == "P")
    c.device = open_printer(state().printer_device);
  else
    c.device = open_report_file(host_path(rs.path_prefix + rs.report_file));
  c.line.clear();
  c.column = 0;
  c.closer = std::make_unique<CloseOnTrap>([] { drop_channel(); });
}

Channel& open_channel_for_output() {
  Channel& c = channel();
  // Reached when a report to the printer or a file writes before begin_report() or after the
  // channel was closed.
  if (!c.device) throw Error(52, "report channel");
  return c;
}

// ---------------------------------------------------------------- helpers

bool printing() { return report_settings().destination == "P"; }
bool to_channel() { return report_settings().destination != "D"; }
bool displayed() { return report_settings().display == "Y"; }
// Decides whether the output is laid out as paper pages: left and top margin, setup text, form
// feeds and the longer default page all hang on it.
bool margins() { return printing() || report_settings().form_feed == "Y"; }

// A negative margin cannot move a column before the first one.
int with_margin(int column) {
  column = std::max(column, 1);
  // With a margin of -3, column 6 becomes 3, while column 2 would become -1 and is held at 1.
  if (margins()) column = std::max(column + state().left_margin, 1);
  return column;
}

// Writes `text` from column k (1 = first) on the channel and the screen.
void place(int k, std::string_view text) {
  int target = k - 1;
  if (to_channel()) {
    Channel& c = open_channel_for_output();
    // With 6 characters on the line, a request for column 3 gives target 2, so the text goes on
    // the next line after two blanks. This break is not added to line_count, unlike one made by
    // end_line().
    if (c.column > target) {
      c.line += "\r\n";
      c.column = 0;
    }
    c.line.append(static_cast<std::size_t>(target - c.column), ' ');
    c.line.append(text);
    c.column = target + static_cast<int>(text.size());
  }
  if (displayed()) {
    term::Screen& sc = term::screen();
    // The screen is judged by its own cursor, which need not agree with the channel's column.
    if (sc.col() > target) sc.end_line();
    sc.write(std::string(static_cast<std::size_t>(std::max(0, target - sc.col())), ' '));
    sc.write(text);
  }
}

void decode_width(double width, int& w, int& d) {
  float s = static_cast<float>(width);
  w = static_cast<int>(s);
  // The tenths digit is the number of decimals. It must be rounded: 8.2 as a float is slightly
  // less, about 1.999998 remains after the subtraction, and cutting that off would give 1 instead
  // of 2.
  d = static_cast<int>(std::lround(10.0 * static_cast<double>(s) - 10.0 * w));
}

// The decimal digits of the whole number |a|, at least d + 1 of them, so
// that there is a digit before the point.  Taken from the double itself, so
// that any amount a record can hold is written, however large.
std::string amount_digits(double a, int d) {
  // The largest double has 309 digits before the point, so the buffer is long enough.
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.0f", std::fabs(a));
  std::string s = buf;
  const std::size_t least = static_cast<std::size_t>(std::max(d, 0)) + 1;
  // 5 with two decimals becomes "005", which amount_text() splits into "0" and "05".
  if (s.size() < least) s.insert(0, least - s.size(), '0');
  return s;
}

// Length of the amount's text: digits, the point and the sign.
int needed_length(double a, int d) {
  // For -5 with two decimals, "005" leaves 1 digit before the point; the point with its decimals
  // adds 3 and the sign 1, giving 5 for "-0.05".
  int digits = static_cast<int>(amount_digits(a, d).size()) - d;
  return (d > 0 ? d + 1 : 0) + digits + (a < 0 ? 1 : 0);
}

// One-character answer of an "A" field at `position`, turned into upper
// case and shown again.
std::string upper_answer(int position, const term::EditResult& res) {
  // An empty answer becomes a blank, which matches no valid letter, so the caller asks again.
  const std::string v = term::upper_letters(res.value.empty() ? std::string(" ") : res.value.substr(0, 1));
  term::show_answer(position, v);
  return v;
}

// The path test: opening prefix + file as a 128-byte record file, with the
// retry prompt out of the way so that every failure is simply noted.
bool path_works(const std::string& path) {
  RetryHandler saved = retry_handler();
  set_retry_handler(nullptr);
  bool ok = true;
  try {
    // Create mode leaves the file behind when the test succeeds, even if the operator then backs
    // out of the dialog.
    RecordFile f(host_path(path), 128, OpenMode::Create);
    f.close();
  } catch (const Error&) {
    ok = false;
  }
  set_retry_handler(saved);
  return ok;
}

}  // namespace

// ---------------------------------------------------------------- dialog

DialogOutcome ask_destination(const DestinationDialog& o) {
  ReportSettings& rs = report_settings();
  term::Screen& sc = term::screen();
  const int q = o.position;
  term::EditResult res;

  // The dialog is a loop over steps; a step that is left unchanged is asked again. "S" runs
  // through path, form feed, display and headings, while "D" and "P" go straight to pages.
  // Accepted answers are stored at once, so backing up does not undo them.
  enum Step { kDestination, kPath, kFormFeed, kDisplay, kHeadings, kPages } step = kDestination;
  bool draw_destination = true;
  for (;;) {
    switch (step) {
      case kDestination: {
        if (draw_destination) {
          sc.position(q);
          sc.write("DISPLAY, PRINT OR SAVE TO A FILE? (D/P/S):" + std::string(35, ' '));
          sc.end_line();
          draw_destination = false;
        }
        res = term::ask({.position = q + 43, .start = rs.destination, .escape_allowed = o.escape_allowed});
        if (res.back_up) {
          if (o.back_up_allowed) return {false, true};
          continue;
        }
        if (res.escape) return {true, false};
        std::string v = upper_answer(q + 43, res);
        if (v != "D" && v != "P" && v != "S") continue;
        rs.destination = v;
        if (v == "S") {
          rs.previous_destination = "S";
          sc.position(q);
          sc.write("PATH & FILENAME: " + std::string(60, ' '));
          sc.end_line();
          step = kPath;
        } else {
          rs.display = v == "D" ? "Y" : "N";
          // The pages default is set only when the destination differs from the last one. After
          // "D" answered with "C", another "D" still offers "C", but a "D" that follows "P" or "S"
          // offers "S" again.
          if (v != rs.previous_destination) {
            rs.pages = v == "D" ? "S" : "C";
            rs.previous_destination = v;
          }
          // These two questions are asked only for a saved report, so fixed answers replace
          // whatever an earlier one left.
          rs.headings = "Y";
          rs.form_feed = "N";
          step = kPages;
        }
        break;
      }
      case kPath: {
        // The name is shown in capitals; the file is made under the name as
        // typed, its case kept, as a Linux user will look for it.  Accepting
        // the name shown keeps the case it was typed in.
        std::string start = term::upper_letters(rs.report_file).substr(0, 40);
        res = term::ask({.position = q + 17, .width = 40, .start = start});
        if (res.back_up) {
          step = kDestination;
          draw_destination = true;
          break;
        }
        // The name ends at the first blank: "tk list" gives "tk".
        const std::string name = res.value.substr(0, res.value.find(' '));
        const std::string shown = term::upper_letters(name);
        // Comparing in capitals means that retyping the stored name in another case does not
        // change it.
        if (shown != term::upper_letters(rs.report_file)) rs.report_file = name;
        term::show_answer(q + 17, shown, 40);
        rs.pages = "C";
        // A name with a directory or drive is used as it stands; a bare name goes to the data
        // directory.
        bool names_directory = name.find_first_of("\\:/") != std::string::npos;
        rs.path_prefix = names_directory ? std::string() : state().data_path;
        if (!path_works(rs.path_prefix + rs.report_file)) {
          sc.position(2332);
          sc.highlight();
          sc.write("INVALID FILE PATH");
          sc.normal();
          break;  // the name again
        }
        sc.write_at(2332, std::string(20, ' '));
        step = kFormFeed;
        break;
      }
      case kFormFeed:
      case kDisplay:
      case kHeadings: {
        struct Question {
          const char* prompt;
          int answer;
          std::string* value;
          Step back, next;
        };
        // The rows must follow the order of the enum, because the step picks the row. The blanks
        // after the shorter prompts wipe the previous answer. The last row's next step is not
        // used, since headings ends the dialog.
        const Question qs[] = {
            {"FORM FEED? (Y/N):", 76, &rs.form_feed, kPath, kDisplay},
            {"DISPLAY? (Y/N):     ", 74, &rs.display, kFormFeed, kHeadings},
            {"HEADINGS? (Y/N):    ", 75, &rs.headings, kDisplay, kHeadings},
        };
        const Question& qn = qs[step - kFormFeed];
        sc.position(q + 58);
        sc.write(qn.prompt);
        sc.end_line();
        res = term::ask({.position = q + qn.answer, .start = *qn.value});
        if (res.back_up) {
          step = qn.back;
          break;
        }
        std::string v = upper_answer(q + qn.answer, res);
        if (v != "Y" && v != "N") break;
        *qn.value = v;
        if (step == kHeadings) return {};
        step = qn.next;
        break;
      }
      case kPages: {
        sc.position(q);
        sc.write("CONTINUOUS OR SINGLE PAGES? (C/S):" + std::string(35, ' '));
        sc.end_line();
        res = term::ask({.position = q + 35, .start = rs.pages});
        if (res.back_up) {
          step = kDestination;
          draw_destination = true;
          break;
        }
        std::string v = upper_answer(q + 35, res);
        if (v != "C" && v != "S") break;
        rs.pages = v;
        bool print = rs.destination == "P";
        sc.position(q);
        sc.write(print ? "PRINT " : "DISPLAY ");
        if (v == "S") {
          sc.write("SINGLE PAGES" + std::string(40, ' '));
        } else {
          sc.write("CONTINUOUS PAGES" + std::string(13, ' '));
          if (print) {
            sc.highlight();
            sc.write("< PREPARE THE PRINTER >" + std::string(20, ' '));
            sc.normal();
          } else {
            sc.write(std::string(40, ' '));
          }
        }
        sc.end_line();
        return {};
      }
    }
  }
}

// ---------------------------------------------------------------- output

PageState& page_state() {
  static PageState p;
  return p;
}

// Depends on the dialog's answers. As the default argument of begin_report() it is worked out at
// each call, so it follows the current settings.
int default_page_length() { return margins() ? 56 : 21; }

void begin_report(int page_length, int report_width) {
  open_channel();
  PageState& p = page_state();
  p.page_number = 0;
  p.page_length = page_length;
  p.line_count = page_length + 1;
  p.report_width = report_width;
}

// The count includes heading lines. With a page length of 2, two heading line ends and one entry
// make 3, and the next entry starts a page.
bool page_full() { return page_state().line_count > page_state().page_length; }

bool channel_open() { return channel().device != nullptr; }

void put_text(int column, std::string_view text) { place(with_margin(column), text); }

std::string amount_text(double amount, int width, int decimals) {
  // Halves round upward: 12344.5 becomes 12345, and -0.5 becomes 0 and gets no sign.
  double a = std::floor(amount + 0.5);
  decimals = std::max(decimals, 0);
  const std::string digits = amount_digits(a, decimals);
  const std::size_t point = digits.size() - static_cast<std::size_t>(decimals);
  std::string s = a < 0 ? "-" : "";
  s += digits.substr(0, point);
  if (decimals > 0) s += "." + digits.substr(point);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

void put_amount(int column, double amount, double width) {
  int w = 0, d = 0;
  decode_width(width, w, d);
  double a = std::floor(amount + 0.5);
  int n = needed_length(a, d);
  int k = column;
  // An exact fit also moves to a new line, since it would leave no blank before the amount. 123456
  // in 7.2 needs all 7 characters for "1234.56".
  if (w <= n) {
    end_line();
    // Moves the start left by the excess to keep the right edge. A 22-character amount at column 5
    // in 7.2 gives 5 + 7 - 22 = -10, which with_margin() raises to the first column.
    k = k + w - n;
    w = n;
  }
  place(with_margin(k), amount_text(a, w, d));
}

void end_line() {
  ++page_state().line_count;
  if (to_channel()) {
    Channel& c = open_channel_for_output();
    c.line += "\r\n";
    c.column = 0;
    // Sending each line at once makes a write error appear at the line that caused it, not at the
    // close.
    flush_line();
  }
  if (displayed()) term::screen().end_line();
}

void put_raw(std::string_view text) {
  if (to_channel()) {
    Channel& c = open_channel_for_output();
    // The column is left alone, so setup text does not shift the text placed after it.
    c.line.append(text);
    flush_line();
  }
  if (displayed()) term::screen().end_line();
}

bool start_page(std::string_view title) {
  const ReportSettings& rs = report_settings();
  PageState& p = page_state();
  term::Screen& sc = term::screen();
  term::check_interruption();
  if (term::escape_flag()) return false;
  // Without headings the page is still counted and the line count reset; otherwise page_full()
  // would stay true for every line.
  if (rs.headings == "N") {
    ++p.page_number;
    p.line_count = 0;
    return false;
  }
  if (p.page_number > 0) {
    // The form feed goes before the stop, so the finished sheet is out when the operator is asked
    // for a new one.
    if (margins()) put_raw(constants().ff);
    if (rs.pages == "S") {
      sc.highlight();
      if (displayed())
        sc.write("DEPRESS ANY KEY TO CONTINUE");
      else
        sc.write_at(2000, "INSERT A NEW PAGE IN THE PRINTER");
      sc.normal();
      term::pause();
      if (printing()) {
        sc.write_at(2000, std::string(35, ' '));
        sc.end_line();
      }
      if (term::escape_flag()) return false;
    }
  }
  // The setup text is sent again for every page, not only the first.
  if (margins() && !state().printer_setup.empty()) put_raw(state().printer_setup);
  if (displayed()) sc.end_line();
  if (printing()) {
    sc.highlight();
    sc.write_at(1830, constants().printing_message);
    sc.normal();
    sc.end_line();
  }
  if (margins())
    for (int i = 0; i < state().top_margin; ++i) end_line();
  ++p.page_number;
  // Reset after the top margin, whose line ends therefore do not use up the page length.
  p.line_count = 0;
  if (!title.empty()) put_text(1, title);
  std::string page = "PAGE:" + number_to_text(p.page_number);
  // "PAGE: 1" has 7 characters, so at width 40 it starts at column 34 and ends at 40.
  put_text(p.report_width - static_cast<int>(page.size()) + 1, page);
  return true;
}

void finish_report() {
  const ReportSettings& rs = report_settings();
  const PageState& p = page_state();
  bool escaped = term::escape_flag();
  // An escape ends the report at once: no last form feed.
  if (!escaped && p.page_number > 0 && rs.headings != "N" && margins() && channel_open())
    put_raw(constants().ff);
  // Must come after the last form feed, which needs the open channel. This close reports a failed
  // write, while drop_channel() would swallow it.
  close_channel();
  close_all_files();
  if (escaped) return_to_menu();
  term::Screen& sc = term::screen();
  if (!printing() && rs.display != "N") {
    sc.highlight_end_line();
    sc.write("DEPRESS ANY KEY TO CONTINUE");
    sc.normal();
  }
  term::pause();
}

// ---------------------------------------------------------------- paths

std::string host_path(const std::string& typed) {
  std::string p = typed;
  std::replace(p.begin(), p.end(), '\\', '/');
  bool absolute = !p.empty() && p[0] == '/';
  bool trailing = !p.empty() && p.back() == '/';
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= p.size()) {
    std::size_t end = p.find('/', start);
    if (end == std::string::npos) end = p.size();
    // Empty parts are skipped, so doubled slashes count as one.
    if (end > start) parts.push_back(p.substr(start, end - start));
    start = end + 1;
  }
  std::string out = absolute ? "/" : "";
  bool resolving = true;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string name = parts[i];
    struct stat st;
    // An exact match wins; otherwise the first directory entry that differs only in case is taken.
    // Once a part is not found, the rest stays as typed. With a directory "out" on disk,
    // "OUT\tclist.txt" gives "out/tclist.txt" even if that file does not exist yet.
    if (resolving && ::lstat((out + name).c_str(), &st) != 0) {
      resolving = false;
      if (DIR* dir = ::opendir(out.empty() ? "." : out.c_str())) {
        while (dirent* e = ::readdir(dir)) {
          if (::strcasecmp(e->d_name, name.c_str()) == 0) {
            name = e->d_name;
            resolving = true;
            break;
          }
        }
        ::closedir(dir);
      }
    }
    out += name;
    if (i + 1 < parts.size() || trailing) out += "/";
  }
  return out;
}

}  // namespace zelt::report
