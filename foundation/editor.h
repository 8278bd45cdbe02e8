// The field-input editor and the keyboard waits built on the screen.
//
// A caller keeps one EditRequest and one EditResult per form, fills the
// request before each edit and reads the result after it, as the forms of
// the system do.  The one-shot options of the request (escape, paging, F2,
// F5, range max, start column) are reset by the editor when an edit
// finishes; min and quiet start are the caller's.
#pragma once

#include <string>
#include <string_view>

namespace zelt {
struct SharedState;
}

namespace zelt::term {

struct EditRequest {
  int position = 0;        // screen position of the field's first character
  std::string type = "A";  // "A", "N", "D", "AD", "PA", "PN", "SA", "SN", "M"
  double width = 1;        // w.d
  std::string value;       // "D"/"AD": a whole number of minor units
  bool escape_allowed = false;
  bool paging_allowed = false;
  bool f2_allowed = false;
  bool f5_allowed = false;
  double min = 0;
  double max = 0;  // 0: no range check
  int start_column = 0;
  bool quiet_start = false;
};

struct EditResult {
  std::string value;       // display form (padded, right-aligned amount)
  double amount = 0;       // "D" types: signed whole minor units
  std::string digit_text;  // "D" types with d > 0: value without the point
  bool back_up = false;
  bool escape = false;
  int paging = 0;          // 2: F3/PgUp, 1: F4/PgDn
  bool f5 = false;
  bool f2 = false;         // set by the editor, cleared only by the caller
  bool enter = false;
};

// Key codes the editor uses, from the shared state (defaults 8, 9, 22, 27).
struct KeyCodes {
  int back = 8;
  int forward = 9;
  int insert = 22;
  int escape = 27;
};
void set_key_codes(const KeyCodes& keys);
// The key codes of the shared state; a code of 0 keeps its default.
void set_key_codes_from(const SharedState& s);
const KeyCodes& key_codes();

// Edits the field of `req` on the program's screen.
void edit_field(EditRequest& req, EditResult& res);
// The display step alone, editing off.
void display_field(EditRequest& req, EditResult& res);

// The working buffer as the last edit left it: what the operator typed,
// also when the edit ended with back-up (forms keep it for "SA" fields).
const std::string& working_buffer();

// The escape flag of the keyboard waits and the report output.
bool& escape_flag();

// Check for interruption: drops waiting keys; the escape key runs the pause.
void check_interruption();
// Pause: "DEPRESS ANY KEY TO CONTINUE" at 2200 when the report goes to the
// printer or is not displayed; escape sets the escape flag.
void pause();
// Waits for any key but code 31; the escape key sets the escape flag.
void wait_any_key();

}  // namespace zelt::term
