// The virtual backend: grid in memory, keys from a key script.
#include "foundation/backend_virtual.h"

#include <algorithm>
#include <cstring>

namespace zelt::term {

namespace {

constexpr char kDigits32[] = "0123456789ABCDEFGHIJKLMNOPQRSTUV";

}  // namespace

// The first byte's high bits tell the length and each later byte carries six bits under 0x80. A
// frame line U+2500 takes the three-byte branch: 0xE0 | 2, 0x80 | 0x14 and 0x80 | 0 give E2 94 80.
std::string utf8(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

std::string snapshot_text(std::string_view program, int bells, const Cell (&grid)[kRows][kCols],
                          int row, int col) {
  std::string out = "=== ";
  out += program;
  out += " bells=" + std::to_string(bells) + " cursor=" + std::to_string(row) + "," +
         std::to_string(col) + "\n";
  for (const auto& line : grid) {
    for (const Cell& c : line) out += utf8(pc_to_unicode(c.ch));
    out += '\n';
  }
  out += "--- fg\n";
  for (const auto& line : grid) {
    // The mask keeps the index within the 32 digits. Colour 1 blinking is 17 and prints as H.
    for (const Cell& c : line) out += kDigits32[c.fg & 31];
    out += '\n';
  }
  out += "--- bg\n";
  for (const auto& line : grid) {
    for (const Cell& c : line) out += kDigits32[c.bg & 15];
    out += '\n';
  }
  return out;
}

VirtualBackend::VirtualBackend(std::string program, std::string key_script)
    : program_(std::move(program)), script_(std::move(key_script)), reader_(make_reader(0)) {}

KeyScriptReader VirtualBackend::make_reader(long offset) {
  // The callback holds this object's address, so the backend must stay where it is while the
  // reader lives. Once construction is over, the call reaches a derived class's next_byte().
  return KeyScriptReader([this] { return next_byte(); }, offset);
}

void VirtualBackend::present(const Cell (&grid)[kRows][kCols], int row, int col) {
  std::memcpy(shown_, grid, sizeof shown_);
  row_ = row;
  col_ = col;
}

int VirtualBackend::next_byte() {
  if (pos_ >= script_.size()) return -1;
  // Without the cast a byte such as 0xFF could come out as -1 and pass for the end of the script;
  // with it, it is 255.
  return static_cast<unsigned char>(script_[pos_++]);
}

void VirtualBackend::input_exhausted() { throw InputExhausted(); }

void VirtualBackend::bad_script(const KeyScriptError& e) { throw e; }

void VirtualBackend::emit_snapshot(const std::string& text) { snapshots_.push_back(text); }

std::string VirtualBackend::snapshot() const {
  return snapshot_text(program_, bells_, shown_, row_, col_);
}

void VirtualBackend::take_snapshot() {
  // The text is built before the count is cleared, or each snapshot would say bells=0.
  // total_bells_ runs on.
  std::string text = snapshot();
  bells_ = 0;
  emit_snapshot(text);
}

ScriptToken VirtualBackend::next_token() {
  try {
    return reader_.next();
  } catch (const KeyScriptError& e) {
    // bad_script() throws here; the rethrow below covers an override that returns, so no token is
    // made up.
    bad_script(e);
    throw;
  }
}

int VirtualBackend::wait_key() {
  // An armed key goes out before more of the script is read, however many looks it still had to
  // wait.
  if (armed_) {
    armed_ = false;
    return armed_key_;
  }
  for (;;) {
    ScriptToken t = next_token();
    switch (t.kind) {
      case ScriptToken::kKey:
        return t.value;
      case ScriptToken::kSnap:
        take_snapshot();
        break;
      case ScriptToken::kAfter:
        // The armed key stays behind for later looks while the loop reads on. With "{AFTER
        // 2}{ESC}{ENTER}" this wait returns Enter and Escape remains armed.
        if (!arm_following(t.value)) {
          input_exhausted();
          return -1;
        }
        break;
      case ScriptToken::kEnd:
        input_exhausted();
        return -1;
    }
  }
}

// Snapshots met on the way are taken at once. "{AFTER 3}{SNAP}{AFTER 1}{ESC}" takes one snapshot
// and arms Escape for the first look.
bool VirtualBackend::arm_following(int looks) {
  // {AFTER n}{AFTER m}: the later count applies to the key that follows.
  ScriptToken k = next_token();
  while (k.kind == ScriptToken::kSnap || k.kind == ScriptToken::kAfter) {
    if (k.kind == ScriptToken::kSnap) {
      take_snapshot();
    } else {
      looks = k.value;
    }
    k = next_token();
  }
  if (k.kind == ScriptToken::kEnd) return false;
  armed_ = true;
  armed_key_ = k.value;
  armed_looks_ = looks;
  return true;
}

bool VirtualBackend::peek(std::string& out, std::size_t n) {
  // At the end of the script the result is an empty text, still with true: the input can be read
  // ahead, but nothing is left.
  out = pos_ < script_.size() ? script_.substr(pos_, n) : std::string();
  return true;
}

bool VirtualBackend::after_is_next() {
  std::string ahead;
  if (!peek(ahead, 64)) return false;
  std::size_t at = ahead.find_first_not_of("\r\n");
  // The closing brace must lie within the 64 bytes peeked, so a token cut off by the end of the
  // input is not taken by a look.
  return at != std::string::npos && ahead.compare(at, 7, "{AFTER ") == 0 &&
         ahead.find('}', at) != std::string::npos;
}

int VirtualBackend::poll_key() {
  if (!armed_ && after_is_next()) {
    ScriptToken t = next_token();
    if (t.kind != ScriptToken::kAfter || !arm_following(t.value)) return -1;
  }
  if (!armed_) return -1;
  // The look that arms the key is counted too. With {AFTER 2} the first look lowers 2 to 1 and
  // finds nothing; the second reaches 0 and returns the key.
  if (--armed_looks_ > 0) return -1;
  armed_ = false;
  return armed_key_;
}

void VirtualBackend::bell() {
  ++bells_;
  ++total_bells_;
}

void VirtualBackend::cursor_shape(bool insert) { insert_cursor_ = insert; }

void VirtualBackend::hand_over(const Cell (&grid)[kRows][kCols], int row, int col) {
  // The grid is stored first because the snapshot is made from shown_, not from the argument.
  present(grid, row, col);
  take_snapshot();
}

VirtualBackend* install_virtual_screen(std::string key_script, std::string program) {
  auto backend = std::make_unique<VirtualBackend>(std::move(program), std::move(key_script));
  // The pointer is taken before the move empties `backend`; it is valid only while the screen
  // keeps the backend.
  VirtualBackend* raw = backend.get();
  install_screen(std::make_unique<Screen>(std::move(backend)));
  return raw;
}

}  // namespace zelt::term
