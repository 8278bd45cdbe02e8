// Screen primitives and the key script on the virtual backend.
#include "foundation/screen.h"

#include <gtest/gtest.h>

#include "foundation/backend_virtual.h"
#include "foundation/keyboard.h"

namespace zelt::term {
namespace {

// Draws on a screen with a virtual backend and reads the cells back to check box layout, wrapping,
// scrolling, colours and the snapshot text. The fixture installs a screen and clears it in known
// colours before each of its tests, and this helper builds the expected frame rows. The later
// tests feed key scripts straight to the reader through tokens(), and the last one runs a script
// through a whole screen.
std::string repeat(unsigned char ch, int n) { return std::string(static_cast<std::size_t>(n), static_cast<char>(ch)); }

class ScreenTest : public ::testing::Test {
 protected:
  // Members are initialised in the order declared, so the screen is installed before sc is bound
  // to it.
  VirtualBackend* vb = install_virtual_screen();
  Screen& sc = screen();
  void SetUp() override {
    // The colours come before the clear because clear() fills the cells with the background set at
    // that time.
    sc.set_colours(14, 3, 1);
    sc.clear();
  }
};

// The cases cover even, empty and odd title lengths. With 7 characters, 71 / 2 = 35 gives 33 bars
// on the left and 74 - 7 - 33 = 34 on the right, so the spare cell falls on the right.
TEST_F(ScreenTest, BoxTitleArithmetic) {
  struct {
    std::string title;
    int l, r;
  } const cases[] = {
      {"< EDIT TIMEKEEPER LEVEL DESCRIPTIONS >", 18, 18},
      {"", 37, 37},
      {"< CHANGE PRINTER SELECTION >", 23, 23},  // 28 long
      {"< ODD >", 33, 34},                      // 7 long: INT(35.5) - 2
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    sc.clear();
    sc.draw_box(c.title, 0);
    std::string gap = c.title.empty() ? repeat(205, 1) : " ";
    std::string top = repeat(201, 1) + repeat(205, c.l) + gap + c.title + gap + repeat(205, c.r) +
                      repeat(187, 1);
    // Checks the expected row itself first, so a wrong l or r in the table shows up as such.
    ASSERT_EQ(top.size(), 78u);
    EXPECT_EQ(sc.text_at(100, 78), top);
    EXPECT_EQ(sc.text_at(200, 78), repeat(200, 1) + repeat(205, 76) + repeat(188, 1));
    if (!c.title.empty()) {
      // The corner is column 0, the bars are columns 1 to l and the gap is l + 1, so the title
      // starts at l + 2: column 20 when l is 18.
      EXPECT_EQ(sc.cell(1, 2 + c.l).fg, 14) << "title in highlight";
      EXPECT_EQ(sc.cell(1, 1 + c.l).fg, 3) << "frame in normal";
    }
  }
}

// Position 501 with four lines covers rows 5 to 8. The right side of row 6 is at 501 + 100 + 77 =
// 678, column 78.
TEST_F(ScreenTest, BoxWithMiddleRowsAtPosition) {
  sc.draw_box("< T >", 501, 4);
  EXPECT_EQ(sc.cell(6, 1).ch, 186);
  EXPECT_EQ(sc.cell(6, 78).ch, 186);
  EXPECT_EQ(sc.cell(7, 78).ch, 186);
  EXPECT_EQ(sc.cell(6, 2).ch, ' ');
  EXPECT_EQ(sc.cell(8, 1).ch, 200);
  EXPECT_EQ(sc.cell(8, 78).ch, 188);
  EXPECT_EQ(sc.cell(9, 1).ch, ' ');
}

TEST_F(ScreenTest, WriteWrapsAndScrollsOnlyWhenMore) {
  sc.write_at(2470, "0123456789");  // fills row 24 to its end, no scroll yet
  EXPECT_EQ(sc.text_at(2470, 10), "0123456789");
  EXPECT_EQ(sc.row_text(25), std::string(80, ' '));
  // The new position drops the wrap pending from row 24. A and B fill columns 78 and 79, C scrolls
  // everything up one row and starts row 25, and D leaves the cursor in column 2.
  sc.write_at(2578, "ABCD");  // past the last cell of the screen: scrolls up
  EXPECT_EQ(sc.text_at(2370, 10), "0123456789");
  EXPECT_EQ(sc.text_at(2478, 2), "AB");
  EXPECT_EQ(sc.text_at(2500, 3), "CD ");
  EXPECT_EQ(sc.row(), 25);
  EXPECT_EQ(sc.col(), 2);
  EXPECT_EQ(sc.cell(25, 5).bg, 1) << "the new line in the background colour";
}

// The 80 characters leave a wrap pending in row 3; end_line() must use it up and stop at row 4,
// not 5. In row 25 it scrolls instead, which moves LAST to row 24.
TEST_F(ScreenTest, EndLineAfterFullLineAdvancesOnce) {
  sc.position(300);
  sc.write(std::string(80, 'x'));
  sc.end_line();
  EXPECT_EQ(sc.row(), 4);
  EXPECT_EQ(sc.col(), 0);
  sc.position(2500);
  sc.write("LAST");
  sc.end_line();
  EXPECT_EQ(sc.text_at(2400, 4), "LAST");
  EXPECT_EQ(sc.row(), 25);
}

TEST_F(ScreenTest, ColoursClearAndBell) {
  sc.highlight_blink();
  sc.write_at(1000, "B");
  sc.normal_blink();
  sc.write("b");
  sc.write("\a");
  // Blinking adds 16: 14 becomes 30 and 3 becomes 19.
  EXPECT_EQ(sc.cell(10, 0).fg, 30);
  EXPECT_EQ(sc.cell(10, 1).fg, 19);
  EXPECT_EQ(sc.text_at(1000, 3), "Bb ") << "the bell is not a character";
  EXPECT_EQ(vb->bells(), 1);
  sc.set_colours(15, 7, 4);
  sc.normal();
  sc.clear();
  EXPECT_EQ(sc.cell(25, 79).bg, 4);
  EXPECT_EQ(sc.row(), 1);
  EXPECT_EQ(sc.col(), 0);
}

TEST_F(ScreenTest, SnapshotFormat) {
  sc.draw_box("", 0);
  sc.set_foreground(27);
  sc.write_at(1005, "\x82");  // e acute in code page 437
  sc.bell();
  sc.position(1210);
  sc.refresh();
  std::string snap = vb->snapshot();
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < snap.size();) {
    std::size_t nl = snap.find('\n', at);
    lines.push_back(snap.substr(at, nl - at));
    at = nl + 1;
  }
  // One header, 25 text rows, then a marker and 25 rows each for foreground and background: 1 + 25
  // + 26 + 26 = 78.
  ASSERT_EQ(lines.size(), 78u);
  EXPECT_EQ(lines[0], "=== test bells=1 cursor=12,10");
  // Each frame character takes three bytes in UTF-8, so six bytes hold two of them.
  EXPECT_EQ(lines[1].substr(0, 6), "╔═");
  // The five cells before it are blanks of one byte each, so byte offset 5 is also column 5; the
  // accented letter takes two bytes.
  EXPECT_EQ(lines[10].substr(5, 2), "é");
  EXPECT_EQ(lines[26], "--- fg");
  // Each colour is one digit, and A stands for 10, so 27 is the letter 17 places after A.
  EXPECT_EQ(lines[27 + 9][5], 'R');  // 27 in base 32
  EXPECT_EQ(lines[52], "--- bg");
  EXPECT_EQ(lines[53], std::string(80, '1'));
}

TEST(PcCharacters, FramesAndCodePage) {
  EXPECT_EQ(pc_to_unicode(201), U'╔');
  EXPECT_EQ(pc_to_unicode(187), U'╗');
  EXPECT_EQ(pc_to_unicode(200), U'╚');
  EXPECT_EQ(pc_to_unicode(188), U'╝');
  EXPECT_EQ(pc_to_unicode(205), U'═');
  EXPECT_EQ(pc_to_unicode(186), U'║');
  EXPECT_EQ(pc_to_unicode(156), U'£');
  EXPECT_EQ(pc_to_unicode(219), U'█');
  EXPECT_EQ(pc_to_unicode('A'), U'A');
}

// The cast to unsigned char keeps bytes from 128 up apart from the -1 that marks the end of the
// script. The end token is not added to the result.
std::vector<ScriptToken> tokens(const std::string& script) {
  std::size_t pos = 0;
  KeyScriptReader r([&] { return pos < script.size() ? static_cast<unsigned char>(script[pos++]) : -1; });
  std::vector<ScriptToken> out;
  for (ScriptToken t = r.next(); t.kind != ScriptToken::kEnd; t = r.next()) out.push_back(t);
  return out;
}

TEST(KeyScript, NamesAndCodes) {
  // The bare line feed and carriage return in the script yield no key; Enter has to be written as
  // a token. A literal opening brace also needs its own token.
  auto t = tokens("a\n{ENTER}{ESC}{TAB}{BS}{F2}{F5}{UP}{PGDN}{CTRL-LEFT}{CTRL-RIGHT}{CODE 200}{LBRACE}\r");
  std::vector<int> codes;
  for (const auto& k : t) codes.push_back(k.value);
  EXPECT_EQ(codes, (std::vector<int>{'a', 13, 27, 9, 8, 256 + 60, 256 + 63, 256 + 72, 256 + 81,
                                     256 + 115, 256 + 116, 200, '{'}));
  auto s = tokens("{SNAP}{AFTER 12}x");
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].kind, ScriptToken::kSnap);
  EXPECT_EQ(s[1].kind, ScriptToken::kAfter);
  EXPECT_EQ(s[1].value, 12);
}

// The offset counts from the start of the script to the opening brace, so two keys before the
// token give 2. Names are case-sensitive, a zero wait and a missing code number are refused, and
// an unclosed token is reported up to the end of the script.
TEST(KeyScript, UnknownTokenNamesItAndItsOffset) {
  for (const auto& [script, token, offset] :
       {std::tuple<std::string, std::string, long>{"ab{F1}", "{F1}", 2},
        {"{enter}", "{enter}", 0},
        {"x{CODE}", "{CODE}", 1},
        {"{AFTER 0}", "{AFTER 0}", 0},
        {"xy{ENTER", "{ENTER", 2}}) {
    try {
      tokens(script);
      // Reached only when the script was accepted, which is the failure here.
      ADD_FAILURE() << script;
    } catch (const KeyScriptError& e) {
      EXPECT_EQ(e.token(), token);
      EXPECT_EQ(e.offset(), offset);
    }
  }
}

TEST(VirtualKeys, ExhaustedInputAndSnapshotsOnRead) {
  VirtualBackend* vb = install_virtual_screen("{SNAP}x");
  screen().write_at(500, "HELLO");
  // No refresh is needed before this: read_key() shows the grid first, so the snapshot taken on
  // the way to the x already holds HELLO.
  EXPECT_EQ(screen().read_key(), 'x');
  ASSERT_EQ(vb->snapshots().size(), 1u);
  EXPECT_NE(vb->snapshots()[0].find("HELLO"), std::string::npos);
  // At the end of the script a poll just reports no key, while a read, which could never be
  // satisfied, throws.
  EXPECT_EQ(screen().poll_key(), -1);
  EXPECT_THROW(screen().read_key(), InputExhausted);
}

}  // namespace
}  // namespace zelt::term
