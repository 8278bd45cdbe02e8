// The terminal backend over ncursesw.
//
// The grid is drawn at the top left of the terminal; only the cells that
// changed since the last refresh are sent.  Colours: with 16 or more
// terminal colours every PC colour pair is a curses pair; with 8, the bright
// foregrounds are the 8 colours in bold and bright backgrounds fall back to
// their dark forms; without colours, bright foregrounds are bold and dark on
// light is reverse video.  Blinking is A_BLINK.
//
// Keys are taken through keypad() and terminfo and turned into PC key codes.
// The cursor shape follows the editor's insert mode through DECSCUSR where
// the terminal knows it (underline for overtype, block for insert).
#include "foundation/backend_ncurses.h"

#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include <ncursesw/curses.h>

namespace zelt::term {

namespace {

// PC colour number to curses colour number (blue and red, cyan and brown
// swap places).
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Key codes of our own for Ctrl+arrow sequences the terminfo entry lacks.
constexpr int kOwnCtrlLeft = KEY_MAX + 0x1000;
constexpr int kOwnCtrlRight = KEY_MAX + 0x1001;

volatile std::sig_atomic_t g_curses_active = 0;

// Until curses starts, keys are neither echoed nor held back for a whole
// line; the terminal's own modes are kept here to be put back.
struct termios g_own_modes;
volatile std::sig_atomic_t g_quiet_keys = 0;

void put_back_own_modes() {
  if (!g_quiet_keys) return;
  g_quiet_keys = 0;
  ::tcsetattr(0, TCSANOW, &g_own_modes);
}

// The window size of the terminal named by TERM on standard output, as
// curses will take it; false when the terminal is unknown.
bool terminal_size(int& lines, int& cols);

void restore_on_signal(int sig) {
  put_back_own_modes();
  if (g_curses_active) {
    g_curses_active = 0;
    endwin();
  }
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void install_signal_handlers() {
  static bool done = false;
  if (done) return;
  done = true;
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL}) {
    std::signal(sig, restore_on_signal);
  }
}

// A character set that can show box drawing: the user's, or C.UTF-8 when
// the user's is not UTF-8.  Only the character type is taken from the
// user: numbers are written and read the same way everywhere.
void choose_locale() {
  std::setlocale(LC_CTYPE, "");
  const char* cs = nl_langinfo(CODESET);
  if (cs == nullptr || std::strcmp(cs, "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

class Curses final : public NcursesBackend {
 public:
  // Only the terminal's size is checked here.  Curses starts with the first
  // drawing, so that the terminal goes on showing what it showed (the last
  // screen of the program before, after a hand-over) while the program does
  // its start-up work.
  Curses() { check_terminal(); }
  ~Curses() override { restore_terminal(); }

  void present(const Cell (&grid)[kRows][kCols], int row, int col) override {
    resume();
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
    timeout(-1);
    for (;;) {
      int k = read_one();
      if (k >= 0) return k;
    }
  }

  int poll_key() override {
    resume();
    timeout(0);
    for (;;) {
      wint_t wch;
      int rc = get_wch(&wch);
      if (rc == ERR) return -1;
      int k = translate(rc, wch);
      if (k >= 0) return k;
    }
  }

  void bell() override {
    resume();
    beep();
  }

  void cursor_shape(bool insert) override {
    insert_shape_ = insert;
    if (!g_curses_active || !shapes_) return;
    refresh();
    std::fputs(insert ? "\033[2 q" : "\033[4 q", stdout);
    std::fflush(stdout);
  }

  void hand_over(const Cell (&grid)[kRows][kCols], int row, int col) override {
    present(grid, row, col);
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
    if (shapes_) {
      std::fputs("\033[0 q", stdout);
      std::fflush(stdout);
    }
    endwin();
  }

 private:
  Cell shown_[kRows][kCols];
  bool full_redraw_ = true;
  bool colours16_ = false;
  bool colours8_ = false;
  bool shapes_ = false;
  bool handed_over_ = false;
  bool started_ = false;
  int cursor_row_ = 1, cursor_col_ = 0;
  bool pending_shape_ = false;  // the cursor shape is set at the first draw
  bool insert_shape_ = false;
  int ctrl_left_ = kOwnCtrlLeft;
  int ctrl_right_ = kOwnCtrlRight;

  // The terminal description and the window size as curses will see them;
  // an unknown terminal or one smaller than 80 x 25 is refused.
  void check_terminal() {
    choose_locale();
    int lines = 0, cols = 0;
    if (!terminal_size(lines, cols)) {
      const char* term = std::getenv("TERM");
      throw std::runtime_error("the terminal type \"" + std::string(term != nullptr ? term : "") +
                               "\" (TERM) is not known; the terminal cannot be used");
    }
    if (lines < kRows || cols < kCols) {
      throw std::runtime_error("the terminal has " + std::to_string(lines) + " lines of " +
                               std::to_string(cols) +
                               " columns; the programs need at least 25 lines of 80 columns");
    }
    quiet_keys();
  }

  // Keys typed while the program starts (ahead of its first screen, as
  // after a hand-over) are kept for it without being echoed on the screen.
  void quiet_keys() {
    if (::tcgetattr(0, &g_own_modes) != 0) return;
    struct termios quiet = g_own_modes;
    quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON | ISIG | IEXTEN));
    quiet.c_iflag &= static_cast<tcflag_t>(~IXON);
    quiet.c_cc[VMIN] = 1;
    quiet.c_cc[VTIME] = 0;
    install_signal_handlers();
    g_quiet_keys = 1;
    ::tcsetattr(0, TCSANOW, &quiet);
  }

  void start() {
    started_ = true;
    // Curses keeps the modes it finds as the terminal's own, to put back at
    // the end: it must find them, not the quiet ones.
    put_back_own_modes();
    set_escdelay(25);
    if (initscr() == nullptr) throw std::runtime_error("the terminal cannot be used");
    g_curses_active = 1;
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    idlok(stdscr, FALSE);
    curs_set(1);
    setup_colours();
    setup_keys();
    const char* term = std::getenv("TERM");
    char ss_name[] = "Ss";
    char* ss = tigetstr(ss_name);
    shapes_ = (ss != nullptr && ss != reinterpret_cast<char*>(-1)) ||
              (term != nullptr && std::strncmp(term, "xterm", 5) == 0);
    pending_shape_ = true;
  }

  // After a hand-over that did not lead to an exec (the next program could
  // not be started), the program goes on drawing.
  void resume() {
    if (!started_) start();
    if (!handed_over_) return;
    handed_over_ = false;
    reset_prog_mode();
    full_redraw_ = true;
    clearok(curscr, TRUE);
  }

  // A change of the window size loses what curses had drawn where the
  // window was smaller: the whole screen is drawn again as last shown.
  void redraw_after_resize() {
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kCols; ++c) draw_cell(r, c, shown_[r][c]);
    }
    move(cursor_row_ - 1, cursor_col_);
    clearok(curscr, TRUE);
    refresh();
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

  void setup_keys() {
    // Ctrl+Left and Ctrl+Right: the terminfo extended capabilities first,
    // then the sequences common terminals send.
    char lft[] = "kLFT5", rit[] = "kRIT5";
    char* s = tigetstr(lft);
    if (s != nullptr && s != reinterpret_cast<char*>(-1) && key_defined(s) > 0) {
      ctrl_left_ = key_defined(s);
    }
    s = tigetstr(rit);
    if (s != nullptr && s != reinterpret_cast<char*>(-1) && key_defined(s) > 0) {
      ctrl_right_ = key_defined(s);
    }
    for (const char* seq : {"\033[1;5D", "\033[5D", "\033Od", "\033[Od"}) {
      if (key_defined(seq) == 0) define_key(seq, kOwnCtrlLeft);
    }
    for (const char* seq : {"\033[1;5C", "\033[5C", "\033Oc", "\033[Oc"}) {
      if (key_defined(seq) == 0) define_key(seq, kOwnCtrlRight);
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
    wchar_t text[2] = {static_cast<wchar_t>(pc_to_unicode(cell.ch)), L'\0'};
    if (cell.ch == 0) text[0] = L' ';
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    mvadd_wch(r, c, &cc);
  }

  int read_one() {
    wint_t wch;
    int rc = get_wch(&wch);
    if (rc == ERR) return -1;
    return translate(rc, wch);
  }

  // A terminal key as a PC key code; -1 for keys that are no key to the
  // programs (a window resize).
  int translate(int rc, wint_t wch) {
    if (rc == KEY_CODE_YES) return translate_function_key(static_cast<int>(wch));
    switch (wch) {
      case 127:
      case 8:
        return 8;
      case 10:
      case 13:
        return 13;
      default:
        break;
    }
    if (wch < 128) return static_cast<int>(wch);
    for (int code = 128; code < 256; ++code) {
      if (pc_to_unicode(static_cast<unsigned char>(code)) == static_cast<char32_t>(wch)) {
        return code;
      }
    }
    return 0;  // a character the PC does not have: refused by the programs
  }

  int translate_function_key(int key) {
    if (key == ctrl_left_ || key == kOwnCtrlLeft) return kExtended + kCtrlLeft;
    if (key == ctrl_right_ || key == kOwnCtrlRight) return kExtended + kCtrlRight;
    switch (key) {
      case KEY_F(2): return kExtended + kF2;
      case KEY_F(3): return kExtended + kF3;
      case KEY_F(4): return kExtended + kF4;
      case KEY_F(5): return kExtended + kF5;
      case KEY_UP: return kExtended + kUp;
      case KEY_DOWN: return kExtended + kDown;
      case KEY_LEFT: return kExtended + kLeft;
      case KEY_RIGHT: return kExtended + kRight;
      case KEY_PPAGE: return kExtended + kPgUp;
      case KEY_NPAGE: return kExtended + kPgDn;
      case KEY_IC: return kExtended + kIns;
      case KEY_DC: return kExtended + kDel;
      case KEY_END: return kExtended + kEnd;
      case KEY_HOME: return kExtended + 71;
      case KEY_BACKSPACE: return 8;
      case KEY_ENTER: return 13;
      case KEY_RESIZE:
        redraw_after_resize();
        return -1;
      default: return kExtended;  // an extended key the programs do not know
    }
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

bool terminal_size(int& lines_out, int& cols_out) {
  int err = 0;
  if (setupterm(nullptr, 1, &err) != OK) return false;
  char lines_name[] = "lines", cols_name[] = "cols";
  lines_out = tigetnum(lines_name);
  cols_out = tigetnum(cols_name);
  del_curterm(cur_term);
  return true;
}

}  // namespace
}  // namespace zelt::term
