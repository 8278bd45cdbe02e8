// The probe program on a real pseudo-terminal, read back through libvterm:
// the terminal keys come back as PC key codes, the frame characters as box
// drawing, the PC colours as the terminal's colours.
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <vterm.h>

#include "foundation/backend_virtual.h"

namespace {

class Terminal {
 public:
  Terminal() {
    vt_ = vterm_new(25, 80);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = [](VTermProp prop, VTermValue* val, void* user) {
      if (prop == VTERM_PROP_CURSORSHAPE) static_cast<Terminal*>(user)->shape_ = val->number;
      return 1;
    };
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
  }
  ~Terminal() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) ::close(fd_);
    vterm_free(vt_);
  }

  void start(int rows = 25, int cols = 80, const char* term = "xterm-256color") {
    struct winsize ws {};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    pid_ = ::forkpty(&fd_, nullptr, nullptr, &ws);
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      ::setenv("TERM", term, 1);
      ::setenv("LANG", "C.UTF-8", 1);
      ::unsetenv("ZELT_SCREEN");
      ::setenv("ZELT_PROBE_START_DELAY", "400", 1);
      ::execl(ZELT_PROBE, "zelt_probe", static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }

  void send(const std::string& keys) {
    ASSERT_EQ(::write(fd_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Feeds the terminal's output to libvterm until `text` shows at row r
  // (from 0) or two seconds pass.
  bool wait_for(int r, const std::string& text) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < until) {
      if (row(r).find(text) != std::string::npos) return true;
      pump(50);
    }
    return row(r).find(text) != std::string::npos;
  }

  // Feeds the output for `ms` milliseconds.
  void settle(int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) pump(10);
  }

  bool shows(const std::string& text) {
    for (int r = 0; r < 25; ++r) {
      if (row(r).find(text) != std::string::npos) return true;
    }
    return false;
  }

  // Waits for the program to end; its exit status.
  int wait_exit() {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
      pump(20);
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
    }
    return -2;
  }

  // Row r as UTF-8.
  std::string row(int r) {
    std::string out;
    for (int c = 0; c < 80; ++c) {
      VTermScreenCell cell = this->cell(r, c);
      char32_t ch = cell.chars[0] ? cell.chars[0] : U' ';
      out += zelt::term::utf8(ch);
    }
    return out;
  }

  VTermScreenCell cell(int r, int c) {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
    return cell;
  }

  int shape() const { return shape_; }
  const std::string& raw() const { return raw_; }

  // Changes the window size, as the operator dragging the window does.
  void resize(int rows, int cols) {
    struct winsize ws {};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ASSERT_EQ(::ioctl(fd_, TIOCSWINSZ, &ws), 0);
    vterm_set_size(vt_, rows, cols);
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
  int fd_ = -1;
  pid_t pid_ = -1;
  int shape_ = 0;
  std::string raw_;  // everything the program wrote

  void pump(int ms) {
    struct pollfd p {fd_, POLLIN, 0};
    if (::poll(&p, 1, ms) > 0) {
      char buf[4096];
      ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n > 0) {
        vterm_input_write(vt_, buf, static_cast<size_t>(n));
        raw_.append(buf, static_cast<std::size_t>(n));
      }
    }
  }
};

int indexed(const VTermColor& c) { return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -1; }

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

TEST(Pty, SmallTerminalIsRefused) {
  Terminal t;
  t.start(24, 80);
  EXPECT_EQ(t.wait_exit(), 1);
  t.settle(50);
  EXPECT_TRUE(t.shows("has 24 lines of 80 columns; the programs need at least 25")) << t.row(0);
}

TEST(Pty, UnknownTerminalTypeIsRefusedByName) {
  Terminal t;
  t.start(25, 80, "no-such-terminal");
  EXPECT_EQ(t.wait_exit(), 1);
  t.settle(50);
  EXPECT_TRUE(t.shows("terminal type \"no-such-terminal\" (TERM) is not known")) << t.row(0);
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
