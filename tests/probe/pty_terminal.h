// A program on a real pseudo-terminal, its output read back through
// libvterm: the screen as the operator sees it, the cursor, the bells and
// the cursor shape.
#pragma once

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <vterm.h>

#include "foundation/backend_virtual.h"

namespace zelt::test {

struct Launch {
  std::string program = ZELT_PROBE;
  std::vector<std::string> args;  // after argv[0]
  int rows = 25, cols = 80;
  std::string term = "xterm-256color";
  std::string lang = "C.UTF-8";
  std::string cwd;                          // "" = the test's own
  std::map<std::string, std::string> env;   // set in the child ("\x01unset": removed)
};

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
    callbacks_.bell = [](void* user) {
      ++static_cast<Terminal*>(user)->bells_;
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
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void start(const Launch& l) {
    vterm_set_size(vt_, l.rows, l.cols);
    rows_ = l.rows;
    cols_ = l.cols;
    struct winsize ws {};
    ws.ws_row = static_cast<unsigned short>(l.rows);
    ws.ws_col = static_cast<unsigned short>(l.cols);
    pid_ = ::forkpty(&fd_, nullptr, nullptr, &ws);
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      ::setenv("TERM", l.term.c_str(), 1);
      ::unsetenv("LC_ALL");
      ::unsetenv("LC_CTYPE");
      ::setenv("LANG", l.lang.c_str(), 1);
      ::unsetenv("ZELT_SCREEN");
      ::unsetenv("ZELT_TYPEAHEAD");
      ::unsetenv("ESCDELAY");
      ::setenv("ZELT_PROBE_START_DELAY", "400", 1);
      for (const auto& [k, v] : l.env) {
        if (v == "\x01unset") {
          ::unsetenv(k.c_str());
        } else {
          ::setenv(k.c_str(), v.c_str(), 1);
        }
      }
      if (!l.cwd.empty() && ::chdir(l.cwd.c_str()) != 0) ::_exit(126);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(l.program.c_str()));
      for (const std::string& a : l.args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(l.program.c_str(), argv.data());
      ::_exit(127);
    }
  }
  void start(int rows = 25, int cols = 80, const char* term = "xterm-256color") {
    Launch l;
    l.rows = rows;
    l.cols = cols;
    l.term = term;
    start(l);
  }

  // All the bytes in one write, as a terminal sends a burst of keys.
  void send(const std::string& keys) {
    ASSERT_EQ(::write(fd_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Feeds the terminal's output to libvterm until `done` holds or `ms`
  // milliseconds pass; whether it held.
  bool wait_until(const std::function<bool()>& done, int ms = 2000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      if (done()) return true;
      pump(20);
    }
    return done();
  }

  // Until `text` shows at row r (from 0), or two seconds pass.
  bool wait_for(int r, const std::string& text, int ms = 2000) {
    return wait_until([&] { return row(r).find(text) != std::string::npos; }, ms);
  }

  // Feeds the output for `ms` milliseconds.
  void settle(int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) pump(10);
  }

  bool shows(const std::string& text) {
    for (int r = 0; r < rows_; ++r) {
      if (row(r).find(text) != std::string::npos) return true;
    }
    return false;
  }

  // Waits for the program to end; its exit status (-2: still running).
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
    for (int c = 0; c < cols_; ++c) {
      VTermScreenCell cell = this->cell(r, c);
      char32_t ch = cell.chars[0] ? cell.chars[0] : U' ';
      out += zelt::term::utf8(ch);
    }
    return out;
  }

  // The whole screen, for failure messages.
  std::string dump() {
    std::string out;
    for (int r = 0; r < rows_; ++r) out += row(r) + "\n";
    return out;
  }

  VTermScreenCell cell(int r, int c) {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
    return cell;
  }

  VTermPos cursor() {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }

  int shape() const { return shape_; }
  int bells() const { return bells_; }
  const std::string& raw() const { return raw_; }

  // Changes the window size, as the operator dragging the window does.
  void resize(int rows, int cols) {
    struct winsize ws {};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ASSERT_EQ(::ioctl(fd_, TIOCSWINSZ, &ws), 0);
    vterm_set_size(vt_, rows, cols);
    rows_ = rows;
    cols_ = cols;
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
  int fd_ = -1;
  pid_t pid_ = -1;
  int shape_ = 0;
  int bells_ = 0;
  int rows_ = 25, cols_ = 80;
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

inline int indexed(const VTermColor& c) { return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -1; }

}  // namespace zelt::test
