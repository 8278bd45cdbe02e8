/*
 * Runs the printer selection as a small state machine: report question, statement question,
 * confirmation, leave. Dialog::ask handles one question and returns an Answer, from which
 * run_selection picks the next step. The numbers collect in the dialog's own NewSelection and
 * reach the shared state only on confirmation, so leaving earlier changes nothing there. Each
 * question must end in Defined before the confirmation is reached.
 */
#include "programs/printers/selection.h"

#include <cmath>
#include <string>

#include "foundation/dialogs.h"
#include "foundation/editor.h"
#include "foundation/error.h"
#include "foundation/lock.h"
#include "foundation/numtext.h"
#include "foundation/screen.h"
#include "foundation/shared_state.h"
#include "programs/printers/places.h"
#include "programs/printers/printer_files.h"
#include "programs/printers/printer_list.h"
#include "programs/printers/selection_screen.h"

namespace zelt::printers {
namespace {

constexpr int kHintPos = 2317;
constexpr const char* kHint = "Enter '?' for the list of available printers";
constexpr int kConfirmPrompt = 1400;
constexpr int kConfirmAnswer = 1411;

// One of the two printer questions.
struct Question {
  cfg::PrinterKind kind;
  int field;
  int description;
  bool escape_allowed;
  int place;
};

const Question kReport{cfg::PrinterKind::Report, kReportField, kReportDescription, true,
                       places::kSelectReportQuestion};
// Escape is off here, so this question is left by a defined printer or by backing up; the
// Statement step has no branch for Answer::Escape.
const Question kStatement{cfg::PrinterKind::Statement, kStatementField, kStatementDescription, false,
                          places::kSelectStatementQuestion};

enum class Answer { Defined, Undefined, Again, BackUp, Escape };

struct Dialog {
  const PrinterFiles& files;
  SharedState& s;
  int network_type;
  NewSelection sel;

  int& number(const Question& q) { return q.kind == cfg::PrinterKind::Report ? sel.report : sel.statement; }

  // The number as its field starts: two characters, blank for none.
  static std::string field_value(int n) { return n == 0 ? "  " : printer_number_text(n); }

  // Asks for the printer of `q`.  Defined: the number names a defined
  // printer and its description is shown.  Undefined: refused with the bell
  // and "*** UNDEFINED ***".  Again: the list picked nothing.
  Answer ask(const Question& q, bool hint) {
    term::Screen& sc = term::screen();
    PlaceScope at(q.place);
    if (hint) {
      sc.normal();
      sc.write_at(kHintPos, kHint);
    }
    // A reference into sel: even a refused number is kept, and the field starts with it when the
    // question comes again.
    int& n = number(q);
    const term::EditResult res =
        term::ask({.position = q.field, .width = 2, .start = field_value(n), .escape_allowed = q.escape_allowed});
    if (res.back_up) return Answer::BackUp;
    if (res.escape) return Answer::Escape;

    // The number goes into a whole-number variable, rounded as BASIC does.
    n = static_cast<int>(std::nearbyint(text_to_number(res.value)));
    if (!res.value.empty() && res.value[0] == '?') {
      const int picked = choose_from_list(files, q.kind, network_type);
      // The list has replaced the selection screen, so all of it is drawn again. This happens
      // before the pick is stored; show_answer below puts the picked number in its field.
      draw_selection_screen(files, s, sel);
      if (picked == 0) return Answer::Again;
      n = picked;
    }

    // Numbers that name no record are refused here, because files.entry would raise error 63 for
    // them.
    bool undefined = n < 1 || n > cfg::kPrinterCapacity;
    std::string description;
    if (!undefined) {
      term::show_answer(q.field, printer_number_text(n), 2);
      // The 50 blanks cover the 44 characters of the hint.
      sc.write_at(kHintPos, std::string(50, ' '));
      cfg::PrinterDefinition p = files.entry(q.kind, n);
      undefined = !p.defined();
      description = p.description;
    }
    sc.position(q.description);
    if (undefined) {
      sc.highlight();
      // The 17 visible characters and 13 blanks overwrite 30 columns of whatever description stood
      // here.
      sc.write("\a*** UNDEFINED ***" + std::string(13, ' '));
      sc.normal();
      return Answer::Undefined;
    }
    sc.write(description);
    return Answer::Defined;
  }
};

enum class Step { Report, Statement, Confirm, Leave };

}  // namespace

void run_selection(const std::string& dir) {
  SharedState& s = state();
  const int network_type = network_type_value(s.network_type);
  PrinterFiles files(dir);
  Dialog d{files, s, network_type, {}};
  draw_selection_screen(files, s, d.sel);

  Step step = Step::Report;
  bool hint = true;
  while (step != Step::Leave) {
    switch (step) {
      case Step::Report: {
        const Answer a = d.ask(kReport, hint);
        // After Again the hint must be written anew, because the redraw wiped it; after a refusal
        // it is not written again.
        hint = a != Answer::Undefined;
        // BackUp, Again and Undefined leave step as it is, so the same question is asked again.
        if (a == Answer::Escape) step = Step::Leave;
        if (a == Answer::Defined) step = Step::Statement;
        break;
      }
      case Step::Statement: {
        const Answer a = d.ask(kStatement, true);
        if (a == Answer::BackUp) step = Step::Report;
        if (a == Answer::Defined) step = Step::Confirm;
        hint = true;
        break;
      }
      case Step::Confirm: {
        const term::EditResult res = term::ask_yes_no(kConfirmPrompt, "OK? (Y/N):", kConfirmAnswer, "", true);
        if (res.back_up) {
          step = Step::Statement;
        } else if (res.escape) {
          step = Step::Leave;
        } else if (res.value == "N") {
          // sel keeps both numbers, so the questions start with them filled in.
          step = Step::Report;
        } else {
          if (s.network_printing == "Y") {
            PlaceScope at(places::kSelectCapture);
            end_print_capture(s.network_type);
          }
          // Both numbers came out of ask as Defined, so they lie within 1 to 15 and fit 16 bits.
          // They are stored after the capture has ended, so an exception from end_print_capture
          // would leave the old pair in place.
          s.report_printer = static_cast<std::int16_t>(d.sel.report);
          s.statement_printer = static_cast<std::int16_t>(d.sel.statement);
          step = Step::Leave;
        }
        hint = true;
        break;
      }
      case Step::Leave:
        break;
    }
  }
}

}  // namespace zelt::printers
