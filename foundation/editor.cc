// The field-input editor, the yes/no question and the keyboard waits.
//
// The editor keeps its working buffer, cursor column and last shown value
// between edits, as the forms expect.  A "D" value reaches the display step
// either as whole minor units (a fresh value from the caller: 12500 for
// 125.00) or as decimal text (what the operator typed, or the display form
// the editor itself produced).  The editor tells them apart with a flag: the
// value is decimal text when the edit restarts after a range error, when an
// edit finishes, and when the value is exactly the amount the editor last
// showed; any other value is minor units.  Only amounts count as shown, so a
// text or digit field that happens to read like the next amount's minor
// units (" 5" before a rate of 5 cents) changes nothing.
#include "foundation/editor.h"
#include "foundation/shared_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "foundation/numtext.h"
#include "foundation/report_settings.h"
#include "foundation/screen.h"

namespace zelt::term {

namespace {

KeyCodes g_keys;
bool g_escape = false;

// What the editor keeps between edits.
struct EditorState {
  std::string buffer;     // B, the working buffer
  int cursor = 0;         // c
  bool insert = false;
  std::string last_shown; // the amount the display step last produced
};

EditorState& st() {
  static EditorState s;
  return s;
}

struct Width {
  int w = 1;
  int d = 0;
};

// w.d with the width held as a single-precision number: w its whole part,
// d the nearest whole number to 10 * s - 10 * w (7.2 gives 7 and 2).
Width width_of(double spec) {
  const double s = to_single(spec);
  Width r;
  r.w = static_cast<int>(std::floor(s));
  r.d = static_cast<int>(std::lround(10.0 * s - 10.0 * r.w));
  if (r.w < 1) r.w = 1;
  if (r.d < 0) r.d = 0;
  return r;
}

bool ends_with(const std::string& t, char c) { return !t.empty() && t.back() == c; }
bool begins_with(const std::string& t, char c) { return !t.empty() && t.front() == c; }
bool numeric_d(const std::string& t) { return ends_with(t, 'D'); }

// Screen position of column c of the field, kept on the screen for a field
// that ends in the last column.
int field_pos(int p, int c) {
  int col = p % 100 + c;
  if (col > kCols - 1) col = kCols - 1;
  return p / 100 * 100 + col;
}

// 1-based access to the working buffer.
char& at(std::string& b, int pos) { return b[static_cast<std::size_t>(pos - 1)]; }

// The display step.  `decimal`: the value is decimal text, not minor units.
void display_step(EditRequest& req, EditResult& res, bool editing, bool decimal) {
  const Width wd = width_of(req.width);
  const int w = wd.w, d = wd.d;
  Screen& sc = screen();
  sc.position(req.position);
  sc.highlight();
  std::string v = req.value;
  const std::string& t = req.type;
  if (ends_with(t, 'A')) {
    if (static_cast<int>(v.size()) < w) v.append(static_cast<std::size_t>(w) - v.size(), ' ');
  } else if (ends_with(t, 'N')) {
    if (static_cast<int>(v.size()) < w) v.insert(0, static_cast<std::size_t>(w) - v.size(), '0');
  }
  req.value = v;
  res.value = v;
  if (editing && (begins_with(t, 'P') || begins_with(t, 'S')) && v == std::string(w, ' ')) {
    sc.write(std::string(static_cast<std::size_t>(w), '.'));
    return;
  }
  if (numeric_d(t)) {
    const double s = std::pow(10.0, d);
    const double x = text_to_number(v);
    const double a = decimal ? std::floor(x * s + 0.5) / s : std::floor(x) / s;
    const bool negative = a < 0;
    double m = std::floor(std::fabs(a) * s + 0.5);
    std::string digits;
    if (m == 0) {
      digits = d > 0 ? "0." + std::string(static_cast<std::size_t>(d), '0') : "0";
    } else {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.0f", m);
      digits = buf;
      if (d > 0) {
        for (int j = 1; j <= d; ++j) {
          if (std::pow(10.0, j - 1) > m) digits.insert(0, "0");
        }
        const std::size_t cut = digits.size() - static_cast<std::size_t>(d);
        digits = digits.substr(0, cut) + "." + digits.substr(cut);
      }
      if (negative) {
        digits.insert(0, "-");
        m = -m;
      }
      if (static_cast<int>(digits.size()) > w) digits = digits.substr(digits.size() - w);
    }
    v = digits;
    if (static_cast<int>(v.size()) < w) v.insert(0, static_cast<std::size_t>(w) - v.size(), ' ');
    if (d > 0) {
      res.digit_text = v.substr(0, static_cast<std::size_t>(std::max(0, w - d - 1))) +
                       v.substr(v.size() - static_cast<std::size_t>(std::min<int>(d, v.size())));
    }
    res.amount = m;
    req.value = v;
    res.value = v;
    st().last_shown = v;
  }
  if (editing && req.quiet_start) return;
  sc.write(v);
  if (!editing) sc.normal();
}

// Translation of an extended key (its second code) to the code the editor
// acts on.
enum class Mark { kNone, kMoveOnly, kDeleteUnder, kToStart, kToEnd };

int translate_extended(int second, Mark& mark, bool& insert_on) {
  const KeyCodes& k = g_keys;
  switch (second) {
    case kF2: return 20;
    case kF3: return 2;
    case kF4: return 1;
    case kF5: return 5;
    case kPgUp: return 2;
    case kPgDn: return 1;
    case kLeft: mark = Mark::kMoveOnly; return k.back;
    case kRight: return k.forward;
    case kEnd: return k.escape;
    case kIns: return k.insert;
    case kDel: mark = Mark::kDeleteUnder; return k.back;
    case kUp: return k.back;
    case kDown: insert_on = true; return 13;
    case kCtrlLeft: mark = Mark::kToStart; return 0;
    case kCtrlRight: mark = Mark::kToEnd; return 0;
    default: return 0;
  }
}

// The character checks: may code k be typed at column c?
bool character_ok(const EditRequest& req, const std::string& b, int c, int k, double limit,
                  double negative_limit, int d) {
  const std::string& t = req.type;
  if (ends_with(t, 'A')) return k >= 32 && k <= 122;
  const bool minus = k == '-' && c == 0 && numeric_d(t) && !begins_with(t, 'A');
  if (!minus && k != '.' && !(k >= '0' && k <= '9')) return false;
  if (ends_with(t, 'N')) return k != '.';
  if (!numeric_d(t)) return true;
  const std::string before = b.substr(0, static_cast<std::size_t>(c));
  const std::string typed = before + static_cast<char>(k);
  const double x = text_to_number(typed);
  if (x >= limit) return false;
  if (!b.empty() && b[0] == '-' && std::fabs(x) >= negative_limit) return false;
  const std::size_t point = before.find('.');
  if (point != std::string::npos && c - static_cast<int>(point + 1) >= d) return false;
  return true;
}

}  // namespace

void set_key_codes_from(const SharedState& s) {
  const KeyCodes defaults;
  auto pick = [](int code, int fallback) { return code != 0 ? code : fallback; };
  set_key_codes({pick(s.back_key, defaults.back), pick(s.forward_key, defaults.forward),
                 pick(s.insert_key, defaults.insert), pick(s.escape_key, defaults.escape)});
}

void set_key_codes(const KeyCodes& keys) { g_keys = keys; }
const KeyCodes& key_codes() { return g_keys; }
bool& escape_flag() { return g_escape; }
const std::string& working_buffer() { return st().buffer; }

void display_field(EditRequest& req, EditResult& res) {
  display_step(req, res, false, req.value == st().last_shown);
}

void edit_field(EditRequest& req, EditResult& res) {
  Screen& sc = screen();
  EditorState& e = st();
  const Width wd = width_of(req.width);
  const int w = wd.w, d = wd.d;
  const std::string& t = req.type;
  double limit = 0, negative_limit = 0;
  if (numeric_d(t)) {
    const int i = w - d - (d > 0 ? 1 : 0);
    limit = std::pow(10.0, i);
    negative_limit = std::pow(10.0, i - 1);
  }
  bool decimal = req.value == e.last_shown;
  int& c = e.cursor;

  for (;;) {  // one pass per start (again after a range error)
    c = 0;
    display_step(req, res, true, decimal);
    e.buffer = req.value;
    if (static_cast<int>(e.buffer.size()) < w) {
      e.buffer.append(static_cast<std::size_t>(w) - e.buffer.size(), ' ');
    }
    std::string& b = e.buffer;
    res.enter = res.back_up = res.escape = res.f5 = false;
    res.paging = 0;
    c = 0;
    e.insert = false;
    if (req.start_column != 0) {
      c = req.start_column;
      req.start_column = 0;
    }
    const bool blank_start = req.value == std::string(static_cast<std::size_t>(w), ' ');
    int last = 0;  // L
    if (!blank_start) {
      std::size_t pos = req.value.find_last_not_of(' ');
      last = pos == std::string::npos ? 0 : static_cast<int>(pos + 1);
    }

    bool accepted = false;
    bool finished = false;
    while (!accepted && !finished) {
      if (c > w) {
        c = w;
        last = c;
        sc.bell();
      }
      if (c == w && begins_with(t, 'S')) {
        accepted = true;
        break;
      }
      Mark mark = Mark::kNone;
      sc.position(field_pos(req.position, c));
      int k = sc.read_key();
      if (k >= kExtended) {
        bool insert_on = false;
        k = translate_extended(k - kExtended, mark, insert_on);
        if (insert_on) e.insert = true;
        if (mark == Mark::kToStart || mark == Mark::kToEnd) {
          c = mark == Mark::kToStart ? 0 : last;
          continue;
        }
      }
      if (k == 31) continue;
      if (k == g_keys.escape && c == 0 && req.escape_allowed) {
        res.escape = true;
        finished = true;
        break;
      }
      if (k == 5 && c == 0 && req.f5_allowed) {
        res.f5 = true;
        finished = true;
        break;
      }
      if (k == 20 && req.f2_allowed) {
        last = c;
        res.f2 = true;
        accepted = true;
        break;
      }
      if ((k == 1 || k == 2) && c == 0 && req.paging_allowed) {
        res.paging = k;
        finished = true;
        break;
      }
      if (k == g_keys.insert && ends_with(t, 'A') && w > 1) {
        e.insert = !e.insert;
        sc.cursor_shape(e.insert);
        continue;
      }
      if (k == g_keys.back) {
        bool remove = false;
        if (mark == Mark::kMoveOnly) {
          --c;
        } else if (mark == Mark::kDeleteUnder) {
          ++c;
          if (c > w) continue;
          if (c > last) ++last;
          remove = true;
        } else if (!e.insert) {
          --c;
        } else if (c == 0) {
          continue;
        } else {
          remove = true;
        }
        if (remove) {
          b.erase(static_cast<std::size_t>(c - 1), 1);
          b += ' ';
          --c;
          if (c < last) --last;
          sc.position(field_pos(req.position, c));
          std::string shown = last > c ? b.substr(static_cast<std::size_t>(c),
                                                  static_cast<std::size_t>(last - c))
                                       : std::string();
          shown += (begins_with(t, 'P') && blank_start) ? '.' : ' ';
          sc.write(shown);
          continue;
        }
        if (c < 0) {
          res.back_up = true;
          finished = true;
          break;
        }
        continue;
      }
      if (k == g_keys.forward) {
        ++c;
        if (last < c) last = c;
        continue;
      }
      if (k == 13) {
        res.enter = true;
        accepted = true;
        break;
      }
      if (!character_ok(req, b, c, k, limit, negative_limit, d)) {
        sc.bell();
        continue;
      }
      ++c;
      if (last < c && c <= w) last = c;
      if (e.insert && c < w) {
        b.insert(static_cast<std::size_t>(c - 1), 1, ' ');
        b.resize(static_cast<std::size_t>(w));
        if (last < w) ++last;
      }
      if (c > w) continue;
      at(b, c) = static_cast<char>(k);
      std::string shown(1, static_cast<char>(k));
      if (e.insert && last > c) {
        shown += b.substr(static_cast<std::size_t>(c), static_cast<std::size_t>(last - c));
      }
      sc.write(shown);
      if (c == w && begins_with(t, 'S')) {
        accepted = true;
        break;
      }
    }

    if (accepted) {
      std::string v;
      if (e.insert) {
        v = b.substr(0, static_cast<std::size_t>(last));
        c = last;
      } else if (c > 0) {
        v = b.substr(0, static_cast<std::size_t>(c));
      } else {
        v = b.substr(0, static_cast<std::size_t>(last));
      }
      req.value = v;
      if (req.max != 0) {
        const double x = text_to_number(v);
        if (x < req.min || x > req.max) {
          b = v;
          sc.bell();
          decimal = true;
          e.last_shown = v;
          continue;
        }
      }
    }
    break;
  }

  // Finish.
  req.max = 0;
  req.escape_allowed = req.paging_allowed = req.f2_allowed = req.f5_allowed = false;
  if (e.insert) {
    e.insert = false;
    sc.cursor_shape(false);
  }
  display_step(req, res, false, true);
}

void check_interruption() {
  g_escape = false;
  Screen& sc = screen();
  for (;;) {
    int k = sc.poll_key();
    if (k < 0) return;
    if (k == g_keys.escape) {
      pause();
      return;
    }
  }
}

void pause() {
  Screen& sc = screen();
  sc.drop_waiting_keys();
  const ReportSettings& rs = report_settings();
  const bool prompt = rs.destination == "P" || rs.display != "Y";
  if (prompt) {
    sc.highlight();
    sc.write_at(2200, "DEPRESS ANY KEY TO CONTINUE");
    sc.normal();
  }
  wait_any_key();
  if (prompt) sc.write_at(2200, std::string(70, ' '));
}

void wait_any_key() {
  Screen& sc = screen();
  for (;;) {
    int k = sc.read_key();
    if (k == 31) continue;
    if (k == g_keys.escape) g_escape = true;
    return;
  }
}

}  // namespace zelt::term
