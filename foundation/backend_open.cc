// Opening the program's screen: the terminal when standard input is one,
// otherwise headless.  The end of the program gives the screen up: a last
// snapshot when headless, the terminal restored otherwise.
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "foundation/backend_headless.h"
#include "foundation/backend_ncurses.h"
#include "foundation/screen.h"

namespace zelt::term {

namespace {

void give_up_screen_at_exit() {
  if (!has_screen()) return;
  Backend& b = screen().backend();
  if (auto* h = dynamic_cast<HeadlessBackend*>(&b)) {
    if (!h->handed_over()) screen().hand_over();
  } else if (auto* n = dynamic_cast<NcursesBackend*>(&b)) {
    n->restore_terminal();
  }
}

}  // namespace

void open_program_screen(const std::string& program_name) {
  std::unique_ptr<Backend> backend;
  if (::isatty(0)) {
    backend = make_ncurses_backend();
  } else {
    backend = std::make_unique<HeadlessBackend>(program_name);
  }
  install_screen(std::make_unique<Screen>(std::move(backend)));
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(give_up_screen_at_exit);
  }
}

}  // namespace zelt::term
