// The form machinery in-process on the virtual screen: the paths of the
// input loop that the maintenance jobs reach through their hooks.
#include "programs/maintenance/forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/backend_virtual.h"
#include "foundation/mbf.h"
#include "foundation/screen.h"

namespace zelt::edetc {
namespace {

using term::install_virtual_screen;
using term::screen;

// Three fields: a text, a step-flagged amount bound to an MBF double, and a
// 7.2 amount bound to a 6-character digit text.
FormDef three_fields() {
  // The widths matter to the stored forms tested below: 10 characters of text, a whole number of
  // up to 9 digits, and 7.2, whose digit text is kept without its point.
  FormDef d;
  d.message_pos = 1000;
  d.fields = {
      {500, "NAME", false, 510, "PA", 10},
      {600, "ACCOUNT", true, 610, "D", 9},
      {700, "RATE", false, 710, "AD", to_single(7.2)},
  };
  return d;
}
// The bindings lie side by side: bytes 0 to 9 the name, 10 to 17 the double, 18 to 23 the digit
// text. Together they fill the 24 bytes that stored() allocates.
const std::vector<Field> kBindings = {{0, 10, Kind::Left}, {10, 8, Kind::Double}, {18, 6, Kind::Right}};

Record stored(const std::string& name, double account, const std::string& rate) {
  Record r(24);
  r.set_text(kBindings[0], name);
  r.set_number(kBindings[1], account);
  // The rate goes in as raw bytes at offset 18, with no alignment or padding here, so callers pass
  // exactly six characters, such as "   000".
  r.put(18, rate);
  return r;
}

// Filled from the hooks a test installs. A field number appears twice when the loop opens the
// field again; the repeated edit after a step signal adds no entry to edited.
struct Trace {
  std::vector<int> edited;  // fields in the order they were edited
  std::vector<int> after;
};

TEST(FormLoop, StoresTextDoubleAndDigitFields) {
  // The typed 150 belongs to a 7.2 field, so it counts as 150.00 and is stored as the digits
  // 15000, right-aligned in six characters. The account has no decimals, so 1234 stays 1234.
  install_virtual_screen("SMITH{ENTER}1234{ENTER}150{ENTER}Y{ENTER}");
  Form form(three_fields(), kBindings);
  form.set_record(stored("", 0, "   000"));
  ASSERT_EQ(form.run(), Outcome::Accepted);
  EXPECT_EQ(form.record().raw(kBindings[0]), "SMITH     ");
  EXPECT_EQ(form.record().number(kBindings[1]), 1234);
  EXPECT_EQ(form.record().raw(kBindings[2]), " 15000") << "digit text of 150.00";
  EXPECT_EQ(screen().text_at(1000, 10), "OK? (Y/N):");
}

TEST(FormLoop, FieldsThatDoNotApplyAreSkippedBothWays) {
  // Field 2 does not apply: 1 -> 3 -> OK, back-up at OK -> 3, back-up -> 1.
  install_virtual_screen("A{ENTER}{ENTER}{BS}{BS}{BS}");
  Trace t;
  FormHooks h;
  h.applies = [](int f) { return f != 2; };
  h.before_field = [&](int f) { t.edited.push_back(f); };
  Form form(three_fields(), kBindings, h);
  form.set_record(stored("", 0, "   000"));
  // The third back-up is given in field 1, which has no applying field before it, so the loop ends
  // without reaching OK again.
  EXPECT_EQ(form.run(), Outcome::BackedOut);
  EXPECT_EQ(t.edited, (std::vector<int>{1, 3, 3, 1}));
  EXPECT_EQ(form.record().raw(kBindings[0]), "A         ") << "values stored before the back-up stay in the form";
}

TEST(FormLoop, EscapeGoesToOkWithoutStoringAndNStartsAgain) {
  // Field 1 typed, escape in field 2 (its typing never stored), "N" at OK:
  // field 1 again; escape at once, then "y".
  install_virtual_screen("NEW{ENTER}{ESC}N{ENTER}{ESC}y{ENTER}");
  Trace t;
  FormHooks h;
  h.before_field = [&](int f) { t.edited.push_back(f); };
  h.after_field = [&](int f) { t.after.push_back(f); };
  Form form(three_fields(), kBindings, h);
  form.set_record(stored("OLD", 77, "  1000"));
  EXPECT_EQ(form.run(), Outcome::Accepted);
  EXPECT_EQ(t.edited, (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(t.after, (std::vector<int>{1, 2, 1})) << "the after-field step runs before escape is looked at";
  // NEW was stored when Enter left field 1 in the first round. The later escapes store nothing, so
  // fields 2 and 3 still hold 77 and "  1000".
  EXPECT_EQ(form.record().raw(kBindings[0]), "NEW       ");
  EXPECT_EQ(form.record().number(kBindings[1]), 77);
  EXPECT_EQ(form.record().raw(kBindings[2]), "  1000");
}

TEST(FormLoop, RejectedValueRingsAndIsEditedAgainFromWhatWasTyped) {
  // BAD is entered, and the Enter after the first snapshot sends the same BAD again. GOOD then
  // replaces it, and the second snapshot is taken in field 2 before the escape.
  term::VirtualBackend* vb = install_virtual_screen("BAD{ENTER}{SNAP}{ENTER}GOOD{ENTER}{SNAP}{ESC}Y{ENTER}");
  int validations = 0;
  FormHooks h;
  h.validate = [&](Form& form, int f) {
    ++validations;
    if (f == 1 && form.result().value.substr(0, 3) == "BAD") {
      screen().write_at(form.message_position(), "NOT THAT ONE");
      return Verdict::Reject;
    }
    return Verdict::Accept;
  };
  Form form(three_fields(), kBindings, h);
  form.set_record(stored("", 0, "   000"));
  EXPECT_EQ(form.run(), Outcome::Accepted);
  ASSERT_EQ(vb->snapshots().size(), 2u);
  const std::string& again = vb->snapshots()[0];
  EXPECT_NE(again.find("BAD"), std::string::npos) << "the field is edited again from the value as typed";
  EXPECT_NE(again.find("NOT THAT ONE"), std::string::npos);
  // The validation after a rejected one starts by clearing the message line.
  EXPECT_EQ(vb->snapshots()[1].find("NOT THAT ONE"), std::string::npos);
  EXPECT_EQ(vb->total_bells(), 2) << "both rejections of BAD ring";
  EXPECT_EQ(form.record().raw(kBindings[0]), "GOOD      ");
  // Two validations of BAD, one of GOOD and one of field 2, which is validated although its edit
  // ended with escape.
  EXPECT_EQ(validations, 4);
}

TEST(FormLoop, StepSignalEditsTheSameFieldAgainWithTheValidatedValue) {
  // F4 at the start of the step-flagged account: the validation moves to
  // the "next account" 5000; the field is edited again and accepted.
  install_virtual_screen("{ENTER}{F4}{ENTER}{ESC}Y{ENTER}");
  Trace t;
  FormHooks h;
  h.before_field = [&](int f) { t.edited.push_back(f); };
  h.validate = [&](Form& form, int f) {
    // Only the edit ended by F4 carries paging 1. The Enter that follows leaves the amount at the
    // 5000 the repeated edit started from, and that is what gets stored.
    if (f == 2 && form.result().paging == 1) form.result().amount = 5000;
    return Verdict::Accept;
  };
  Form form(three_fields(), kBindings, h);
  form.set_record(stored("X", 0, "   000"));
  EXPECT_EQ(form.run(), Outcome::Accepted);
  EXPECT_EQ(form.record().number(kBindings[1]), 5000);
  EXPECT_EQ(t.edited, (std::vector<int>{1, 2, 3})) << "no per-field display for the repeated edit";
  EXPECT_EQ(screen().text_at(610, 9), "     5000");
}

TEST(FormLoop, DeleteRequestRefusedOrConfirmed) {
  struct Case {
    std::string keys;
    bool refuse;
    Outcome outcome;
    int deletes;
    std::string name;
  };
  // The first case matches on its first six characters in any case. In the second, x is no answer,
  // so the question stays open until n, which puts OLD back. The third is confirmed but refused,
  // and one back-up then leaves the form. DELET is one character short, so it is stored as an
  // ordinary name.
  const Case cases[] = {
      {"Delete me{ENTER}Y{ENTER}", false, Outcome::Deleted, 1, "OLD       "},
      {"DELETED{ENTER}x{ENTER}n{ENTER}{ESC}Y{ENTER}", false, Outcome::Accepted, 0, "OLD       "},
      {"delete{ENTER}Y{ENTER}{SNAP}{BS}", true, Outcome::BackedOut, 0, "OLD       "},
      {"DELET{ENTER}{ESC}Y{ENTER}", false, Outcome::Accepted, 0, "DELET     "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // The screen is installed anew for each case, so the snapshots and bells checked below are
    // those of its own keys.
    term::VirtualBackend* vb = install_virtual_screen(c.keys);
    int deletes = 0;
    FormHooks h;
    h.validate = [](Form& form, int f) { return f == 1 ? form.delete_request(f) : Verdict::Accept; };
    h.refuse_delete = [&] { return c.refuse; };
    h.delete_record = [&] { ++deletes; };
    Form form(three_fields(), kBindings, h);
    form.set_record(stored("OLD", 0, "   000"));
    EXPECT_EQ(form.run(), c.outcome);
    EXPECT_EQ(deletes, c.deletes);
    // In the deleted case the name is still OLD, since the loop ends before the typed request
    // would be stored.
    EXPECT_EQ(form.record().raw(kBindings[0]), c.name);
    if (c.refuse) {
      ASSERT_EQ(vb->snapshots().size(), 1u);
      // Refused: edited again from the stored name, with the bell.
      EXPECT_NE(vb->snapshots()[0].find("OLD"), std::string::npos);
      EXPECT_EQ(vb->total_bells(), 1);
    }
  }
}

TEST(FormLoop, BackUpFromAnSaLineKeepsWhatWasTyped) {
  FormDef d;
  d.message_pos = 1000;
  d.fields = {{500, "CODE", false, 510, "PA", 3}, {600, "LINE", true, 610, "SA", 10}};
  // "HELLO" in the line, the back key to column 0 and once more: field 1,
  // then escape and "Y".
  install_virtual_screen("{ENTER}HELLO{BS}{BS}{BS}{BS}{BS}{BS}{ESC}Y{ENTER}");
  Form form(d, {{0, 3, Kind::Left}, {3, 10, Kind::Left}});
  // The 13 blanks cover both fields, 3 + 10, so substr(3) below is exactly the second one.
  form.set_record(Record(std::string(13, ' ')));
  EXPECT_EQ(form.run(), Outcome::Accepted);
  EXPECT_EQ(form.record().bytes().substr(3), "HELLO     ");
}

TEST(FormText, UpperCaseAndDeleteRequests) {
  // Letters are not the only characters moved: the brace and the bar also drop by 32, from 123 to
  // 91 and from 124 to 92, while the space, digits and asterisk stay.
  EXPECT_EQ(term::upper_case("abz{|ABC 09*"), "ABZ[\\ABC 09*");
  EXPECT_TRUE(is_delete_request("delete"));
  EXPECT_TRUE(is_delete_request("DeLeTe THIS ONE"));
  EXPECT_FALSE(is_delete_request("DELET"));
  // The leading space counts as one of the six characters compared, which are then " DELET".
  EXPECT_FALSE(is_delete_request(" DELETE"));
}

TEST(FormTable, PositionsAndTheAccountWidths) {
  const auto t = read_form_table(2);
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].message_pos, 1000);
  EXPECT_EQ(t[1].message_pos, 1900);
  EXPECT_EQ(t[2].message_pos, 700);
  EXPECT_EQ(t[3].message_pos, 1600);
  ASSERT_EQ(t[1].fields.size(), 20u);
  EXPECT_EQ(t[1].fields[7].label, "G/L DEBIT ACCOUNT");
  // The width is 9 + 2 / 10. The comparison is exact and 9.2 has no exact binary form, so the
  // expected value must be rounded to single precision as well; the plain 9 further down needs no
  // rounding.
  EXPECT_EQ(t[1].fields[7].width, to_single(9.2));
  EXPECT_EQ(t[1].fields[8].width, to_single(9.2));
  EXPECT_TRUE(t[1].fields[8].step);
  EXPECT_EQ(t[1].fields[19].input_pos, 1813);
  // Position 0 means that field 20 is drawn without a label, although it has an input position.
  EXPECT_EQ(t[1].fields[19].label_pos, 0);
  EXPECT_EQ(read_form_table(0)[1].fields[7].width, 9);
  ASSERT_EQ(t[3].fields.size(), 9u);
  EXPECT_EQ(t[3].fields[8].label, "LEVEL 9 DESCRIPTION");
  EXPECT_EQ(t[3].fields[8].label_pos, 1300);
  EXPECT_EQ(t[3].fields[8].input_pos, 1321);
  EXPECT_EQ(t[0].fields[6].label_pos, 636);
  EXPECT_EQ(t[0].fields[6].input_pos, 651);
}

}  // namespace
}  // namespace zelt::edetc
