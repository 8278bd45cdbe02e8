// The virtual backend: the screen as an 80 x 25 grid in memory, keys from a
// key script (keyboard.h), bells counted, snapshots as text.  Tests install
// it in-process; the headless backend of the programs builds on it.
//
// Snapshot text (one per {SNAP}, hand-over or end):
//   === <program> bells=<n> cursor=<row>,<col>
//   25 lines of 80 characters, UTF-8 (PC codes by code page 437, frames as
//   box drawing)
//   --- fg
//   25 lines of 80 base-32 digits 0-9 A-V (foreground, +16 blinking)
//   --- bg
//   25 lines of 80 hex digits (background)
// bells counts the bells since the previous snapshot.
//
// Key looks: poll_key() finds no key, except one armed by {AFTER n}, which
// the n-th look from then on returns.  A wait before then takes the armed
// key as its next key.  {SNAP} is taken by the wait that meets it, which
// then goes on to its own key.  {AFTER n} is taken either by the wait that
// meets it (which arms the key that follows and goes on to its own key), or
// by a look, when the input can be read ahead without taking anything from
// it (a script in memory or in a file, not a pipe): a look that finds
// {AFTER n} next in the input takes it and the key after it, and counts as
// the first of the n looks.  So "{ENTER}{AFTER 1}{ESC}" interrupts the job
// that Enter starts at its first look, and on a pipe "{AFTER 1}{ESC}{ENTER}"
// does the same.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/keyboard.h"
#include "foundation/screen.h"

namespace zelt::term {

// The key script ran out while a test's screen waited for a key.
class InputExhausted : public std::runtime_error {
 public:
  InputExhausted() : std::runtime_error("the key script has run out") {}
};

// A snapshot of the grid in the text form above.
std::string snapshot_text(std::string_view program, int bells, const Cell (&grid)[kRows][kCols],
                          int row, int col);
// UTF-8 of one code point.
std::string utf8(char32_t cp);

class VirtualBackend : public Backend {
 public:
  explicit VirtualBackend(std::string program, std::string key_script = "");

  void present(const Cell (&grid)[kRows][kCols], int row, int col) override;
  int wait_key() override;
  int poll_key() override;
  void bell() override;
  void cursor_shape(bool insert) override;
  void hand_over(const Cell (&grid)[kRows][kCols], int row, int col) override;

  bool keys_left() const { return pos_ < script_.size() || armed_; }
  int bells() const { return bells_; }             // since the last snapshot
  int total_bells() const { return total_bells_; }
  bool insert_cursor() const { return insert_cursor_; }
  const std::string& program() const { return program_; }
  // The screen as last shown, as snapshot text (does not count as a snapshot).
  std::string snapshot() const;
  // Snapshots taken so far ({SNAP}, hand-over), in order.
  const std::vector<std::string>& snapshots() const { return snapshots_; }

 protected:
  // The next byte of the key script, or -1 at its end.
  virtual int next_byte();
  // A wait for a key found the script at its end.  Throws InputExhausted.
  virtual void input_exhausted();
  // A brace token naming no key.  Rethrows.
  virtual void bad_script(const KeyScriptError& e);
  // Up to `n` bytes that the next reads would deliver, without taking them;
  // false when the input cannot be read ahead.
  virtual bool peek(std::string& out, std::size_t n);
  // Takes a finished snapshot; here it is kept in snapshots().
  virtual void emit_snapshot(const std::string& text);
  // Builds the snapshot of the screen now, emits it, restarts the bell count.
  void take_snapshot();
  long script_offset() const { return reader_.offset(); }
  void set_start_offset(long offset) { reader_ = make_reader(offset); }

 private:
  std::string program_;
  std::string script_;
  std::size_t pos_ = 0;
  KeyScriptReader reader_;
  Cell shown_[kRows][kCols];
  int row_ = 1, col_ = 0;
  int bells_ = 0, total_bells_ = 0;
  bool insert_cursor_ = false;
  bool armed_ = false;
  int armed_key_ = 0;
  int armed_looks_ = 0;
  std::vector<std::string> snapshots_;

  KeyScriptReader make_reader(long offset);
  ScriptToken next_token();
  // After {AFTER looks}: arms the key that follows.  False at the end of the input.
  bool arm_following(int looks);
  // True when the input goes on with an {AFTER n} token (newlines aside).
  bool after_is_next();
};

// Installs a screen on a virtual backend with the given key script and
// returns the backend (owned by the screen) for the test to inspect.
VirtualBackend* install_virtual_screen(std::string key_script = "", std::string program = "test");

}  // namespace zelt::term
