// The probe program on a real pseudo-terminal, read back through libvterm:
// the terminal keys come back as PC key codes, the frame characters as box
// drawing, the PC colours as the terminal's colours.
#include <string>

#include <gtest/gtest.h>
#include <vterm.h>

#include "tests/probe/pty_terminal.h"

namespace {

using zelt::test::indexed;
using zelt::test::Launch;
using zelt::test::Terminal;

TEST(Pty, FramesColoursAndKeys) {
  Terminal t;
  t.start();
  ASSERT_TRUE(t.wait_for(4, "KEYS:")) << t.row(4);
  EXPECT_EQ(t.row(0).substr(0, 6), "╔═");
  EXPECT_NE(t.row(0).find("═ < PROBE > ═"), std::string::npos) << t.row(0);
  EXPECT_EQ(t.row(1).substr(0, 3), "║");
  EXPECT_EQ(t.row(1).substr(3 + 76, 3), "║");
  EXPECT_EQ(t.row(2).substr(0, 3), "╚");
  // Normal grey on blue: curses colours 7 and 4.
  VTermScreenCell keys = t.cell(4, 0);
  EXPECT_EQ(indexed(keys.fg), 7);
  EXPECT_EQ(indexed(keys.bg), 4);
  // Bright red (PC 12) is curses bright red 9; yellow blinking is 11 + blink.
  EXPECT_EQ(indexed(t.cell(3, 10).fg), 9);
  VTermScreenCell blink = t.cell(3, 0);
  EXPECT_EQ(indexed(blink.fg), 11);
  EXPECT_TRUE(blink.attrs.blink);

  // F4, Up (application mode), Ctrl+Left, Del, PgDn, Backspace, Tab, Ctrl+V,
  // Enter, and a lone Escape.
  t.send("\033OS");
  ASSERT_TRUE(t.wait_for(5, "LAST=318"));
  t.send("\033OA\033[1;5D\033[3~\033[6~\177\t\026\r");
  ASSERT_TRUE(t.wait_for(6, "318 328 371 339 337 8 9 22 13")) << t.row(6);
  t.send("\033");
  ASSERT_TRUE(t.wait_for(5, "LAST=27 ")) << t.row(5);

  // Insert and overtype cursor shapes.
  t.send("i");
  t.settle(150);
  EXPECT_EQ(t.shape(), VTERM_PROP_CURSORSHAPE_BLOCK);
  t.send("o");
  t.settle(150);
  EXPECT_EQ(t.shape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);

  // The hand-over to the next program leaves the terminal usable for it.
  // While the next program starts (the probe takes 400 ms), the terminal
  // still shows the last screen: it is neither cleared nor blanked.
  // A key typed meanwhile is not echoed; the next program reads it.
  t.send("e");
  t.settle(200);
  t.send("z");
  t.settle(50);
  EXPECT_NE(t.row(0).find("< PROBE >"), std::string::npos) << t.row(0);
  EXPECT_NE(t.row(4).find("KEYS:"), std::string::npos) << t.row(4);
  EXPECT_FALSE(t.shows("z")) << "echoed";
  ASSERT_TRUE(t.wait_for(0, "< PROBE 2 >")) << t.row(0);
  ASSERT_TRUE(t.wait_for(5, "LAST=122")) << t.row(5);
  EXPECT_EQ(t.row(6).find("27"), std::string::npos) << "left over: " << t.row(6);
  t.send("\033OQ");
  ASSERT_TRUE(t.wait_for(5, "LAST=316")) << t.row(5);

  t.send("q");
  EXPECT_EQ(t.wait_exit(), 0);
}

TEST(Pty, ScreenComesBackWholeAfterTheWindowShrankAndGrew) {
  Terminal t;
  t.start();
  t.send("x");
  ASSERT_TRUE(t.wait_for(5, "LAST=120")) << t.row(5);
  t.resize(20, 60);
  t.settle(100);
  t.resize(25, 80);
  // The whole screen is drawn again, without waiting for a key.
  EXPECT_TRUE(t.wait_for(0, "╗")) << t.row(0);
  EXPECT_TRUE(t.wait_for(5, "LAST=120")) << t.row(5);
  EXPECT_EQ(t.row(1).substr(3 + 76, 3), "║");
  EXPECT_EQ(indexed(t.cell(24, 79).bg), 4) << "the last cell in the background colour";
  t.send("q");
  EXPECT_EQ(t.wait_exit(), 0);
}

// A window too small for the screen, at the start or after a hand-over,
// shows one line asking for a larger one; the program waits, keeping what
// is typed meanwhile, and draws its screen as soon as the window is large
// enough.
TEST(Pty, SmallWindowWaitsUntilItIsLargeEnough) {
  Terminal t;
  t.start(24, 80);
  ASSERT_TRUE(t.wait_for(0, "ENLARGE THE WINDOW TO AT LEAST 80 COLUMNS AND 25 ROWS (NOW 80 x 24)"))
      << t.dump();
  t.send("x");
  t.settle(100);
  EXPECT_FALSE(t.shows("KEYS:")) << t.dump();
  t.resize(25, 80);
  ASSERT_TRUE(t.wait_for(4, "KEYS:")) << t.dump();
  EXPECT_NE(t.row(0).find("< PROBE >"), std::string::npos) << t.row(0);
  EXPECT_TRUE(t.wait_for(5, "LAST=120")) << t.dump();

  // Smaller while the program runs: the line again, then the whole screen.
  t.resize(20, 70);
  ASSERT_TRUE(t.wait_for(0, "ENLARGE THE WINDOW TO AT LEAST 80 COLUMNS AND 25 ROWS (NOW 70 x 20)"))
      << t.dump();
  t.send("y");
  t.settle(100);
  t.resize(30, 100);
  ASSERT_TRUE(t.wait_for(5, "LAST=121")) << t.dump();
  EXPECT_NE(t.row(0).find("< PROBE >"), std::string::npos) << t.row(0);
  // Row 6 may arrive a moment after row 5 on a busy machine.
  EXPECT_TRUE(t.wait_for(6, "120 121 ")) << t.row(6);

  // Smaller while the next program starts after a hand-over.
  t.resize(25, 80);
  t.send("e");
  t.settle(150);
  t.resize(22, 78);
  ASSERT_TRUE(t.wait_for(0, "(NOW 78 x 22)", 3000)) << t.dump();
  t.resize(25, 80);
  ASSERT_TRUE(t.wait_for(0, "< PROBE 2 >")) << t.dump();
  t.send("q");
  EXPECT_EQ(t.wait_exit(), 0);
}

TEST(Pty, TerminalTypesThatCannotShowTheScreenAreRefusedByName) {
  struct Case {
    const char* term;
    const char* message;
  };
  for (const Case& c : {Case{"no-such-terminal", "terminal type \"no-such-terminal\" (TERM) is not known"},
                        Case{"dumb", "terminal type \"dumb\" (TERM) cannot place the cursor"}}) {
    Terminal t;
    t.start(25, 80, c.term);
    EXPECT_EQ(t.wait_exit(), 1) << c.term;
    t.settle(50);
    EXPECT_TRUE(t.shows(c.message)) << t.dump();
  }
}

// Box drawing goes out as UTF-8 only in a UTF-8 locale (the test above);
// otherwise in the terminal's line-drawing set, or as + - | on a terminal
// without one.  Nothing but ASCII is sent.
TEST(Pty, FramesFollowTheLocaleAndTheTerminal) {
  struct Case {
    const char* term;
    std::string top_left, horizontal, vertical;
  };
  for (const Case& c : {Case{"xterm-256color", "┌", "─", "│"}, Case{"xterm-r5", "+", "-", "|"}}) {
    Terminal t;
    Launch l;
    l.term = c.term;
    l.lang = "C";
    t.start(l);
    ASSERT_TRUE(t.wait_for(4, "KEYS:")) << c.term << "\n" << t.dump();
    EXPECT_EQ(t.row(0).substr(0, c.top_left.size() + c.horizontal.size()), c.top_left + c.horizontal)
        << c.term << ": " << t.row(0);
    EXPECT_NE(t.row(0).find(" < PROBE > "), std::string::npos) << t.row(0);
    EXPECT_EQ(t.row(1).substr(0, c.vertical.size()), c.vertical) << c.term << ": " << t.row(1);
    for (unsigned char b : t.raw()) {
      ASSERT_LT(b, 0x80) << c.term << ": a byte outside ASCII was sent";
    }
    t.send("q");
    EXPECT_EQ(t.wait_exit(), 0);
  }
}


TEST(Pty, EightColourTerminalShowsBrightAsBold) {
  Terminal t;
  t.start(25, 80, "xterm");
  ASSERT_TRUE(t.wait_for(4, "KEYS:")) << t.row(4);
  VTermScreenCell red = t.cell(3, 10);
  EXPECT_EQ(indexed(red.fg), 1);
  EXPECT_TRUE(red.attrs.bold);
  EXPECT_EQ(indexed(t.cell(4, 0).bg), 4);
  EXPECT_FALSE(t.cell(4, 0).attrs.bold);
  // Dark grey and black on black: both on a black background, the grey
  // text visible.
  t.send("g");
  ASSERT_TRUE(t.wait_for(8, "GREY")) << t.row(8);
  EXPECT_EQ(indexed(t.cell(8, 0).bg), 0);
  EXPECT_EQ(indexed(t.cell(8, 0).fg), 7);
  EXPECT_EQ(indexed(t.cell(8, 5).bg), 0);
  // The attributes set last before GREY: not concealed (SGR 8).
  const std::string& out = t.raw();
  const std::size_t grey = out.rfind("GREY");
  const std::string sgr = out.substr(out.rfind("\033[0", grey), grey - out.rfind("\033[0", grey));
  EXPECT_EQ(sgr.find(";8m"), std::string::npos) << sgr;
  EXPECT_EQ(sgr.find("[8m"), std::string::npos) << sgr;
  t.send("q");
  EXPECT_EQ(t.wait_exit(), 0);
}

}  // namespace
