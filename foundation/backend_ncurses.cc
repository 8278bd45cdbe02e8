// The terminal backend over ncursesw.
//
// The grid is drawn at the top left of the terminal; only the cells that
// changed since the last refresh are sent.  Colours: with 16 or more
// terminal colours every PC colour pair is a curses pair; with 8, the bright
// foregrounds are the 8 colours in bold and bright backgrounds fall back to
// their dark forms; without colours, bright foregrounds are bold and dark on
// light is reverse video.  Blinking is A_BLINK.
//
// Frames and lines: Unicode box drawing when the locale's character set is
// UTF-8; otherwise the terminal's own line-drawing set (single lines), or
// "+", "-" and "|" on a terminal that has none.
//
// Keys are read byte by byte from the terminal by our own reader
// (keyboard.h), never through curses, which reads ahead into a buffer of
// its own: bytes read but not yet taken as keys when the program hands over
// to the next one travel to it in ZELT_TYPEAHEAD, so keys typed in one
// burst across a hand-over all reach the next program.
//
// A window smaller than 80 x 25, at the start or after a resize, shows one
// line asking for a larger window; the program waits until it is large
// enough, then draws its screen again and goes on.  Keys typed meanwhile
// are kept.
//
// The cursor shape follows the editor's insert mode through DECSCUSR where
// the terminal knows it (underline for overtype, block for insert).
#include "foundation/backend_ncurses.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <stdexcept>
#include <string>
#include <vector>

#include <ncursesw/curses.h>

#include "foundation/keyboard.h"

namespace zelt::term {

namespace {

// PC colour number to curses colour number (blue and red, cyan and brown
// swap places).
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The bytes read ahead, handed to the next program as hex digits.
constexpr const char* kTypeAheadVariable = "ZELT_TYPEAHEAD";
// How long a lone Escape waits for the rest of a sequence (ESCDELAY, as
// curses names it, may change it).
constexpr int kEscapeDelayMs = 50;
// Keys typed while the window is too small are kept up to this many bytes.
constexpr std::size_t kMostKeptBytes = 65536;

volatile std::sig_atomic_t g_curses_active = 0;

// Until curses starts, keys are neither echoed nor held back for a whole
// line; the terminal's own modes are kept here to be put back.
struct termios g_own_modes;
volatile std::sig_atomic_t g_quiet_keys = 0;

// A change of the window size: noted by the signal and a byte on the pipe
// that wakes the wait for a key.
volatile std::sig_atomic_t g_resized = 0;
int g_resize_pipe[2] = {-1, -1};

void put_back_own_modes() {
  if (!g_quiet_keys) return;
  g_quiet_keys = 0;
  ::tcsetattr(0, TCSANOW, &g_own_modes);
}

// What the terminal description says, for the terminal named by TERM.
struct TerminalTraits {
  bool addressable = false;    // it can place the cursor
  bool line_drawing = false;   // it has a line-drawing character set
  bool cursor_shapes = false;  // it knows DECSCUSR
  std::vector<std::pair<std::string, int>> keys;  // its key sequences as PC keys
};

// False when the terminal is unknown.
bool describe_terminal(TerminalTraits& out);

void restore_on_signal(int sig) {
  put_back_own_modes();
  if (g_curses_active) {
    g_curses_active = 0;
    endwin();
  }
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void note_resize(int) {
  const int saved = errno;
  g_resized = 1;
  if (g_resize_pipe[1] >= 0) {
    char b = 1;
    [[maybe_unused]] ssize_t n = ::write(g_resize_pipe[1], &b, 1);
  }
  errno = saved;
}

void install_signal_handlers() {
  static bool done = false;
  if (done) return;
  done = true;
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL}) {
    std::signal(sig, restore_on_signal);
  }
  // Ours before curses starts: curses then leaves the window size to us.
  if (::pipe2(g_resize_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_resize_pipe[0] = g_resize_pipe[1] = -1;
  struct sigaction sa {};
  sa.sa_handler = note_resize;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  ::sigaction(SIGWINCH, &sa, nullptr);
}

void drain_resize_pipe() {
  g_resized = 0;
  if (g_resize_pipe[0] < 0) return;
  char buf[64];
  while (::read(g_resize_pipe[0], buf, sizeof buf) > 0) {
  }
}

// The locale's character set for what is typed and shown; only the
// character type is taken from the user: numbers are written and read the
// same way everywhere.
bool utf8_locale() {
  std::setlocale(LC_CTYPE, "");
  const char* cs = nl_langinfo(CODESET);
  return cs != nullptr && std::strcmp(cs, "UTF-8") == 0;
}

int escape_delay() {
  const char* env = std::getenv("ESCDELAY");
  if (env == nullptr || *env == '\0') return kEscapeDelayMs;
  char* end = nullptr;
  long ms = std::strtol(env, &end, 10);
  return (*end == '\0' && ms >= 1 && ms <= 10000) ? static_cast<int>(ms) : kEscapeDelayMs;
}

std::string hex_of(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::string bytes_of_hex(const char* hex) {
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (const char* p = hex; p[0] != '\0' && p[1] != '\0'; p += 2) {
    int hi = digit(p[0]), lo = digit(p[1]);
    if (hi < 0 || lo < 0) break;
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

// The window's size now; false when the terminal does not say.
bool window_size(int& rows, int& cols) {
  struct winsize ws {};
  if (::ioctl(1, TIOCGWINSZ, &ws) != 0 && ::ioctl(0, TIOCGWINSZ, &ws) != 0) return false;
  if (ws.ws_row == 0 || ws.ws_col == 0) return false;
  rows = ws.ws_row;
  cols = ws.ws_col;
  return true;
}

// The directions of the lines of the PC box-drawing characters 179 to 218:
// 1 up, 2 down, 4 left, 8 right.
constexpr unsigned char kLineDirections[40] = {
    3,  7,  7,  7,  6,  6,  7,  3,  6,  5,  5,  5,  6,  9,  13, 14, 11, 12, 15, 11,
    11, 9,  10, 13, 14, 11, 12, 15, 13, 13, 14, 14, 9,  9,  10, 10, 15, 15, 5,  10};

// The line-drawing character (as the VT100 set names it) for a set of
// directions, and the plain character standing for it.
void line_character(unsigned char ch, wchar_t& acs, wchar_t& plain) {
  switch (kLineDirections[ch - 179]) {
    case 3: acs = L'x'; plain = L'|'; return;   // vertical
    case 12: acs = L'q'; plain = L'-'; return;  // horizontal
    case 10: acs = L'l'; plain = L'+'; return;  // top left
    case 6: acs = L'k'; plain = L'+'; return;   // top right
    case 9: acs = L'm'; plain = L'+'; return;   // bottom left
    case 5: acs = L'j'; plain = L'+'; return;   // bottom right
    case 11: acs = L't'; plain = L'+'; return;  // tee pointing right
    case 7: acs = L'u'; plain = L'+'; return;   // tee pointing left
    case 14: acs = L'w'; plain = L'+'; return;  // tee pointing down
    case 13: acs = L'v'; plain = L'+'; return;  // tee pointing up
    default: acs = L'n'; plain = L'+'; return;  // crossing
  }
}

class Curses final : public NcursesBackend {
 public:
  // Only the terminal type is checked here.  Curses starts with the first
  // drawing, so that the terminal goes on showing what it showed (the last
  // screen of the program before, after a hand-over) while the program does
  // its start-up work.
  Curses()
      : keys_([this](int timeout, bool first) { return terminal_byte(timeout, first); },
              utf8_locale(), escape_delay()) {
    utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    check_terminal();
    for (const auto& [seq, key] : traits_.keys) keys_.add_sequence(seq, key);
    if (const char* ahead = std::getenv(kTypeAheadVariable)) {
      keys_.append_unread(bytes_of_hex(ahead));
      ::unsetenv(kTypeAheadVariable);
    }
  }
  ~Curses() override { restore_terminal(); }

  void present(const Cell (&grid)[kRows][kCols], int row, int col) override {
    resume();
    if (g_resized) follow_resize();
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kCols; ++c) {
        const Cell& cell = grid[r][c];
        Cell& old = shown_[r][c];
        if (!full_redraw_ && cell.ch == old.ch && cell.fg == old.fg && cell.bg == old.bg) continue;
        old = cell;
        draw_cell(r, c, cell);
      }
    }
    full_redraw_ = false;
    cursor_row_ = row;
    cursor_col_ = col;
    move(row - 1, col);
    refresh();
    if (pending_shape_) {
      pending_shape_ = false;
      cursor_shape(insert_shape_);
    }
  }

  int wait_key() override {
    resume();
    for (;;) {
      if (g_resized) follow_resize();
      int k = keys_.next(-1);
      if (k >= 0) return k;
      if (k == TerminalKeys::kClosed) terminal_gone();
    }
  }

  int poll_key() override {
    resume();
    for (;;) {
      if (g_resized) follow_resize();
      int k = keys_.next(0);
      if (k == TerminalKeys::kInterrupted) continue;
      if (k == TerminalKeys::kClosed) terminal_gone();
      return k >= 0 ? k : -1;
    }
  }

  void bell() override {
    resume();
    beep();
  }

  void cursor_shape(bool insert) override {
    insert_shape_ = insert;
    if (!g_curses_active || !traits_.cursor_shapes) return;
    refresh();
    std::fputs(insert ? "\033[2 q" : "\033[4 q", stdout);
    std::fflush(stdout);
  }

  void hand_over(const Cell (&grid)[kRows][kCols], int row, int col) override {
    present(grid, row, col);
    // Keys already read but not yet taken go on to the next program.
    const std::string ahead = keys_.unread();
    if (ahead.empty()) {
      ::unsetenv(kTypeAheadVariable);
    } else {
      ::setenv(kTypeAheadVariable, hex_of(ahead).c_str(), 1);
    }
    // The terminal goes back to its ordinary modes with the screen as it
    // stands; the next program's curses starts with its first drawing, so
    // the terminal is cleared only in the same breath as the new screen is
    // drawn.
    std::fflush(stdout);
    reset_shell_mode();
    handed_over_ = true;
  }

  void restore_terminal() override {
    put_back_own_modes();
    if (!g_curses_active) return;
    g_curses_active = 0;
    if (traits_.cursor_shapes) {
      std::fputs("\033[0 q", stdout);
      std::fflush(stdout);
    }
    endwin();
  }

 private:
  TerminalTraits traits_;
  TerminalKeys keys_;
  bool utf8_ = false;
  Cell shown_[kRows][kCols];
  bool full_redraw_ = true;
  bool colours16_ = false;
  bool colours8_ = false;
  bool handed_over_ = false;
  bool started_ = false;
  int cursor_row_ = 1, cursor_col_ = 0;
  bool pending_shape_ = false;  // the cursor shape is set at the first draw
  bool insert_shape_ = false;

  // The terminal description: an unknown terminal, or one that cannot
  // place the cursor (TERM=dumb, printing terminals), is refused by name.
  void check_terminal() {
    const char* term = std::getenv("TERM");
    const std::string name = term != nullptr ? term : "";
    if (!describe_terminal(traits_)) {
      throw std::runtime_error("the terminal type \"" + name +
                               "\" (TERM) is not known; the terminal cannot be used");
    }
    if (!traits_.addressable) {
      throw std::runtime_error("the terminal type \"" + name +
                               "\" (TERM) cannot place the cursor; the terminal cannot be used");
    }
    if (name.compare(0, 5, "xterm") == 0) traits_.cursor_shapes = true;
    quiet_keys();
  }

  // Keys typed while the program starts (ahead of its first screen, as
  // after a hand-over) are kept for it without being echoed on the screen.
  void quiet_keys() {
    install_signal_handlers();
    if (::tcgetattr(0, &g_own_modes) != 0) return;
    struct termios quiet = g_own_modes;
    quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON | ISIG | IEXTEN));
    quiet.c_iflag &= static_cast<tcflag_t>(~IXON);
    quiet.c_cc[VMIN] = 1;
    quiet.c_cc[VTIME] = 0;
    g_quiet_keys = 1;
    ::tcsetattr(0, TCSANOW, &quiet);
  }

  void start() {
    started_ = true;
    // Curses keeps the modes it finds as the terminal's own, to put back at
    // the end: it must find them, not the quiet ones.
    put_back_own_modes();
    if (initscr() == nullptr) throw std::runtime_error("the terminal cannot be used");
    g_curses_active = 1;
    raw();
    noecho();
    nonl();
    // Curses reads no key (our reader does), and never looks at the input
    // while it draws.
    typeahead(-1);
    meta(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    idlok(stdscr, FALSE);
    curs_set(1);
    setup_colours();
    pending_shape_ = true;
    fit_window();
  }

  // After a hand-over that did not lead to an exec (the next program could
  // not be started), the program goes on drawing.
  void resume() {
    if (!started_) start();
    if (!handed_over_) return;
    handed_over_ = false;
    ::unsetenv(kTypeAheadVariable);
    reset_prog_mode();
    full_redraw_ = true;
    clearok(curscr, TRUE);
  }

  // One byte from the terminal within timeout_ms (-1: no limit); at the
  // first byte of a key a change of the window size interrupts the wait.
  int terminal_byte(int timeout_ms, bool first) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
    for (;;) {
      if (first && g_resized) return TerminalKeys::kInterrupted;
      int wait = -1;
      if (timeout_ms >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        wait = left.count() > 0 ? static_cast<int>(left.count()) : 0;
      }
      struct pollfd p[2] = {{0, POLLIN, 0}, {g_resize_pipe[0], POLLIN, 0}};
      const int rc = ::poll(p, first && g_resize_pipe[0] >= 0 ? 2 : 1, wait);
      if (rc < 0) {
        if (errno == EINTR) continue;
        return TerminalKeys::kClosed;
      }
      if (rc == 0) return TerminalKeys::kNoByte;
      if (first && (p[1].revents & POLLIN)) return TerminalKeys::kInterrupted;
      if (p[0].revents == 0) continue;
      unsigned char b = 0;
      const ssize_t n = ::read(0, &b, 1);
      if (n == 1) return b;
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      return TerminalKeys::kClosed;
    }
  }

  [[noreturn]] void terminal_gone() {
    restore_terminal();
    std::fprintf(stderr, "the terminal has closed\n");
    std::exit(1);
  }

  // The window changed its size: curses takes the new size and the whole
  // screen is drawn again as last shown (a smaller window loses what curses
  // had drawn beyond it).
  void follow_resize() {
    drain_resize_pipe();
    fit_window();
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kCols; ++c) draw_cell(r, c, shown_[r][c]);
    }
    move(cursor_row_ - 1, cursor_col_);
    clearok(curscr, TRUE);
    refresh();
  }

  // Until the window holds the whole screen, one line asks for a larger
  // one; keys typed meanwhile are kept for the program.
  void fit_window() {
    for (;;) {
      int rows = LINES, cols = COLS;
      if (!window_size(rows, cols)) return;
      if (rows != LINES || cols != COLS) resize_term(rows, cols);
      if (rows >= kRows && cols >= kCols) return;
      attrset(A_NORMAL);
      erase();
      const std::string note = "ENLARGE THE WINDOW TO AT LEAST " + std::to_string(kCols) +
                               " COLUMNS AND " + std::to_string(kRows) + " ROWS (NOW " +
                               std::to_string(cols) + " x " + std::to_string(rows) + ")";
      mvaddstr(0, 0, note.c_str());
      refresh();
      wait_for_resize();
    }
  }

  void wait_for_resize() {
    for (;;) {
      struct pollfd p[2] = {{0, POLLIN, 0}, {g_resize_pipe[0], POLLIN, 0}};
      const int rc = ::poll(p, g_resize_pipe[0] >= 0 ? 2 : 1, g_resize_pipe[0] >= 0 ? -1 : 250);
      if (rc < 0 && errno != EINTR) terminal_gone();
      if (g_resized || rc == 0) {
        drain_resize_pipe();
        return;
      }
      if (rc > 0 && p[0].revents != 0) {
        char buf[256];
        const ssize_t n = ::read(0, buf, sizeof buf);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) terminal_gone();
        if (n > 0 && keys_.unread().size() < kMostKeptBytes) {
          keys_.append_unread(std::string(buf, static_cast<std::size_t>(n)));
        }
      }
    }
  }

  void setup_colours() {
    if (!has_colors()) return;
    start_color();
    if (COLORS >= 16 && COLOR_PAIRS >= 257) {
      colours16_ = true;
      for (int fg = 0; fg < 16; ++fg) {
        for (int bg = 0; bg < 16; ++bg) {
          init_pair(static_cast<short>(1 + fg * 16 + bg),
                    static_cast<short>(kCursesColour[fg & 7] + (fg & 8)),
                    static_cast<short>(kCursesColour[bg & 7] + (bg & 8)));
        }
      }
    } else if (COLOR_PAIRS >= 64) {
      // Pair fg * 8 + bg; black on black would be pair 0, which curses keeps
      // for light grey on black, so black text on black is drawn hidden and
      // dark grey text on black dimmed in that pair.
      colours8_ = true;
      for (int fg = 0; fg < 8; ++fg) {
        for (int bg = 0; bg < 8; ++bg) {
          if (fg * 8 + bg == 0) continue;
          init_pair(static_cast<short>(fg * 8 + bg), kCursesColour[fg], kCursesColour[bg]);
        }
      }
    }
  }

  // The character a cell shows, in the locale's character set.
  void cell_text(unsigned char ch, wchar_t& text, attr_t& attrs) const {
    if (ch == 0) {
      text = L' ';
      return;
    }
    if (!utf8_ && ch >= 179 && ch <= 218) {
      wchar_t acs = 0, plain = 0;
      line_character(ch, acs, plain);
      if (traits_.line_drawing) {
        text = acs;
        attrs |= A_ALTCHARSET;
      } else {
        text = plain;
      }
      return;
    }
    text = static_cast<wchar_t>(pc_to_unicode(ch));
    if (!utf8_ && text >= 128) {
      char mb[MB_LEN_MAX];
      std::mbstate_t st{};
      if (std::wcrtomb(mb, text, &st) == static_cast<std::size_t>(-1)) text = L'?';
    }
  }

  void draw_cell(int r, int c, const Cell& cell) {
    attr_t attrs = A_NORMAL;
    short pair = 0;
    const int fg = cell.fg & 15, bg = cell.bg & 15;
    if (cell.fg & 16) attrs |= A_BLINK;
    if (colours16_) {
      pair = static_cast<short>(1 + fg * 16 + bg);
    } else if (colours8_) {
      pair = static_cast<short>((fg & 7) * 8 + (bg & 7));
      if (pair != 0) {
        if (fg & 8) attrs |= A_BOLD;
      } else {
        attrs |= (fg & 8) ? A_DIM : A_INVIS;
      }
    } else {
      if (fg >= 8) attrs |= A_BOLD;
      if (bg != 0 && bg != 8 && (fg & 7) == 0) attrs |= A_REVERSE;
    }
    wchar_t text[2] = {L' ', L'\0'};
    cell_text(cell.ch, text[0], attrs);
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    mvadd_wch(r, c, &cc);
  }
};

}  // namespace

std::unique_ptr<NcursesBackend> make_ncurses_backend() {
  return std::make_unique<Curses>();
}

}  // namespace zelt::term

// The terminfo interface names its capabilities as macros (lines, bell, ...),
// so it comes last, after everything that could collide with them.
#include <ncursesw/term.h>

namespace zelt::term {
namespace {

bool describe_terminal(TerminalTraits& out) {
  int err = 0;
  if (setupterm(nullptr, 1, &err) != OK) return false;
  auto text = [](const char* cap) -> const char* {
    char name[16];
    std::snprintf(name, sizeof name, "%s", cap);
    const char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<char*>(-1) || *s == '\0') return nullptr;
    return s;
  };
  out.addressable = text("cup") != nullptr;
  out.line_drawing = text("acsc") != nullptr;
  out.cursor_shapes = text("Ss") != nullptr;
  // The terminal's own forms of the keys the programs know.
  const struct {
    const char* cap;
    int key;
  } kKeys[] = {
      {"kf1", kExtended + 59}, {"kf2", kExtended + kF2},     {"kf3", kExtended + kF3},
      {"kf4", kExtended + kF4}, {"kf5", kExtended + kF5},    {"kcuu1", kExtended + kUp},
      {"kcud1", kExtended + kDown}, {"kcub1", kExtended + kLeft}, {"kcuf1", kExtended + kRight},
      {"khome", kExtended + 71}, {"kend", kExtended + kEnd}, {"kich1", kExtended + kIns},
      {"kdch1", kExtended + kDel}, {"kpp", kExtended + kPgUp}, {"knp", kExtended + kPgDn},
      {"kLFT5", kExtended + kCtrlLeft}, {"kRIT5", kExtended + kCtrlRight},
  };
  for (const auto& k : kKeys) {
    if (const char* s = text(k.cap)) out.keys.emplace_back(s, k.key);
  }
  del_curterm(cur_term);
  return true;
}

}  // namespace
}  // namespace zelt::term
