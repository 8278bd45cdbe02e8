// The system's dialogs driven by key scripts on the virtual screen.
#include "foundation/dialogs.h"

#include <gtest/gtest.h>

#include "foundation/screen.h"
#include "tests/support/virtual_screen.h"

namespace zelt::term {
namespace {

using DialogTest = testing::VirtualScreenTest;

// '{', '|' and '~' tell the two rules apart: 123, 124 and 126 less 32 are '[', '\' and '^'. The
// backquote is 96, just below both ranges.
TEST(UpperCase, AnswerRuleTouchesLettersOnlyMaintenanceRuleEverythingAbove96) {
  EXPECT_EQ(upper_letters("abz{|~ ABC09"), "ABZ{|~ ABC09");
  EXPECT_EQ(upper_case("abz{|~ ABC09"), "ABZ[\\^ ABC09");
  EXPECT_EQ(upper_letter('q'), 'Q');
  EXPECT_EQ(upper_letter('`'), '`');
}

TEST_F(DialogTest, YesNoRepeatsUntilAnswerAndTakesLowerCase) {
  // The x is shown as X, refused in silence and asked again; the y then ends the question as Y.
  start("x{ENTER}y{ENTER}");
  EditResult res = ask_yes_no(500, "ARE YOU SURE? (Y/N):", 521);
  EXPECT_EQ(res.value, "Y");
  // The prompt fills 500 to 519 and 520 stays blank, so the answer at 521 is the 22nd character.
  EXPECT_EQ(screen().text_at(500, 22), "ARE YOU SURE? (Y/N): Y");
  EXPECT_EQ(vb->total_bells(), 0);
}

TEST_F(DialogTest, YesNoPassesEscapeAndBackUp) {
  start("{ESC}");
  EXPECT_TRUE(ask_yes_no(500, "Q (Y/N):", 509, " ", true).escape);
  start("{BS}");
  EXPECT_TRUE(ask_yes_no(500, "Q (Y/N):", 509).back_up);
}

TEST_F(DialogTest, OkQuestionTakesEitherCaseAndRingsAtAnythingElse) {
  struct Case {
    const char* keys;
    Reply want;
    int bells;
  } cases[] = {
      {"y{ENTER}", Reply::Yes, 0},       {"N{ENTER}", Reply::No, 0},
      {"x{ENTER}n{ENTER}", Reply::No, 1}, {"{ENTER}{ENTER}Y{ENTER}", Reply::Yes, 2},
      {"{BS}", Reply::BackUp, 0},
  };
  for (const Case& c : cases) {
    start(c.keys);
    // The X's fill 800 to 819 so that the reach of the padding shows.
    screen().write_at(800, std::string(20, 'X'));
    EXPECT_EQ(ask_ok(800, " ", false, 5), c.want) << c.keys;
    EXPECT_EQ(vb->total_bells(), c.bells) << c.keys;
    // The prompt and its padding cover the line; the answer stays as typed.
    EXPECT_EQ(screen().text_at(800, 10), "OK? (Y/N):") << c.keys;
    // Ten prompt characters and five blanks cover 800 to 814. From 812 that leaves three blanks,
    // then the five X's at 815 to 819.
    EXPECT_EQ(screen().text_at(812, 8), "   XXXXX") << c.keys;
  }
}

TEST_F(DialogTest, OkQuestionEscapeOnlyWhenAllowed) {
  start("{ESC}");
  EXPECT_EQ(ask_ok(800, "", true), Reply::Escape);
  // Without permission the editor does not end on Escape, and the y after it is the answer.
  start("{ESC}y{ENTER}");
  EXPECT_EQ(ask_ok(800, "", false), Reply::Yes);
}

TEST_F(DialogTest, TaskCompleteTakesExactlyOkInOneCase) {
  // Mixed case is refused, so "Ok" and "oK" ring one bell each before "ok" passes.
  start("Ok{ENTER}oK{ENTER}ok{ENTER}");
  task_complete(1000);
  EXPECT_EQ(screen().text_at(1000, 41), "TASK COMPLETE - ENTER 'OK' TO CONTINUE...");
  EXPECT_EQ(vb->total_bells(), 2);
  EXPECT_EQ(screen().text_at(1041, 2), "ok");
  start("{ESC}");
  task_complete(1000);  // escape ends it at once (the script would run out otherwise)
  EXPECT_EQ(vb->total_bells(), 0);
}

TEST_F(DialogTest, ConfirmationLeavesBackUpToTheCallerWhenAsked) {
  Confirmation c{.position = 1100, .text = "ENTER 'OK' TO CONTINUE...", .field = 1125};
  // back_up_ends is still false here, so the back-up leads to another edit, which takes OK.
  start("{BS}OK{ENTER}");
  EXPECT_EQ(confirm(c), Reply::Yes);  // back-up asks again
  c.back_up_ends = true;
  start("{BS}");
  EXPECT_EQ(confirm(c), Reply::BackUp);
  c.escape_allowed = true;
  start("{ESC}");
  EXPECT_EQ(confirm(c), Reply::Escape);
}

TEST_F(DialogTest, PrinterReadyTakesOkInAnyCaseAndEscapeLeaves) {
  // Three edits: a wrong answer, a back-up that asks again, and a mixed-case answer that passes
  // here though confirm() would refuse it.
  start("xx{ENTER}{BS}oK{ENTER}");
  EXPECT_TRUE(printer_ready("SETUP PRINTER FOR STATUS REPORT"));
  EXPECT_EQ(screen().text_at(200, 31), "SETUP PRINTER FOR STATUS REPORT");
  EXPECT_EQ(screen().text_at(400, 24), "ENTER 'OK' WHEN READY...");
  // The field still reads as typed, because only a copy is put in upper case for the test.
  EXPECT_EQ(screen().text_at(424, 2), "oK");
  start("{ESC}");
  EXPECT_FALSE(printer_ready("SETUP PRINTER FOR STATUS REPORT"));
}

TEST(MonthName, NamesOneToTwelveAndNothingOutside) {
  EXPECT_EQ(month_name(1), "January");
  EXPECT_EQ(month_name(12), "December");
  // 0 and 13 are the nearest values outside the table of twelve names.
  EXPECT_EQ(month_name(0), "");
  EXPECT_EQ(month_name(13), "");
}

}  // namespace
}  // namespace zelt::term
