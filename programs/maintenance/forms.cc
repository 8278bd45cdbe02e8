/*
 * Holds the layouts of the maintenance forms and the engine that edits a record through them.
 * run_record_prompt asks for a record number, has the caller load that record into the Form, runs
 * the form and calls save when the outcome is Accepted. Form::run moves through the fields that
 * apply, passing each answer to the validate hook before it is stored in the form's own record.
 * Nothing here writes a file; that is left to the callers' hooks. Field numbers count from 1, and
 * so do form numbers.
 */
#include "programs/maintenance/forms.h"

#include <cmath>
#include <utility>

#include "foundation/editor.h"
#include "foundation/numtext.h"
#include "foundation/screen.h"
#include "foundation/shared_state.h"

namespace zelt::edetc {
namespace {

using term::screen;

std::vector<FormDef> g_table;

bool ends_with(std::string_view s, char c) { return !s.empty() && s.back() == c; }
// Types D and AD count as numbers and are stored from the amount. Type N does not: its answer is
// stored as text.
bool numeric_type(std::string_view type) { return ends_with(type, 'D'); }

FieldDef fd(int label_pos, std::string label, bool step, int input_pos, std::string type,
            double width) {
  return FieldDef{label_pos, std::move(label), step, input_pos, std::move(type), width};
}

// w.d as the programs' single-precision width variables hold it.
double width_of(int w, int d) { return to_single(w + d / 10.0); }

}  // namespace

std::vector<FormDef> read_form_table(int account_decimals) {
  std::vector<FormDef> t(4);

  t[0].message_pos = 1000;
  t[0].fields = {
      fd(438, "LEVEL (1-9)", false, 451, "N", 1),
      fd(500, "NAME", false, 515, "PA", 20),
      fd(541, "INITIALS", false, 551, "PA", 3),
      fd(600, "HOURLY RATE 1", false, 615, "AD", width_of(7, 2)),
      fd(700, "HOURLY RATE 2", false, 715, "AD", width_of(7, 2)),
      fd(800, "HOURLY RATE 3", false, 815, "AD", width_of(7, 2)),
      fd(636, "HOURLY RATE 4", false, 651, "AD", width_of(7, 2)),
      fd(736, "HOURLY RATE 5", false, 751, "AD", width_of(7, 2)),
      fd(836, "HOURLY RATE 6", false, 851, "AD", width_of(7, 2)),
  };

  t[1].message_pos = 1900;
  t[1].fields = {
      fd(424, "ALPHA CODE", false, 436, "PA", 3),
      fd(458, "SALES TAX? (Y/N)", false, 476, "A", 1),
      fd(500, "TYPE (0-6 or 9)", false, 517, "N", 1),
      fd(537, "RATE", false, 543, "AD", width_of(8, 3)),
      fd(558, "AMOUNT", false, 566, "D", width_of(11, 2)),
      fd(600, "BILL CODE (0-3)", false, 617, "N", 1),
      fd(647, "EXPENSE/ADVANCE/FEE (E,A,F)", false, 676, "A", 1),
      fd(700, "G/L DEBIT ACCOUNT", true, 719, "D", 9),
      fd(748, "G/L CREDIT ACCOUNT", true, 768, "D", 9),
      fd(800, "DESCRIPTION", true, 813, "SA", 50),
  };
  for (int line = 2; line <= 11; ++line)
    t[1].fields.push_back(fd(0, "", true, 813 + 100 * (line - 1), "SA", 50));
  // The account widths follow the account format of the installation.
  t[1].fields[7].width = width_of(9, account_decimals);
  // Replaces the plain 9 set above: with two account decimals the width becomes 9.2. Indexes 7 and
  // 8 are the debit and credit accounts, so a field inserted before them must move these indexes
  // too.
  t[1].fields[8].width = width_of(9, account_decimals);

  t[2].message_pos = 700;
  t[2].fields = {fd(500, "DESCRIPTION", false, 515, "PA", 30)};

  t[3].message_pos = 1600;
  for (int i = 1; i <= 9; ++i)
    t[3].fields.push_back(fd(400 + 100 * i, "LEVEL " + std::to_string(i) + " DESCRIPTION", false,
                             421 + 100 * i, "PA", 20));
  return t;
}

const FormDef& form_def(int k) {
  // Until set_form_table is called, the table is built with no account decimals. The reference
  // returned points into g_table and is no longer valid once the table is replaced; a k outside
  // the table throws.
  if (g_table.empty()) g_table = read_form_table(0);
  return g_table.at(k - 1);
}

void set_form_table(std::vector<FormDef> table) { g_table = std::move(table); }

bool is_delete_request(std::string_view value) {
  // The first six characters decide, in either case: "delete it" is a request, "DELET" is not.
  return value.size() >= 6 && term::upper_case(value.substr(0, 6)) == "DELETE";
}

Form::Form(const FormDef& def, std::vector<Field> bindings, FormHooks hooks)
    : def_(def), bindings_(std::move(bindings)), hooks_(std::move(hooks)) {
  // Every field gets a binding: missing ones become zero-width text at offset 0, surplus ones are
  // cut off. The record is then made just long enough for the binding that reaches farthest, so
  // offset 4 with width 30 gives at least 34 bytes.
  bindings_.resize(def_.fields.size(), Field{0, 0, Kind::Left});
  int length = 0;
  for (const Field& b : bindings_) length = std::max(length, b.offset + b.width);
  record_ = Record(static_cast<std::size_t>(length));
}

std::string Form::stored_value(int f) const {
  const Field& b = binding(f);
  if (b.kind == Kind::Double || b.kind == Kind::Single)
    return number_to_text(record_.number(b), Precision::Double);
  return record_.raw(b);
}

void Form::show_value(int f, std::string_view value) {
  const FieldDef& d = field(f);
  term::show_answer(d.input_pos, value, d.width, d.type);
}

void Form::show_field(int f) {
  show_value(f, stored_value(f));
  if (hooks_.show_extra) hooks_.show_extra(f);
}

void Form::walk(bool with_values) {
  term::Screen& s = screen();
  for (int f = 1; f <= field_count(); ++f) {
    if (!applies(f)) continue;
    const FieldDef& d = field(f);
    if (d.label_pos != 0) {
      s.normal();
      s.write_at(d.label_pos, d.label + ":");
    }
    if (with_values) show_field(f);
  }
  s.normal();
}

void Form::draw_full(std::string_view title, std::string_view key_label) {
  term::Screen& s = screen();
  s.clear();
  s.draw_box(title, 0);
  s.normal();
  if (!key_label.empty()) s.write_at(400, std::string(key_label) + ":");
  walk(false);
}

void Form::draw_values() { walk(true); }

void Form::clear_message_lines(int lines) {
  term::Screen& s = screen();
  s.normal();
  for (int i = 0; i < lines; ++i) s.write_at(def_.message_pos + 100 * i, std::string(78, ' '));
}

void Form::clear_message_line() { clear_message_lines(1); }

int Form::next_applying(int f) const {
  for (int g = f + 1; g <= field_count(); ++g)
    if (applies(g)) return g;
  // 0 means that no later field applies, which run takes as the end of the form. The two searches
  // below fall back to field 1 instead.
  return 0;
}

int Form::previous_applying(int f) const {
  for (int g = f - 1; g >= 1; --g)
    if (applies(g)) return g;
  return 1;
}

int Form::last_applying() const {
  for (int g = field_count(); g >= 1; --g)
    if (applies(g)) return g;
  return 1;
}

void Form::store(int f) {
  const FieldDef& d = field(f);
  const Field& b = binding(f);
  if (!numeric_type(d.type)) {
    record_.set_text(b, result_.value);
  } else if (b.kind == Kind::Double || b.kind == Kind::Single) {
    record_.set_number(b, result_.amount);
  } else if (!result_.digit_text.empty()) {
    // Digits are right-aligned in the field: "1234" in a width of 9 gets five blanks in front.
    // Longer text keeps its first b.width characters, and the max with 0 stops the blank count
    // from turning negative.
    record_.put(b.offset, std::string(std::max<int>(0, b.width - int(result_.digit_text.size())), ' ') +
                              result_.digit_text.substr(0, b.width));
  } else {
    Field as_text{b.offset, b.width, Kind::NumText};
    record_.set_number(as_text, result_.amount);
  }
}

term::Reply Form::ask_ok() {
  screen().normal();
  screen().write_at(2325, std::string(35, ' '));
  clear_message_lines(4);
  return term::ask_ok(def_.message_pos, " ", false, 68);
}

Outcome Form::run() {
  term::Screen& s = screen();
  bool rejected = false;  // the previous validation rejected its value
  int f = 1;
  for (;;) {
    // One pass over the fields; `f` is where it starts.
    bool to_end = false;
    while (!to_end) {
      current_ = f;
      // Runs before the stored value is read, so a value the hook puts into the record appears in
      // the question.
      if (hooks_.before_field) hooks_.before_field(f);
      std::string value = stored_value(f);
      bool edit_again = true;
      while (edit_again) {
        edit_again = false;
        const FieldDef& d = field(f);
        term::Question q;
        q.position = d.input_pos;
        q.type = d.type;
        q.width = d.width;
        q.start = value;
        q.escape_allowed = true;
        q.paging_allowed = d.step;
        q.start_column = start_column_;
        // The start column holds for one question; later ones start at column 0 unless it is set
        // again.
        start_column_ = 0;
        result_ = term::ask(q);

        // The old message goes before validation runs, because validation may write a new one on
        // the same line.
        if (rejected) clear_message_line();
        Verdict v = hooks_.validate ? hooks_.validate(*this, f) : Verdict::Accept;
        // delete_request sets this mode from inside the validate hook. Leaving here keeps the
        // typed word DELETE out of the record.
        if (mode_ == Mode::Delete) return Outcome::Deleted;
        if (v == Verdict::Reject) {
          rejected = true;
          s.bell();
          // Edit again from the value as typed (numbers as minor units).
          value = numeric_type(d.type) ? number_to_text(result_.amount, Precision::Double)
                                       : result_.value;
          edit_again = true;
          continue;
        }
        rejected = false;

        if (result_.back_up) {
          // Validation has already run at this point, even for an answer that backs up or escapes.
          if (f == 1) return Outcome::BackedOut;
          if (d.type == "SA") {
            // The typed text stays in the line, as the editor's buffer holds it.
            result_.value = term::working_buffer();
            store(f);
          }
          f = previous_applying(f);
          break;  // continue the pass at the previous field
        }
        if (hooks_.after_field) hooks_.after_field(f);
        // Escape goes to the closing question without storing the answer just typed; the field
        // keeps its earlier value.
        if (result_.escape) {
          to_end = true;
          break;
        }
        store(f);
        // The limit of 10 keeps paging to the two account fields of the second form (8 and 9). Its
        // description lines, from field 10 on, also allow paging but go on to the next field.
        if (result_.paging != 0 && d.step && f < 10) {
          value = stored_value(f);  // the validation moved to the account reached
          edit_again = true;
          continue;
        }
        f = next_applying(f);
        if (f == 0) to_end = true;
      }
    }

    // End of the form.
    const term::Reply answer = ask_ok();
    if (answer == term::Reply::Yes) return Outcome::Accepted;
    if (answer == term::Reply::No) {
      f = 1;
    } else {
      // Backing out of the closing question returns to the last field, which the hook may choose;
      // No starts again at field 1 with the stored values kept.
      f = hooks_.last_field ? hooks_.last_field() : last_applying();
    }
  }
}

Verdict Form::delete_request(int f) {
  if (!is_delete_request(result_.value)) return Verdict::Accept;
  term::Screen& s = screen();
  const int mp = def_.message_pos;
  for (;;) {
    s.normal();
    s.write_at(mp, "ARE YOU SURE? (Y/N):");
    term::Question q;
    q.position = mp + 22;
    q.start = " ";
    const term::EditResult res = term::ask(q);
    s.normal();
    s.write_at(mp, std::string(30, ' '));
    const std::string a = res.value.substr(0, 1);
    if (a == "N" || a == "n") {
      // After N the stored value replaces the typed word, so run stores it back unchanged and
      // moves to the next field.
      result_.value = stored_value(f);
      show_field(f);
      return Verdict::Accept;
    }
    if (a == "Y" || a == "y") break;
    s.bell();  // refused answer
  }
  if (hooks_.refuse_delete && hooks_.refuse_delete()) {
    result_.value = stored_value(f);
    return Verdict::Reject;
  }
  // Set even when there is no delete_record hook: it is this mode, not the verdict, that makes run
  // end with Deleted.
  mode_ = Mode::Delete;
  if (hooks_.delete_record) hooks_.delete_record();
  return Verdict::Accept;
}

std::string maximum_message(int maximum, std::string_view noun) {
  return "SYSTEM CONFIGURED FOR A MAXIMUM OF" + number_to_text(maximum) + " " + std::string(noun);
}

void run_record_prompt(Form& form, const RecordPrompt& p) {
  term::Screen& s = screen();
  const int mp = form.message_position();
  std::string last = "   ";
  for (;;) {
    // Step 1: the form, full.
    form.draw_full(p.title, p.key_label);
    for (;;) {
      term::Question q;
      q.position = p.key_pos;
      q.type = "N";
      q.width = 3;
      q.start = last;
      q.escape_allowed = true;
      q.quiet_start = true;
      const term::EditResult res = term::ask(q);
      if (res.back_up) break;  // redraw
      if (res.escape) {
        s.highlight();
        s.write_at(p.key_pos, "END");
        s.normal();
        for (;;) {
          const int k = s.read_key();
          if (k == term::key_codes().back) break;
          if (k == 13) return;
        }
        break;  // back key: redraw
      }
      // Kept as the starting answer of the next prompt, so the operator can return to the same
      // record.
      last = res.value;
      const int n = static_cast<int>(text_to_number(res.value));
      s.highlight();
      // Written for every number, so a valid one wipes an earlier message. With a maximum of 50,
      // entering 51 shows the message and 0 only sounds the bell.
      s.write_at(mp, n > p.maximum ? maximum_message(p.maximum, p.noun) : std::string(60, ' '));
      s.normal();
      if (n < 1 || n > p.maximum) {
        s.bell();
        continue;
      }
      const Mode mode = p.load ? p.load(form, n) : Mode::Change;
      // Must be set anew for each record: after a deletion the form is still in Delete mode, and
      // run would end at its first answer.
      form.set_mode(mode);
      if (mode == Mode::Change) form.draw_values();
      const Outcome o = form.run();
      if (o == Outcome::Accepted && p.save) p.save(form, n);
      break;  // back to step 1
    }
  }
}

}  // namespace zelt::edetc
