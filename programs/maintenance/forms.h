// The data-entry forms of the maintenance program and the input loop that
// every maintenance job runs them with.
//
// The four forms are data (form_table()): per field a label position and
// text, a step flag, an input position, a field type code and a width w.d.
// A Form edits one record: each field is bound to a Field of a working
// Record (a view onto the record being edited, or a buffer of copies), and
// the job plugs its own behaviour in through FormHooks.  Nothing of the
// loop is written twice: the transaction code and timekeeper jobs use the
// same Form::run() as categories and levels.
//
// Hook interface (every hook is optional; an empty hook does nothing):
//
//   applies(f)        -> bool   Does field f apply?  Used when the form is
//                               drawn and in both directions of the loop
//                               (fields that do not apply are skipped).
//                               Empty: every field applies.
//   before_field(f)             Per-field display before field f is edited
//                               (help line, value lists).  May call
//                               set_start_column() for the coming edit.
//   validate(form, f) -> Verdict
//                               Called after every edit of field f (also
//                               when the edit ended with back-up or escape).
//                               form.result() holds the edit result and may
//                               be changed: value (the text stored for text
//                               fields), amount (stored for numeric fields
//                               bound to an MBF double), digit_text (stored
//                               for numeric fields bound to a text field).
//                               It may change other fields (set_text /
//                               set_number on record() and show_field()),
//                               write messages at message_position(), and
//                               call delete_request(f).  Reject rings the
//                               bell and edits the field again from the
//                               value as typed.
//   after_field(f)              After field f was accepted and not backed
//                               up, before escape is looked at and before
//                               the value is stored.
//   show_extra(f)               Extra text shown whenever field f is shown
//                               (bill code name, level description).
//   refuse_delete()   -> bool   Refusal test of a confirmed deletion; true
//                               refuses it (the field gets its stored value
//                               back and is edited again from it).
//   delete_record()             Writes the free record of the confirmed
//                               deletion and frees what goes with it.
//   last_field()      -> int    The field that back-up at "OK? (Y/N):"
//                               edits again; called when the operator
//                               backs up there.  Empty: the last field
//                               that applies.
//
// The record-number prompt (run_record_prompt) wraps a form for the jobs
// that edit records by number: it asks for the number, refuses numbers
// outside 1 to the configured maximum with the maximum message and the
// bell, lets the job load the record (RecordPrompt::load decides add or
// change), runs the form and lets the job write it (RecordPrompt::save).
// It returns when the operator ends at "END" with Enter.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/dialogs.h"
#include "foundation/editor.h"
#include "foundation/record.h"

namespace zelt::edetc {

struct FieldDef {
  int label_pos = 0;  // 0: no label
  std::string label;
  bool step = false;  // F3/F4 end the edit at column 0 (step signal)
  int input_pos = 0;
  std::string type;   // field editor type code
  double width = 1;   // w.d
};

struct FormDef {
  int message_pos = 0;
  std::vector<FieldDef> fields;  // field f is fields[f - 1]
};

enum FormNumber { kTimekeeperForm = 1, kCodeForm = 2, kCategoryForm = 3, kLevelForm = 4 };

// Reads the constant form table; the widths of form 2 fields 8 and 9 (the
// G/L accounts) become 9 + s / 10 for s account decimals.
std::vector<FormDef> read_form_table(int account_decimals);
// The table read at start-up (read_form_table with the account format of
// the shared state).  form_def(k) is form k, 1 to 4.
const FormDef& form_def(int k);
void set_form_table(std::vector<FormDef> table);

enum class Mode { Add, Change, Delete };
enum class Outcome { Accepted, BackedOut, Deleted };
enum class Verdict { Accept, Reject };

// True when the first six characters, upper-cased, spell DELETE.
bool is_delete_request(std::string_view value);

class Form;

struct FormHooks {
  std::function<bool(int f)> applies;
  std::function<void(int f)> before_field;
  std::function<Verdict(Form& form, int f)> validate;
  std::function<void(int f)> after_field;
  std::function<void(int f)> show_extra;
  std::function<bool()> refuse_delete;
  std::function<void()> delete_record;
  std::function<int()> last_field;
};

class Form {
 public:
  // Form `def` editing `record`; bindings[f - 1] is the record field of
  // form field f.  A numeric field (type ending in "D") bound to a Double is
  // stored as its whole number of minor units; bound to anything else, as
  // the editor's digit text right-aligned in the field.
  Form(const FormDef& def, std::vector<Field> bindings, FormHooks hooks = {});

  const FormDef& def() const { return def_; }
  int field_count() const { return static_cast<int>(def_.fields.size()); }
  const FieldDef& field(int f) const { return def_.fields[f - 1]; }
  const Field& binding(int f) const { return bindings_[f - 1]; }
  int message_position() const { return def_.message_pos; }

  Record& record() { return record_; }
  const Record& record() const { return record_; }
  void set_record(Record r) { record_ = std::move(r); }

  Mode mode() const { return mode_; }
  void set_mode(Mode m) { mode_ = m; }
  int current_field() const { return current_; }
  FormHooks& hooks() { return hooks_; }

  bool applies(int f) const { return !hooks_.applies || hooks_.applies(f); }

  // Clears the screen, draws the title box, the key label at 400 with ":"
  // (none when key_label is empty) and the labels of the fields that apply.
  void draw_full(std::string_view title, std::string_view key_label);
  // The same field walk without the title, showing every value too.
  void draw_values();
  // Shows the stored value of field f at its input position (display step).
  void show_field(int f);
  // The value the editor starts from: stored text, or for a numeric field
  // bound to an MBF double the number-to-text of its whole number.
  std::string stored_value(int f) const;
  // Shows `value` (not the stored one) at the input position of field f in
  // its display format: a value the validation changed and shows again
  // before the loop stores it.
  void show_value(int f, std::string_view value);

  // The input loop.
  Outcome run();

  // The edit result being validated (see validate in the header comment).
  term::EditResult& result() { return result_; }
  // Column the next edit starts at (cleared when used).
  void set_start_column(int c) { start_column_ = c; }

  // Delete confirmation for the validation of field f: not a delete request
  // -> Accept with the value as typed; "N" -> the stored value is put back
  // and shown, Accept; refused by refuse_delete -> the stored value is put
  // back, Reject; confirmed -> mode Delete, delete_record() runs, Accept
  // (the loop then ends with Outcome::Deleted).
  Verdict delete_request(int f);

  // 78 spaces at the message position (the message line).
  void clear_message_line();
  // `lines` lines of 78 spaces from the message position.
  void clear_message_lines(int lines);

 private:
  void store(int f);
  void walk(bool with_values);
  int next_applying(int f) const;
  int previous_applying(int f) const;
  int last_applying() const;
  // "OK? (Y/N):" at the message position.
  term::Reply ask_ok();

  FormDef def_;
  std::vector<Field> bindings_;
  FormHooks hooks_;
  Record record_;
  Mode mode_ = Mode::Change;
  int current_ = 1;
  int start_column_ = 0;
  term::EditResult result_;
};

// One run of the record-number prompt.
struct RecordPrompt {
  std::string title;      // "< ADD/CHANGE/DELETE CATEGORY >"
  std::string key_label;  // "CATEGORY"
  int key_pos = 415;      // key input position
  int maximum = 0;        // configured maximum
  std::string noun;       // "CATEGORIES": ends the maximum message
  // Reads record n into form.record() and returns Mode::Add (the record was
  // free; the job puts its new-record start into form.record()) or
  // Mode::Change.
  std::function<Mode(Form& form, int n)> load;
  // Writes record n (and what goes with it) after the form was accepted.
  std::function<void(Form& form, int n)> save;
};

// "SYSTEM CONFIGURED FOR A MAXIMUM OF" + number-to-text(maximum) + " " + noun.
std::string maximum_message(int maximum, std::string_view noun);

// Runs the prompt until the operator answers "END" with Enter.
void run_record_prompt(Form& form, const RecordPrompt& prompt);

}  // namespace zelt::edetc
