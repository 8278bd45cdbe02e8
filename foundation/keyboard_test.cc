// The terminal key reader on bytes fed by the test: what is left for the
// next key (or the next program), sequences cut off or broken, characters.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/keyboard.h"
#include "foundation/screen.h"

namespace zelt::term {
namespace {

// A terminal whose bytes are all there; past them, every wait times out.
struct Fed {
  std::string bytes;
  std::size_t at = 0;
  TerminalKeys keys{[this](int, bool) { return next_byte(); }, true, 10};

  explicit Fed(std::string b) : bytes(std::move(b)) {}
  int next_byte() {
    return at < bytes.size() ? static_cast<unsigned char>(bytes[at++]) : TerminalKeys::kNoByte;
  }
  std::vector<int> all() {
    std::vector<int> out;
    for (int k; (k = keys.next(0)) != TerminalKeys::kNoByte;) out.push_back(k);
    return out;
  }
};

TEST(TerminalKeys, EscapeBeforeOtherKeysLeavesThemUnread) {
  Fed f("\0333\r");
  EXPECT_EQ(f.keys.next(-1), 27);
  EXPECT_EQ(f.keys.unread(), "3");  // read to tell Escape from a sequence
  EXPECT_EQ(f.all(), (std::vector<int>{'3', 13}));
  Fed twice("\033\033[B");
  EXPECT_EQ(twice.all(), (std::vector<int>{27, kExtended + kDown}));
}

TEST(TerminalKeys, SequencesCutOffOrBrokenAreNeverTypedCharacters) {
  struct Case {
    std::string bytes;
    std::vector<int> keys;
  };
  for (const Case& c : {
           Case{"\033[4", {kExtended}},               // the rest never came
           Case{"\033[1;5\tx", {kExtended, 9, 'x'}},  // a control code ends it
           Case{"\033[4~x", {kExtended + kEnd, 'x'}},
           Case{"\033[[Ex", {kExtended + kF5, 'x'}},
           Case{"\033[Odx", {kExtended + kCtrlLeft, 'x'}},
           Case{"\033[O12\r", {kExtended, '1', '2', 13}},  // a focus report, then keys
           Case{"\033[?1;2cx", {kExtended, 'x'}},          // names no key
       }) {
    Fed f(c.bytes);
    EXPECT_EQ(f.all(), c.keys) << c.bytes.substr(1);
  }
}

TEST(TerminalKeys, CharactersAndTheTerminalsOwnSequences) {
  // UTF-8 characters as PC codes (130 is e acute), one the PC lacks as 0;
  // DEL and BS are Backspace, LF and CR Enter; a stray continuation byte
  // is refused.
  Fed f("\xc3\xa9\xe2\x82\xac\x7f\x08\n\r\xa9z");
  EXPECT_EQ(f.all(), (std::vector<int>{130, 0, 8, 8, 13, 13, 0, 'z'}));
  // A two-byte sequence of a terminal's description (VT52 arrows); the
  // table keeps its own meaning for ESC [ A.
  Fed vt52("\033A\033[A\033Bq");
  vt52.keys.add_sequence("\033A", kExtended + kUp);
  vt52.keys.add_sequence("\033[A", kExtended + kDown);
  EXPECT_EQ(vt52.all(), (std::vector<int>{kExtended + kUp, kExtended + kUp, 27, 'B', 'q'}));
  // Handed-on bytes come first.
  Fed ahead("x");
  ahead.keys.append_unread("\033[B");
  EXPECT_EQ(ahead.all(), (std::vector<int>{kExtended + kDown, 'x'}));
}

}  // namespace
}  // namespace zelt::term
