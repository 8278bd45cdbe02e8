/*
 * Draws a titled box with a one-line notice and waits for the operator before returning to the
 * caller.
 */
#include "programs/maintenance/selections.h"

#include "foundation/editor.h"
#include "foundation/screen.h"

namespace zelt::edetc {

void selection_not_available() {
  term::Screen& s = term::screen();
  s.clear();
  s.draw_box("< ZELT MAINTENANCE >", 0);
  s.highlight();
  s.write_at(1020, "THIS SELECTION IS NOT YET AVAILABLE");
  s.normal();
  term::pause();
}

}  // namespace zelt::edetc
