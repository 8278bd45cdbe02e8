// Every key sequence of the editor's key set, as common terminals and
// multiplexers send them, typed into a form field holding "REAL ESTATE"
// with the cursor at its column 3, under several TERM values: the field,
// the cursor and the bell as the operator sees them, and the value the
// field gives back on Enter.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/probe/pty_terminal.h"

namespace {

using zelt::test::Launch;
using zelt::test::Terminal;

struct KeyCase {
  const char* name;
  std::string bytes;
  std::string field;  // the field's 20 columns after the key
  int column;         // the cursor's column in the field after the key
  int bells;
  std::string value;  // the value after Enter (or after the key, when it ends the edit)
  bool ends_edit = false;
};

const std::string kField = "REAL ESTATE         ";
const std::string kRea = "REA                 ";

const std::vector<KeyCase>& cases() {
  static const std::vector<KeyCase> k = {
      // Arrows, normal and application mode: Up and Left back one column,
      // Right forward, Down accepts the whole field.
      {"Up CSI", "\033[A", kField, 2, 0, "RE                  "},
      {"Up SS3", "\033OA", kField, 2, 0, "RE                  "},
      {"Left CSI", "\033[D", kField, 2, 0, "RE                  "},
      {"Left SS3", "\033OD", kField, 2, 0, "RE                  "},
      {"Right CSI", "\033[C", kField, 4, 0, "REAL                "},
      {"Right SS3", "\033OC", kField, 4, 0, "REAL                "},
      {"Down CSI", "\033[B", kField, -1, 0, kField, true},
      {"Down SS3", "\033OB", kField, -1, 0, kField, true},
      // Home is no key of the editor; End is the escape key, which ends no
      // edit away from column 0: both refused with the bell.
      {"Home 1~", "\033[1~", kField, 3, 1, kRea},
      {"Home H", "\033[H", kField, 3, 1, kRea},
      {"Home 7~", "\033[7~", kField, 3, 1, kRea},
      {"Home SS3", "\033OH", kField, 3, 1, kRea},
      {"End 4~", "\033[4~", kField, 3, 1, kRea},
      {"End F", "\033[F", kField, 3, 1, kRea},
      {"End 8~", "\033[8~", kField, 3, 1, kRea},
      {"End SS3", "\033OF", kField, 3, 1, kRea},
      // F1 to F5: no paging, F2 or F5 allowed here, so all refused.
      {"F1 SS3", "\033OP", kField, 3, 1, kRea},
      {"F2 SS3", "\033OQ", kField, 3, 1, kRea},
      {"F3 SS3", "\033OR", kField, 3, 1, kRea},
      {"F4 SS3", "\033OS", kField, 3, 1, kRea},
      {"F1 11~", "\033[11~", kField, 3, 1, kRea},
      {"F2 12~", "\033[12~", kField, 3, 1, kRea},
      {"F3 13~", "\033[13~", kField, 3, 1, kRea},
      {"F4 14~", "\033[14~", kField, 3, 1, kRea},
      {"F5 15~", "\033[15~", kField, 3, 1, kRea},
      {"F1 console", "\033[[A", kField, 3, 1, kRea},
      {"F2 console", "\033[[B", kField, 3, 1, kRea},
      {"F3 console", "\033[[C", kField, 3, 1, kRea},
      {"F4 console", "\033[[D", kField, 3, 1, kRea},
      {"F5 console", "\033[[E", kField, 3, 1, kRea},
      // Ins switches insert mode on (Enter then keeps the whole field), Del
      // takes the character under the cursor, PgUp/PgDn page only at
      // column 0.
      {"Ins", "\033[2~", kField, 3, 0, kField},
      {"Del", "\033[3~", "REA ESTATE          ", 3, 0, kRea},
      {"PgUp", "\033[5~", kField, 3, 1, kRea},
      {"PgDn", "\033[6~", kField, 3, 1, kRea},
      // Ctrl+arrows: to column 0 (Enter there keeps the field), to the end.
      {"Ctrl+Left xterm", "\033[1;5D", kField, 0, 0, kField},
      {"Ctrl+Left 5D", "\033[5D", kField, 0, 0, kField},
      {"Ctrl+Left SS3 5D", "\033O5D", kField, 0, 0, kField},
      {"Ctrl+Left rxvt", "\033Od", kField, 0, 0, kField},
      {"Ctrl+Right xterm", "\033[1;5C", kField, 11, 0, kField},
      {"Ctrl+Right 5C", "\033[5C", kField, 11, 0, kField},
      {"Ctrl+Right SS3 5C", "\033O5C", kField, 11, 0, kField},
      {"Ctrl+Right rxvt", "\033Oc", kField, 11, 0, kField},
      // Sequences that name no key are read whole and refused.
      {"Shift+F1", "\033[1;2P", kField, 3, 1, kRea},
      {"F12", "\033[24~", kField, 3, 1, kRea},
      {"Ctrl+Up", "\033[1;5A", kField, 3, 1, kRea},
      {"Shift+Tab", "\033[Z", kField, 3, 1, kRea},
      {"unknown SS3", "\033OZ", kField, 3, 1, kRea},
      {"long CSI", "\033[1;2;3;4;5;6;7;8;9;10;11;12~", kField, 3, 1, kRea},
      // Escape alone: the escape key, refused away from column 0.
      {"Escape", "\033", kField, 3, 1, kRea},
      // Keypad in application mode: the keys printed on it.
      {"keypad 7", "\033Ow", "REA7 ESTATE         ", 4, 0, "REA7                "},
  };
  return k;
}

class KeySequences : public ::testing::TestWithParam<const char*> {};

TEST_P(KeySequences, ReachTheFieldAsTheirKeys) {
  Terminal t;
  Launch l;
  l.term = GetParam();
  t.start(l);
  ASSERT_TRUE(t.wait_for(4, "KEYS:")) << t.dump();
  int edits = 0;
  for (const KeyCase& c : cases()) {
    SCOPED_TRACE(std::string(c.name) + " under " + GetParam());
    const int bells_before = t.bells();
    t.send("f");
    ++edits;
    // The field as the edit starts: its text, the cursor at column 3.
    ASSERT_TRUE(t.wait_until([&] {
      return t.row(9).substr(10, 20) == kField && t.cursor().row == 9 && t.cursor().col == 13;
    })) << t.dump();
    t.send(c.bytes);
    const std::string done = "FIELD=[" + c.value + "] #" + std::to_string(edits);
    if (c.ends_edit) {
      ASSERT_TRUE(t.wait_for(10, done)) << t.dump();
    } else {
      EXPECT_TRUE(t.wait_until([&] {
        return t.row(9).substr(10, 20) == c.field && t.cursor().row == 9 &&
               t.cursor().col == 10 + c.column && t.bells() - bells_before == c.bells;
      })) << "field [" << t.row(9).substr(10, 20) << "] cursor " << t.cursor().row << ","
          << t.cursor().col << " bells " << t.bells() - bells_before;
      t.send("\r");
      ASSERT_TRUE(t.wait_for(10, done)) << t.dump();
    }
    EXPECT_EQ(t.bells() - bells_before, c.bells);
    // Nothing of the sequence was taken as a key after the edit.
    EXPECT_EQ(t.row(5).find("LAST="), std::string::npos) << t.row(5);
  }
  t.send("q");
  EXPECT_EQ(t.wait_exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Terminals, KeySequences,
                         ::testing::Values("xterm-256color", "screen-256color", "tmux-256color",
                                           "linux", "vt100"),
                         [](const auto& info) {
                           std::string n = info.param;
                           for (char& ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });

}  // namespace
