// The text screen: the grid, the cursor, the colours and the framed box.
// The backend only shows what the grid holds and delivers keys.
#include "foundation/screen.h"

#include <stdexcept>

#include "foundation/error.h"
#include "foundation/numtext.h"
#include "foundation/shared_state.h"

namespace zelt::term {

namespace {

// Keeps a 25 by 80 grid of character cells in memory and turns writes, boxes and scrolling into
// changes of that grid, which the backend receives whole at a refresh or hand-over. Text runs from
// write() through put(), which share the cursor, the current colours and a pending-wrap flag. A
// dirty flag lets poll_key() skip redrawing an unchanged grid, while read_key() always shows it
// first. The one current screen sits in a function-local static that install_screen() must fill
// before screen() is called, or screen() throws.
std::unique_ptr<Screen>& current_screen() {
  static std::unique_ptr<Screen> s;
  return s;
}

// Code page 437 from 128 to 255.
constexpr char32_t kHighHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The glyphs the PC shows for the control codes 1 to 31.
constexpr char32_t kLowGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

constexpr unsigned char kTopLeft = 201, kTopRight = 187, kBottomLeft = 200,
                        kBottomRight = 188, kHorizontal = 205, kVertical = 186;

}  // namespace

// Codes 32 to 126 are the same in Unicode. From 128 the table index is the code less 128, so 201
// reads entry 73, 0x2554, the top left corner.
char32_t pc_to_unicode(unsigned char ch) {
  if (ch < 32) return kLowGlyphs[ch];
  if (ch == 127) return 0x2302;
  if (ch < 128) return ch;
  return kHighHalf[ch - 128];
}

// The later methods use the backend without a null test, so a null one is refused here. The member
// is tested because the parameter has already been moved from.
Screen::Screen(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {
  if (!backend_) throw std::invalid_argument("screen without a backend");
}

// Foregrounds keep five bits, blinking included, and the background four, so a background of 16
// becomes 0. The current foreground stays as it was until highlight() or normal() is called; the
// background counts from the next cell written.
void Screen::set_colours(int highlight, int normal, int background) {
  h_ = highlight & 31;
  n_ = normal & 31;
  b_ = background & 15;
}

void Screen::set_colours_from(const SharedState& s) {
  set_colours(static_cast<int>(text_to_number(s.highlight_colour)),
              static_cast<int>(text_to_number(s.normal_colour)),
              static_cast<int>(text_to_number(s.background_colour)));
}

// 2479 gives row 24, column 79. 180 is refused because column 80 does not exist, and so is 0,
// because rows start at 1.
void Screen::position(int p) {
  int r = p / 100, c = p % 100;
  if (r < 1 || r > kRows || c < 0 || c >= kCols) {
    fail(5, "screen position " + std::to_string(p));  // illegal function call
  }
  row_ = r;
  col_ = c;
  // A wrap still pending from a full line belongs to the old place; kept, it would push the next
  // character to the line below the position asked for.
  wrap_pending_ = false;
  dirty_ = true;
}

void Screen::highlight() { fg_ = h_; }
void Screen::normal() { fg_ = n_; }
// Adding 16 modulo 32 flips the blink bit: 14 becomes 30, and a colour that already blinks, such
// as 30, goes back to 14.
void Screen::highlight_blink() { fg_ = (h_ + 16) & 31; }
void Screen::normal_blink() { fg_ = (n_ + 16) & 31; }
void Screen::set_foreground(int fg) { fg_ = fg & 31; }

// The top row is lost and cells move up with their own colours. Copying from the top down reads
// each row before it is overwritten. The cursor is left to the caller.
void Screen::scroll() {
  for (int r = 0; r + 1 < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) grid_[r][c] = grid_[r + 1][c];
  }
  for (int c = 0; c < kCols; ++c) {
    grid_[kRows - 1][c] = Cell{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(b_)};
  }
}

// One character at the cursor.  A character in column 79 leaves the cursor
// there with a pending wrap, so that a full line does not scroll the screen
// until something is written after it.
void Screen::put(unsigned char ch) {
  if (wrap_pending_) {
    wrap_pending_ = false;
    end_line();
  }
  grid_[row_ - 1][col_] = Cell{ch, static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(b_)};
  // The column stays at 79 so that it remains a valid grid index; the flag alone records that the
  // line is full.
  if (col_ == kCols - 1) {
    wrap_pending_ = true;
  } else {
    ++col_;
  }
}

// Only code 7 is acted on, and it takes no cell. Other control codes, line feed and carriage
// return included, are stored as characters and do not move the cursor to a new line.
void Screen::write(std::string_view text) {
  for (unsigned char ch : text) {
    if (ch == 7) {
      bell();
    } else {
      put(ch);
    }
  }
  dirty_ = true;
}

void Screen::write_at(int p, std::string_view text) {
  position(p);
  write(text);
}

void Screen::end_line() {
  // Dropping the pending wrap here makes a full line followed by end_line() advance one row, not
  // two.
  wrap_pending_ = false;
  col_ = 0;
  if (row_ == kRows) {
    scroll();
  } else {
    ++row_;
  }
  dirty_ = true;
}

void Screen::clear() {
  for (auto& line : grid_) {
    for (auto& cell : line) {
      cell = Cell{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(b_)};
    }
  }
  row_ = 1;
  col_ = 0;
  wrap_pending_ = false;
  dirty_ = true;
}

// The top row is corner, l bars, gap, title, gap, r bars, corner, together 78 cells. A title of 28
// gives l = 25 - 2 = 23 and r = 74 - 28 - 23 = 23. The box needs p in columns 0 to 2 and its last
// row within 25.
void Screen::draw_box(std::string_view title, int p, int lines) {
  if (p == 0) p = 100;
  if (lines < 2) lines = 2;
  const int len = static_cast<int>(title.size());
  int l = 37, r = 37;
  if (!title.empty()) {
    l = (78 - len) / 2 - 2;  // INT((78 - len) * 0.5) - 2
    // C++ division rounds towards zero, so an 81-character title gives -3 / 2 = -1 where INT gives
    // -2; the extra step makes up the difference.
    if ((78 - len) < 0 && (78 - len) % 2 != 0) --l;  // INT rounds down
    r = 74 - len - l;
  }
  const std::string gap = title.empty() ? std::string(1, static_cast<char>(kHorizontal)) : " ";
  position(p);
  normal();
  std::string left(1, static_cast<char>(kTopLeft));
  // Long titles make the count negative; cast to size_t it would be huge and append would throw.
  if (l > 0) left.append(static_cast<std::size_t>(l), static_cast<char>(kHorizontal));
  write(left + gap);
  highlight();
  write(title);
  normal();
  std::string right = gap;
  if (r > 0) right.append(static_cast<std::size_t>(r), static_cast<char>(kHorizontal));
  right += static_cast<char>(kTopRight);
  write(right);
  // Only the two side cells of each middle row are written, so the inside keeps its earlier
  // contents. With two lines the loop does not run.
  for (int k = 1; k <= lines - 2; ++k) {
    write_at(p + 100 * k, std::string(1, static_cast<char>(kVertical)));
    write_at(p + 100 * k + 77, std::string(1, static_cast<char>(kVertical)));
  }
  std::string bottom(1, static_cast<char>(kBottomLeft));
  bottom.append(76, static_cast<char>(kHorizontal));
  bottom += static_cast<char>(kBottomRight);
  write_at(p + 100 * (lines - 1), bottom);
}

void Screen::bell() { backend_->bell(); }
void Screen::cursor_shape(bool insert) { backend_->cursor_shape(insert); }

void Screen::refresh() {
  backend_->present(grid_, row_, col_);
  dirty_ = false;
}

int Screen::read_key() {
  refresh();
  return backend_->wait_key();
}

// Redraws only after a change, which keeps repeated polling cheap.
int Screen::poll_key() {
  if (dirty_) refresh();
  return backend_->poll_key();
}

// Each poll takes one key, so the loop ends when the backend has none left and returns -1.
void Screen::drop_waiting_keys() {
  while (poll_key() >= 0) {
  }
}

std::string Screen::row_text(int row) const {
  std::string out(kCols, ' ');
  for (int c = 0; c < kCols; ++c) out[c] = static_cast<char>(grid_[row - 1][c].ch);
  return out;
}

// Stops at column 79, so the result can be shorter than width: position 2578 with width 5 gives
// two characters. The row is not checked and must be 1 to 25.
std::string Screen::text_at(int p, int width) const {
  int r = p / 100, c = p % 100;
  std::string out;
  for (int i = 0; i < width && c + i < kCols; ++i) {
    out += static_cast<char>(grid_[r - 1][c + i].ch);
  }
  return out;
}

void Screen::hand_over() {
  backend_->hand_over(grid_, row_, col_);
  // If the next program fails to start, this one goes on, and the next poll then shows the grid
  // again.
  dirty_ = true;
}

Screen& screen() {
  auto& s = current_screen();
  if (!s) throw std::logic_error("no screen is open");
  return *s;
}

bool has_screen() { return current_screen() != nullptr; }

// The screen held before is destroyed together with its backend, so references obtained from
// screen() earlier must not be used afterwards.
void install_screen(std::unique_ptr<Screen> s) { current_screen() = std::move(s); }

}  // namespace zelt::term
