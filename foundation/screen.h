// The text screen: an 80 x 25 grid of PC characters in the 16 text colours,
// drawn through one of two backends (ncursesw on a terminal, a virtual grid
// when headless or in tests).  All drawing and all key reading of the
// programs goes through here.
//
// Screen positions are row * 100 + column, row from 1, column from 0.
// Characters are PC character codes (code page 437); the frame characters
// 201 187 200 188 205 186 are mapped to Unicode box drawing by the backends.
// Colours: 0-15 the PC text colours, +16 blinking.
//
// Keys: codes 0-255 as typed (8 Backspace, 9 Tab, 13 Enter, 22 Ctrl+V,
// 27 Esc); extended keys as kExtended + their second code (F2 = 256 + 60).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zelt {
struct SharedState;
}

namespace zelt::term {

constexpr int kRows = 25;
constexpr int kCols = 80;
constexpr int kExtended = 256;

// Second codes of the extended keys.
enum ExtendedKey : int {
  kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63,
  kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
  kDown = 80, kPgDn = 81, kIns = 82, kDel = 83,
  kCtrlLeft = 115, kCtrlRight = 116,
};

struct Cell {
  unsigned char ch = ' ';
  std::uint8_t fg = 7;  // 0-15, +16 blinking
  std::uint8_t bg = 0;  // 0-15
};

// What a backend does: show the grid, read keys, ring the bell.
class Backend {
 public:
  virtual ~Backend() = default;
  // Shows the cells and the cursor (row 1-25, column 0-79).
  virtual void present(const Cell (&grid)[kRows][kCols], int row, int col) = 0;
  // Waits for one key.  Headless: when the input has run out, appends a
  // snapshot and exits with status 3.
  virtual int wait_key() = 0;
  // A look for a key already waiting (interruption check, dropping typed-ahead
  // keys); takes the key when there is one, else returns -1.
  virtual int poll_key() = 0;
  virtual void bell() = 0;
  virtual void cursor_shape(bool insert) = 0;
  // Before the program is replaced by the next one, and at exit.
  virtual void hand_over(const Cell (&grid)[kRows][kCols], int row, int col) = 0;
};

class Screen {
 public:
  explicit Screen(std::unique_ptr<Backend> backend);

  // Colours from the shared state (text-to-number; empty background = 0).
  void set_colours(int highlight, int normal, int background);
  void set_colours_from(const SharedState& s);
  int highlight_colour() const { return h_; }
  int normal_colour() const { return n_; }
  int background_colour() const { return b_; }

  void position(int p);  // row p / 100, column p % 100
  void highlight();
  void normal();
  void highlight_blink();
  void normal_blink();
  void set_foreground(int fg);
  int foreground() const { return fg_; }

  // Writes PC characters at the cursor in the current colours, moving the
  // cursor; past column 79 the text goes on at the next line, and past the
  // last line the screen scrolls up.
  void write(std::string_view text);
  void write_at(int p, std::string_view text);
  void end_line();  // cursor to column 0 of the next line (scrolling at the bottom)
  void highlight_end_line() { highlight(); end_line(); }
  void normal_end_line() { normal(); end_line(); }
  void clear();  // whole screen in the background colour, cursor to 100
  // The framed title box, 78 columns: position 0 means 100, lines below 2 mean 2.
  void draw_box(std::string_view title, int p, int lines = 2);
  void bell();
  void cursor_shape(bool insert);

  int read_key();   // waits; shows the screen first
  int poll_key();   // -1 when no key is waiting
  void drop_waiting_keys();

  int row() const { return row_; }  // 1-25
  int col() const { return col_; }  // 0-79
  const Cell& cell(int row, int col) const { return grid_[row - 1][col]; }
  // Row text (row 1-25) as PC characters, 80 long.
  std::string row_text(int row) const;
  // Text of `width` cells from position p.
  std::string text_at(int p, int width) const;
  void refresh();
  void hand_over();  // see Backend::hand_over
  Backend& backend() { return *backend_; }

 private:
  std::unique_ptr<Backend> backend_;
  Cell grid_[kRows][kCols];
  int row_ = 1, col_ = 0;
  int h_ = 15, n_ = 7, b_ = 0;
  int fg_ = 7;
  bool wrap_pending_ = false;  // a character went into column 79
  bool dirty_ = true;          // the grid changed since it was last shown
  void scroll();
  void put(unsigned char ch);
};

// The running program's screen.
Screen& screen();
bool has_screen();
// Installs a screen (tests install one with a virtual backend).
void install_screen(std::unique_ptr<Screen> s);
// Opens the program's screen: ncursesw when standard input is a terminal,
// otherwise the headless backend reading the key script from standard input.
void open_program_screen(const std::string& program_name);

// Map of a PC character code to the Unicode character shown for it.
char32_t pc_to_unicode(unsigned char ch);

}  // namespace zelt::term
