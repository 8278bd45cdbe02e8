/*
 * Asks the operator questions by filling an editor request, running one edit and judging the
 * answer. ask() does a single edit; the yes/no, OK and confirmation loops call it again until an
 * answer, an escape or a back-up ends them. Positions are row * 100 + column, so 424 is row 4,
 * column 24.
 */
#include "foundation/dialogs.h"

#include <array>

#include "foundation/screen.h"

namespace zelt::term {

char upper_letter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

std::string upper_letters(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = upper_letter(c);
  return s;
}

std::string upper_case(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    auto u = static_cast<unsigned char>(c);
    // Compared as unsigned, so codes above 127 are lowered too. '{' (123) becomes '[' (91).
    if (u > 96) c = static_cast<char>(u - 32);
  }
  return s;
}

EditResult ask(const Question& q) {
  // A new request for each edit, because edit_field() clears the permissions and the range in the
  // one it is given. Reusing it would lose escape on the second try.
  EditRequest req;
  req.position = q.position;
  req.type = q.type;
  req.width = q.width;
  req.value = q.start;
  req.escape_allowed = q.escape_allowed;
  req.paging_allowed = q.paging_allowed;
  req.quiet_start = q.quiet_start;
  req.start_column = q.start_column;
  req.min = q.min;
  req.max = q.max;
  EditResult res;
  edit_field(req, res);
  return res;
}

void show_answer(int position, std::string_view value, double width, std::string_view type) {
  EditRequest req;
  req.position = position;
  req.type = std::string(type);
  req.width = width;
  req.value = std::string(value);
  EditResult res;
  display_field(req, res);
}

EditResult ask_yes_no(int prompt_pos, std::string_view prompt, int answer_pos,
                      std::string_view start_answer, bool escape_allowed) {
  Screen& sc = screen();
  sc.normal();
  sc.write_at(prompt_pos, prompt);
  Question q;
  q.position = answer_pos;
  q.start = std::string(start_answer);
  q.escape_allowed = escape_allowed;
  for (;;) {
    EditResult res = ask(q);
    // Tested before the value, so leaving the field is not judged as an answer.
    if (res.back_up || res.escape) return res;
    const char a = res.value.empty() ? ' ' : res.value[0];
    // A lower-case letter is replaced and shown again before the test. "x" becomes "X", is refused
    // without a bell and is the start of the next edit.
    if (a != upper_letter(a)) {
      res.value = std::string(1, upper_letter(a));
      show_answer(answer_pos, res.value);
      q.start = res.value;
    } else {
      q.start = res.value;
    }
    if (res.value == "Y" || res.value == "N") return res;
  }
}

Reply ask_ok(int position, std::string_view start, bool escape_allowed, int padding) {
  Screen& sc = screen();
  Question q;
  // The prompt has ten characters, so one blank column separates it from the answer: 800 puts the
  // field at 811.
  q.position = position + 11;
  q.start = std::string(start);
  q.escape_allowed = escape_allowed;
  for (;;) {
    sc.normal();
    // Written again each round. The padding may cover the answer column, so the prompt must come
    // before the edit draws the field.
    sc.write_at(position, "OK? (Y/N):" + std::string(static_cast<std::size_t>(padding), ' '));
    const EditResult res = ask(q);
    if (res.escape) return Reply::Escape;
    if (res.back_up) return Reply::BackUp;
    const char a = upper_letter(res.value.empty() ? ' ' : res.value[0]);
    if (a == 'Y') return Reply::Yes;
    if (a == 'N') return Reply::No;
    sc.bell();
  }
}

Reply confirm(const Confirmation& c) {
  Screen& sc = screen();
  Question q;
  q.position = c.field;
  q.width = 2;
  q.start = c.start;
  q.escape_allowed = c.escape_allowed;
  for (;;) {
    if (c.highlight) sc.highlight(); else sc.normal();
    sc.write_at(c.position, c.text);
    sc.normal();
    const EditResult res = ask(q);
    if (res.escape) return Reply::Escape;
    if (res.back_up && c.back_up_ends) return Reply::BackUp;
    // The back_up guard keeps a field that already reads "ok" from confirming when the operator
    // only backed out. Such a back-up counts as a refusal below.
    if (!res.back_up && (res.value == "ok" || res.value == "OK")) return Reply::Yes;
    if (c.bell_on_refusal) sc.bell();
  }
}

void task_complete(int position) {
  Confirmation c;
  c.position = position;
  c.text = std::string(kTaskComplete);
  // 41 is the length of the text, so the field follows it directly; both must change together.
  c.field = position + 41;
  c.start = "  ";
  c.escape_allowed = true;
  c.bell_on_refusal = true;
  confirm(c);
}

bool printer_ready(std::string_view setup) {
  Screen& sc = screen();
  sc.clear();
  sc.normal();
  sc.write_at(200, setup);
  sc.write_at(400, "ENTER 'OK' WHEN READY...");
  for (;;) {
    // With no start value the editor fills the field with two blanks, so every try begins empty.
    const EditResult res = ask({.position = 424, .width = 2, .escape_allowed = true});
    if (res.escape) return false;
    if (!res.back_up && upper_letters(res.value) == "OK") return true;
  }
}

std::string month_name(int month) {
  static const std::array<const char*, 12> names = {
      "January", "February", "March",     "April",   "May",      "June",
      "July",    "August",   "September", "October", "November", "December"};
  return month >= 1 && month <= 12 ? names[month - 1] : "";
}

}  // namespace zelt::term
