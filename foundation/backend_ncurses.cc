// The terminal backend over ncursesw.
#include "foundation/backend_ncurses.h"

#include <stdexcept>

namespace zelt::term {

std::unique_ptr<NcursesBackend> make_ncurses_backend(const std::string& program) {
  throw std::runtime_error(program + ": the terminal screen is not available in this build");
}

}  // namespace zelt::term
