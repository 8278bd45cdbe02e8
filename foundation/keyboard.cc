// The key-script reader.
#include "foundation/keyboard.h"

#include <cctype>
#include <utility>

#include "foundation/screen.h"

namespace zelt::term {

namespace {

struct Named {
  std::string_view name;
  int code;
};

constexpr Named kNames[] = {
    {"ENTER", 13},
    {"ESC", 27},
    {"TAB", 9},
    {"BS", 8},
    {"LBRACE", '{'},
    {"F2", kExtended + kF2},
    {"F3", kExtended + kF3},
    {"F4", kExtended + kF4},
    {"F5", kExtended + kF5},
    {"UP", kExtended + kUp},
    {"DOWN", kExtended + kDown},
    {"LEFT", kExtended + kLeft},
    {"RIGHT", kExtended + kRight},
    {"PGUP", kExtended + kPgUp},
    {"PGDN", kExtended + kPgDn},
    {"INS", kExtended + kIns},
    {"DEL", kExtended + kDel},
    {"END", kExtended + kEnd},
    {"CTRL-LEFT", kExtended + kCtrlLeft},
    {"CTRL-RIGHT", kExtended + kCtrlRight},
};

// A brace token longer than this is a stray "{" rather than a key name.
constexpr std::size_t kLongestToken = 24;

// "CODE 65" -> 65 for prefix "CODE "; -1 when the rest is not a number.
long number_after(std::string_view text, std::string_view prefix, long max) {
  if (text.substr(0, prefix.size()) != prefix) return -1;
  std::string_view digits = text.substr(prefix.size());
  if (digits.empty() || digits.size() > 6) return -1;
  long n = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    n = n * 10 + (c - '0');
  }
  return n <= max ? n : -1;
}

}  // namespace

KeyScriptError::KeyScriptError(std::string token, long offset)
    : std::runtime_error("unknown key " + token + " at byte " + std::to_string(offset) +
                         " of the key script"),
      token_(std::move(token)),
      offset_(offset) {}

KeyScriptReader::KeyScriptReader(std::function<int()> next_byte, long start_offset)
    : next_byte_(std::move(next_byte)), offset_(start_offset) {}

int KeyScriptReader::byte() {
  int b = next_byte_();
  if (b >= 0) ++offset_;
  return b;
}

int key_of_name(std::string_view name) {
  for (const Named& n : kNames) {
    if (n.name == name) return n.code;
  }
  long code = number_after(name, "CODE ", 0xFFFF);
  return code >= 0 ? static_cast<int>(code) : -1;
}

ScriptToken KeyScriptReader::next() {
  for (;;) {
    int b = byte();
    if (b < 0) return {ScriptToken::kEnd, 0};
    if (b == '\n' || b == '\r') continue;
    if (b != '{') return {ScriptToken::kKey, b};
    const long start = offset_ - 1;
    std::string name;
    for (;;) {
      int c = byte();
      if (c < 0 || name.size() > kLongestToken) {
        throw KeyScriptError("{" + name, start);
      }
      if (c == '}') break;
      name += static_cast<char>(c);
    }
    if (name == "SNAP") return {ScriptToken::kSnap, 0};
    long after = number_after(name, "AFTER ", 1000000);
    if (after >= 1) return {ScriptToken::kAfter, static_cast<int>(after)};
    int code = key_of_name(name);
    if (code < 0) throw KeyScriptError("{" + name + "}", start);
    return {ScriptToken::kKey, code};
  }
}

}  // namespace zelt::term
