// The system's dialogs: the one question-asking call, the yes/no questions,
// "OK? (Y/N):", the "ok" confirmation and "TASK COMPLETE" steps, the
// upper-case rules of answers and the month names.  Every program asks
// through these instead of filling editor requests by hand.
#pragma once

#include <string>
#include <string_view>

#include "foundation/editor.h"

namespace zelt::term {

// ---------------------------------------------------------------- upper case

// One-letter answers: codes 97 to 122 lose 32, everything else stays.
char upper_letter(char c);
std::string upper_letters(std::string_view text);
// The maintenance jobs' answers and codes: every code above 96 loses 32.
std::string upper_case(std::string_view text);

// ---------------------------------------------------------------- questions

// One field to edit: where, of which type and width, from which value.
struct Question {
  int position = 0;
  std::string type = "A";
  double width = 1;
  std::string start = "";
  bool escape_allowed = false;
  bool paging_allowed = false;
  bool quiet_start = false;
  int start_column = 0;
  double min = 0;
  double max = 0;  // 0: no range check
};

// Edits the field of `q` once and returns what the editor returned.
EditResult ask(const Question& q);
// Shows `value` in a field of `type` and `width` at `position` (display
// step only).
void show_answer(int position, std::string_view value, double width = 1, std::string_view type = "A");

// ---------------------------------------------------------------- yes/no

// Ask yes/no: the prompt at prompt_pos, a one-character "A" field at
// answer_pos, asked again until "Y" or "N" (a lower-case letter becomes
// upper case and is shown again).  Back-up and escape (when allowed) end it
// with the flags set in the result.
EditResult ask_yes_no(int prompt_pos, std::string_view prompt, int answer_pos,
                      std::string_view start_answer = " ", bool escape_allowed = false);

enum class Reply { Yes, No, BackUp, Escape };

// "OK? (Y/N):" and `padding` spaces at `position`, a one-character answer at
// position + 11 starting from `start`.  Anything but Y or N (either case)
// rings the bell and asks again; back-up and escape (when allowed) are the
// caller's.
Reply ask_ok(int position, std::string_view start = " ", bool escape_allowed = false, int padding = 0);

// ---------------------------------------------------------------- ok steps

// The confirmation step: `text` at `position`, a two-character "A" field at
// `field` starting from `start`, asked again until the answer is exactly
// "ok" or "OK" (Reply::Yes), back-up (Reply::BackUp, only when
// back_up_ends) or escape (Reply::Escape, when allowed).
struct Confirmation {
  int position = 0;
  std::string text;
  int field = 0;
  std::string start = " ";
  bool escape_allowed = false;
  bool back_up_ends = false;
  bool highlight = false;       // the text in the highlight colour
  bool bell_on_refusal = false; // a refused answer rings the bell
};
Reply confirm(const Confirmation& c);

inline constexpr std::string_view kTaskComplete = "TASK COMPLETE - ENTER 'OK' TO CONTINUE...";

// "TASK COMPLETE - ENTER 'OK' TO CONTINUE..." at `position`, answered at
// position + 41 from two spaces until "ok" or "OK" (or escape); refused
// answers ring the bell.
void task_complete(int position);

// The printer set-up step of a printed list: the screen cleared, `setup`
// ("SETUP PRINTER FOR STATUS REPORT") at 200 and "ENTER 'OK' WHEN READY..."
// at 400, a two-character "A" field at 424 asked until its letters, in
// either case, read OK (true); escape gives false, back-up asks again.
bool printer_ready(std::string_view setup);

// ---------------------------------------------------------------- months

// "January" ... "December" for 1 to 12; empty outside.
std::string month_name(int month);

}  // namespace zelt::term
