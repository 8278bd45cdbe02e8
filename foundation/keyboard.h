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

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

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

}  // namespace zelt::term
