// A screen for the trap and report tests: keys from a list, every wait for
// a key recorded with the cursor position it waited at, and a hook that
// runs at a chosen wait (the operator fixing the printer).  The way to the
// menu is replaced by one that throws MenuStarted.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/editor.h"
#include "foundation/report_settings.h"
#include "foundation/screen.h"
#include "foundation/trap.h"

namespace zelt::testing_screen {

// Thrown when the program would start the menu.
struct MenuStarted {
  std::string program;
};

// Thrown when a test's keys ran out (the test waited where it did not mean to).
struct KeysRanOut {
  int position;
};

class TestBackend : public term::Backend {
 public:
  std::deque<int> keys;
  std::vector<int> waits;            // cursor position of each wait for a key
  std::function<void()> before_key;  // runs before each key is handed out
  int bells = 0;

  void present(const term::Cell (&)[term::kRows][term::kCols], int row, int col) override {
    cursor_ = row * 100 + col;
  }
  int wait_key() override {
    waits.push_back(cursor_);
    if (before_key) before_key();
    if (keys.empty()) throw KeysRanOut{cursor_};
    int k = keys.front();
    keys.pop_front();
    return k;
  }
  int poll_key() override { return -1; }
  void bell() override { ++bells; }
  void cursor_shape(bool) override {}
  void hand_over(const term::Cell (&)[term::kRows][term::kCols], int, int) override {}

 private:
  int cursor_ = 100;
};

// Keys of a script: plain characters, and "\x1b" for the escape key.
inline std::deque<int> keys_of(const std::string& script) {
  std::deque<int> k;
  for (unsigned char c : script) k.push_back(c == '\n' ? 13 : c);
  return k;
}

[[noreturn]] inline void throw_menu_started(const std::string& name) { throw MenuStarted{name}; }

// Installs a fresh screen (colours 15 / 7 / 0), resets the report settings,
// the escape flag and the key codes, and replaces the way to the menu.
inline TestBackend& install_test_screen(const std::string& script = {}) {
  auto backend = std::make_unique<TestBackend>();
  TestBackend& b = *backend;
  b.keys = keys_of(script);
  auto screen = std::make_unique<term::Screen>(std::move(backend));
  screen->set_colours(15, 7, 0);
  term::install_screen(std::move(screen));
  term::set_key_codes(term::KeyCodes{});
  term::escape_flag() = false;
  report_settings() = ReportSettings{};
  set_program_starter(&throw_menu_started);
  return b;
}

// Text of the screen row (1-25) with trailing blanks removed.
inline std::string row(int r) {
  std::string t = term::screen().row_text(r);
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

}  // namespace zelt::testing_screen
