// The key-script reader and the keys of a real terminal.
#include "foundation/keyboard.h"

#include <cctype>
#include <cwchar>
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

// ---------------------------------------------------------------- terminal keys

namespace {

constexpr int kF1 = 59;
constexpr int kHome = 71;

constexpr int ext(int second) { return kExtended + second; }

// The escape sequences common terminals send for the keys the programs
// know.  xterm and its kin (xterm-256color, VTE, Konsole, iTerm, PuTTY),
// screen and tmux send the arrows as ESC [ A..D, or ESC O A..D in
// application mode; Home/End as ESC [ H/F, ESC O H/F, ESC [ 1~/4~ (the
// Linux console, screen, tmux, PuTTY) or ESC [ 7~/8~ (rxvt); F1 to F4 as
// ESC O P..S, F1 to F5 as ESC [ 11~..15~ (rxvt, PuTTY) and the Linux
// console's ESC [ [ A..E; Ins/Del/PgUp/PgDn as ESC [ 2~/3~/5~/6~; the
// Ctrl+arrows as ESC [ 1;5 C/D (xterm), ESC [ 5 C/D, ESC O 5 C/D (older
// xterm) and ESC O c/d (rxvt).  A terminal left in keypad application mode
// sends its keypad as ESC O j..y and Enter as ESC O M: they are the keys
// printed on them.
struct Sequence {
  std::string_view bytes;
  int key;
};

constexpr Sequence kSequences[] = {
    {"\033[A", ext(kUp)},      {"\033[B", ext(kDown)},    {"\033[C", ext(kRight)},
    {"\033[D", ext(kLeft)},    {"\033OA", ext(kUp)},      {"\033OB", ext(kDown)},
    {"\033OC", ext(kRight)},   {"\033OD", ext(kLeft)},
    {"\033[1~", ext(kHome)},   {"\033[H", ext(kHome)},    {"\033[7~", ext(kHome)},
    {"\033OH", ext(kHome)},    {"\033[4~", ext(kEnd)},    {"\033[F", ext(kEnd)},
    {"\033[8~", ext(kEnd)},    {"\033OF", ext(kEnd)},
    {"\033[2~", ext(kIns)},    {"\033[3~", ext(kDel)},    {"\033[5~", ext(kPgUp)},
    {"\033[6~", ext(kPgDn)},
    {"\033OP", ext(kF1)},      {"\033OQ", ext(kF2)},      {"\033OR", ext(kF3)},
    {"\033OS", ext(kF4)},      {"\033[11~", ext(kF1)},    {"\033[12~", ext(kF2)},
    {"\033[13~", ext(kF3)},    {"\033[14~", ext(kF4)},    {"\033[15~", ext(kF5)},
    {"\033[[A", ext(kF1)},     {"\033[[B", ext(kF2)},     {"\033[[C", ext(kF3)},
    {"\033[[D", ext(kF4)},     {"\033[[E", ext(kF5)},
    {"\033[1;5D", ext(kCtrlLeft)},  {"\033[5D", ext(kCtrlLeft)},
    {"\033O5D", ext(kCtrlLeft)},    {"\033Od", ext(kCtrlLeft)},
    {"\033[Od", ext(kCtrlLeft)},    {"\033[1;5C", ext(kCtrlRight)},
    {"\033[5C", ext(kCtrlRight)},   {"\033O5C", ext(kCtrlRight)},
    {"\033Oc", ext(kCtrlRight)},    {"\033[Oc", ext(kCtrlRight)},
    {"\033OM", 13},  {"\033Oj", '*'}, {"\033Ok", '+'}, {"\033Ol", ','}, {"\033Om", '-'},
    {"\033On", '.'}, {"\033Oo", '/'}, {"\033OX", '='}, {"\033Op", '0'}, {"\033Oq", '1'},
    {"\033Or", '2'}, {"\033Os", '3'}, {"\033Ot", '4'}, {"\033Ou", '5'}, {"\033Ov", '6'},
    {"\033Ow", '7'}, {"\033Ox", '8'}, {"\033Oy", '9'},
};

// Once a sequence has begun, its bytes come together; a gap this long
// means the rest is not coming.
constexpr int kSequenceGapMs = 250;
// No key's sequence is longer; a longer one is read to its end and refused.
constexpr std::size_t kLongestSequence = 16;
constexpr int kMostSequenceBytes = 256;

bool final_byte(int b) { return b >= 0x40 && b <= 0x7E; }
bool parameter_byte(int b) { return b >= 0x20 && b <= 0x3F; }

}  // namespace

int key_of_sequence(std::string_view seq) {
  for (const Sequence& s : kSequences) {
    if (s.bytes == seq) return s.key;
  }
  return -1;
}

int key_of_character(char32_t ch) {
  switch (ch) {
    case 127:
    case 8:
      return 8;
    case 10:
    case 13:
      return 13;
    default:
      break;
  }
  if (ch < 128) return static_cast<int>(ch);
  for (int code = 128; code < 256; ++code) {
    if (pc_to_unicode(static_cast<unsigned char>(code)) == ch) return code;
  }
  return 0;
}

TerminalKeys::TerminalKeys(ByteSource source, bool utf8, int escape_delay_ms)
    : source_(std::move(source)), utf8_(utf8), escape_delay_ms_(escape_delay_ms) {}

void TerminalKeys::add_sequence(std::string_view seq, int key) {
  if (seq.size() < 2 || seq[0] != '\033' || key_of(std::string(seq)) >= 0) return;
  own_.emplace_back(std::string(seq), key);
}

std::string TerminalKeys::unread() const { return std::string(unread_.begin(), unread_.end()); }

void TerminalKeys::append_unread(std::string_view bytes) {
  unread_.insert(unread_.end(), bytes.begin(), bytes.end());
}

int TerminalKeys::key_of(const std::string& seq) const {
  int key = key_of_sequence(seq);
  if (key >= 0) return key;
  for (const auto& [bytes, code] : own_) {
    if (bytes == seq) return code;
  }
  return -1;
}

int TerminalKeys::byte(int timeout_ms, bool first) {
  if (!unread_.empty()) {
    int b = unread_.front();
    unread_.pop_front();
    return b;
  }
  return source_(timeout_ms, first);
}

void TerminalKeys::put_back(int b) {
  if (b >= 0) unread_.push_front(static_cast<unsigned char>(b));
}

int TerminalKeys::next(int timeout_ms) {
  int b = byte(timeout_ms, true);
  if (b < 0) return b;
  if (b == 27) return escape_sequence();
  return character(b);
}

// After ESC: a control sequence (ESC [ parameters final), a keypad or
// function key (ESC O parameters final), a two-byte sequence the terminal's
// description names, or the Escape key itself.
int TerminalKeys::escape_sequence() {
  const int second = byte(escape_delay_ms_, false);
  if (second < 0) return 27;
  std::string seq = "\033";
  seq += static_cast<char>(second);
  if (second != '[' && second != 'O') {
    int key = key_of(seq);
    if (key >= 0) return key;
    put_back(second);
    return 27;
  }
  int count = 0;
  for (;;) {
    const int b = byte(kSequenceGapMs, false);
    if (b < 0) return kExtended;  // cut off: never taken as typed characters
    ++count;
    if (seq.size() < kLongestSequence) seq += static_cast<char>(b);
    // The Linux console's function keys: ESC [ [ and one letter.
    if (second == '[' && count == 1 && b == '[') continue;
    if (final_byte(b)) {
      // ESC [ O c / ESC [ O d: a Ctrl+arrow form of some terminals; ESC [ O
      // alone is a report of the window losing the focus.
      if (seq == "\033[O") {
        const int c = byte(kSequenceGapMs, false);
        if (c != 'c' && c != 'd') {
          put_back(c);
          return kExtended;
        }
        seq += static_cast<char>(c);
      }
      break;
    }
    if (!parameter_byte(b)) {
      // A control code cannot be part of a sequence: it is the next key.
      put_back(b);
      return kExtended;
    }
    if (count >= kMostSequenceBytes) return kExtended;
  }
  int key = seq.size() < kLongestSequence ? key_of(seq) : -1;
  return key >= 0 ? key : kExtended;
}

int TerminalKeys::character(int b) {
  if (b < 0x80) return key_of_character(static_cast<char32_t>(b));
  if (!utf8_) {
    std::wint_t w = std::btowc(b);
    return w == WEOF ? 0 : key_of_character(static_cast<char32_t>(w));
  }
  int more = 0;
  char32_t cp = 0;
  if (b >= 0xC2 && b <= 0xDF) {
    more = 1;
    cp = static_cast<char32_t>(b & 0x1F);
  } else if (b >= 0xE0 && b <= 0xEF) {
    more = 2;
    cp = static_cast<char32_t>(b & 0x0F);
  } else if (b >= 0xF0 && b <= 0xF4) {
    more = 3;
    cp = static_cast<char32_t>(b & 0x07);
  } else {
    return 0;  // not the first byte of a character
  }
  for (int i = 0; i < more; ++i) {
    const int c = byte(kSequenceGapMs, false);
    if (c < 0x80 || c > 0xBF) {
      put_back(c);
      return 0;
    }
    cp = (cp << 6) | static_cast<char32_t>(c & 0x3F);
  }
  return key_of_character(cp);
}

}  // namespace zelt::term
