/*
 * Runs the integration menu as an endless loop: draw, read one character, start the chosen job,
 * and draw again if the job comes back. The loop is left only through return_to_menu().
 */
#include "programs/integration/menu.h"

#include <string>

#include "foundation/dialogs.h"
#include "foundation/editor.h"
#include "foundation/error.h"
#include "foundation/numtext.h"
#include "foundation/screen.h"
#include "foundation/shared_state.h"
#include "foundation/trap.h"
#include "programs/integration/client_jobs.h"
#include "programs/integration/places.h"

namespace zelt::mvk {
namespace {

// Row 8, column 26. draw_menu() starts on row 4 and ends four lines before the prompt, so another
// menu line would move the prompt and this position with it.
constexpr int kChoicePos = 826;

void draw_menu() {
  term::Screen& s = term::screen();
  s.clear();
  s.draw_box("< MORVIK CLIENT/CASE INTEGRATION >", 100);
  s.normal();
  s.position(400);
  s.write("  1) MERGE MORVIK CLIENT/CASE CHANGES");
  s.end_line();
  s.write("  2) INITIAL TRANSFER OF ALL ZELT CLIENT/CASE INFORMATION TO MORVIK");
  s.end_line();
  s.write("  R) RETURN TO SYSTEM MENU");
  s.end_line();
  s.end_line();
  s.write("SELECT OPTION (1-2 or R):");
}

}  // namespace

// Reads the one-character choice: "1" or "2" (returned as 1 or 2); "R" or
// escape leaves for the main menu.  Anything else asks again.
int read_menu_choice(int field_pos) {
  for (;;) {
    const term::EditResult res = term::ask({.position = field_pos, .type = "SA", .start = " ", .escape_allowed = true});
    if (res.escape) return 0;
    if (res.back_up) continue;
    // An empty answer counts as a blank, so no character is read from an empty text.
    char c = res.value.empty() ? ' ' : res.value[0];
    if (c != term::upper_letter(c)) {
      c = term::upper_letter(c);
      term::show_answer(field_pos, std::string(1, c), 1, "SA");
    }
    if (c == 'R') return 0;
    const int choice = static_cast<int>(text_to_number(std::string(1, c)));
    if (choice == 1 || choice == 2) return choice;
  }
}

void integration_menu(Run& run) {
  for (;;) {
    set_place(places::kMvkMenu);
    draw_menu();
    // Cleared on each pass, before the choice is read and a job starts.
    state().selection = 0;
    const int choice = read_menu_choice(kChoicePos);
    // This call must not come back: control would fall to the else below and start the transfer
    // for choice 0.
    if (choice == 0) return_to_menu();
    if (choice == 1) merge_client_changes(run);
    else initial_transfer(run);
  }
}

}  // namespace zelt::mvk
