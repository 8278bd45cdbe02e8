// The key script of the headless programs and of the screen tests.
//
// Every byte is that key; newlines (LF and CR) are ignored; braces name keys:
// {ENTER} 13, {ESC} 27, {TAB} 9, {BS} 8, {F2}..{F5}, {UP}, {DOWN}, {LEFT},
// {RIGHT}, {PGUP}, {PGDN}, {INS}, {DEL}, {END}, {CTRL-LEFT}, {CTRL-RIGHT}
// (extended keys: kExtended + second code), {CODE n} (key code n),
// {LBRACE} (a "{"), {SNAP} (a snapshot of the screen) and {AFTER n} (the key
// that follows becomes visible to the n-th look for a waiting key).
//
// The reader takes one byte at a time from its source and never reads past
// the token it returns, so what a program does not take stays in the input
// for the next program.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelt::term {

struct ScriptToken {
  enum Kind { kKey, kSnap, kAfter, kEnd };
  Kind kind = kEnd;
  int value = 0;  // kKey: the key code; kAfter: n
};

// A brace token that names no key.  offset: the byte offset of its "{" in
// the input (from 0).
class KeyScriptError : public std::runtime_error {
 public:
  KeyScriptError(std::string token, long offset);
  const std::string& token() const { return token_; }
  long offset() const { return offset_; }

 private:
  std::string token_;
  long offset_;
};

class KeyScriptReader {
 public:
  // next_byte returns 0-255, or -1 at the end of the input.  start_offset is
  // the input's byte offset of the first byte the source will deliver.
  explicit KeyScriptReader(std::function<int()> next_byte, long start_offset = 0);
  // The next token; kEnd once the input has run out.  Throws KeyScriptError.
  ScriptToken next();
  long offset() const { return offset_; }

 private:
  std::function<int()> next_byte_;
  long offset_;
  int byte();
};

// The key of a brace name ("ENTER", "F3", "CODE 7"); -1 when it names none.
int key_of_name(std::string_view name);

// ---- Keys of a real terminal --------------------------------------------
//
// A terminal sends each key as bytes: a character (UTF-8, or one byte of
// the locale's character set), a control code, or an escape sequence.  The
// sequences of the keys the programs know are taken in every form common
// terminals and multiplexers send, whatever TERM says (the table in
// keyboard.cc), and in the forms the terminal's description names.  An
// escape sequence is always read whole: one that names no key is the
// extended key kExtended + 0, which the programs refuse with the bell.  An
// Escape followed within the escape delay by a byte that cannot continue a
// sequence is the Escape key, and the byte is the next key.

// The PC key of a whole escape sequence (ESC included) in the table of
// common forms; -1 when the table does not name it.
int key_of_sequence(std::string_view seq);

// The PC key code of a typed character (a Unicode code point): control
// codes as typed (DEL and BS as 8, LF and CR as 13), the characters of the
// PC character set as their codes, anything else 0 (refused).
int key_of_character(char32_t ch);

class TerminalKeys {
 public:
  // The terminal's next byte (0-255) within timeout_ms (-1: no limit), or
  // kNoByte after the time-out.  `first`: the byte would start a key, so
  // the source may answer kInterrupted (something else needs the program,
  // such as a change of the window size) or kClosed (the terminal has gone).
  using ByteSource = std::function<int(int timeout_ms, bool first)>;
  static constexpr int kNoByte = -1;
  static constexpr int kInterrupted = -2;
  static constexpr int kClosed = -3;

  // utf8: characters arrive as UTF-8, otherwise as single bytes of the
  // locale's character set.  escape_delay_ms: how long a lone Escape waits
  // for the rest of a sequence.
  TerminalKeys(ByteSource source, bool utf8, int escape_delay_ms);

  // A sequence the terminal's description names for a PC key; the table of
  // common forms keeps its own meaning for the sequences it holds.
  void add_sequence(std::string_view seq, int key);

  // The next key as a PC key code, waiting up to timeout_ms for its first
  // byte; kNoByte, kInterrupted or kClosed as the source answered for it.
  int next(int timeout_ms);

  // Bytes already read from the terminal but not yet taken as keys, and
  // bytes to be taken after them (keys typed ahead, handed on from the
  // program before).
  std::string unread() const;
  void append_unread(std::string_view bytes);

 private:
  ByteSource source_;
  bool utf8_;
  int escape_delay_ms_;
  std::deque<unsigned char> unread_;
  std::vector<std::pair<std::string, int>> own_;  // from the terminal's description

  int byte(int timeout_ms, bool first);
  void put_back(int b);
  int escape_sequence();
  int character(int b);
  int key_of(const std::string& seq) const;
};

}  // namespace zelt::term
