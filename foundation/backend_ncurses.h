// The terminal backend over ncursesw: the 80 x 25 grid at the top left of
// the terminal in the 16 PC colours, frame characters as box drawing, the
// PC key codes from the terminal's keys.
#pragma once

#include <memory>
#include <string>

#include "foundation/screen.h"

namespace zelt::term {

class NcursesBackend : public Backend {
 public:
  // Puts the terminal restored at exit and on fatal signals back as it was.
  virtual void restore_terminal() = 0;
};

// Starts curses on the terminal.  A terminal smaller than 80 x 25 is refused
// (std::runtime_error with a message for the operator).
std::unique_ptr<NcursesBackend> make_ncurses_backend();

}  // namespace zelt::term
