// The field editor driven by key scripts on the virtual screen.
#include "foundation/editor.h"

#include <gtest/gtest.h>

#include "foundation/backend_virtual.h"
#include "foundation/report_settings.h"
#include "foundation/screen.h"
#include "tests/support/virtual_screen.h"

namespace zelt::term {
namespace {

constexpr int kField = 1010;  // row 10, column 10

struct Options {
  bool escape = false, paging = false, f2 = false, f5 = false;
  double min = 0, max = 0;
  int start_column = 0;
};

struct Case {
  const char* name;
  const char* type;
  double width;
  const char* value;
  const char* keys;
  Options opt;
  const char* want_value;
  int want_bells;
  bool want_enter, want_back_up, want_escape;
  int want_paging;
};

class EditorTest : public testing::VirtualScreenTest {
 protected:
  EditResult edit(EditRequest& req) {
    EditResult res;
    edit_field(req, res);
    return res;
  }
};

// `n` characters of snapshot line `line` (1-25 the screen rows, 26 "--- fg",
// 27-51 the foreground rows) from column `col`; the rows used here are ASCII.
std::string snap_at(const std::string& snap, int line, int col, int n) {
  std::size_t at = 0;
  for (int i = 0; i < line; ++i) at = snap.find('\n', at) + 1;
  return snap.substr(at + static_cast<std::size_t>(col), static_cast<std::size_t>(n));
}

EditRequest request(const char* type, double width, const char* value, const Options& o = {}) {
  EditRequest req;
  req.position = kField;
  req.type = type;
  req.width = width;
  req.value = value;
  req.escape_allowed = o.escape;
  req.paging_allowed = o.paging;
  req.f2_allowed = o.f2;
  req.f5_allowed = o.f5;
  req.min = o.min;
  req.max = o.max;
  req.start_column = o.start_column;
  return req;
}

const Case kCases[] = {
    {"numeric_padded", "N", 3, "7", "5{ENTER}", {}, "005", 0, true, false, false, 0},
    {"numeric_refuses_point_and_letters", "N", 3, "", "1.x2{ENTER}", {}, "012", 2, true, false, false, 0},
    {"padded_blank_enter", "PA", 20, "", "{ENTER}", {}, "                    ", 0, true, false, false, 0},
    {"overtype_drops_rest", "A", 10, "SMITH", "JO{ENTER}", {}, "JO        ", 0, true, false, false, 0},
    {"enter_at_once_keeps", "A", 10, "SMITH", "{ENTER}", {}, "SMITH     ", 0, true, false, false, 0},
    {"insert_key_code", "A", 10, "SMITH", "{CODE 22}JO{ENTER}", {}, "JOSMITH   ", 0, true, false, false, 0},
    {"ins_key", "A", 10, "SMITH", "{INS}JO{ENTER}", {}, "JOSMITH   ", 0, true, false, false, 0},
    {"insert_full_loses_last", "A", 5, "SMITH", "{INS}J{ENTER}", {}, "JSMIT", 0, true, false, false, 0},
    {"down_keeps_whole_field", "A", 10, "SMITH", "X{DOWN}", {}, "XMITH     ", 0, true, false, false, 0},
    {"alpha_refuses_above_122", "A", 4, "", "a{CODE 123}b{ENTER}", {}, "ab  ", 1, true, false, false, 0},
    {"amount_typed", "AD", 7.2, "12500", "9{ENTER}", {}, "   9.00", 0, true, false, false, 0},
    {"amount_kept", "AD", 7.2, "12500", "{ENTER}", {}, " 125.00", 0, true, false, false, 0},
    {"amount_limit", "AD", 7.2, "", "12345{ENTER}", {}, "1234.00", 1, true, false, false, 0},
    {"amount_no_sign", "AD", 7.2, "", "-5{ENTER}", {}, "   5.00", 1, true, false, false, 0},
    {"signed_limit", "D", 11.2, "", "-12345678{ENTER}", {}, "-1234567.00", 1, true, false, false, 0},
    {"unsigned_limit_d", "D", 11.2, "", "12345678{ENTER}", {}, "12345678.00", 0, true, false, false, 0},
    {"two_decimals", "D", 7.2, "", "1.253{ENTER}", {}, "   1.25", 1, true, false, false, 0},
    {"minus_only_at_start", "D", 7.2, "", "1-2{ENTER}", {}, "  12.00", 1, true, false, false, 0},
    {"back_overtype_col0", "A", 5, "AB", "{BS}", {}, "AB   ", 0, false, true, false, 0},
    {"back_insert_col0", "A", 5, "AB", "{INS}{BS}{ENTER}", {}, "AB   ", 0, true, false, false, 0},
    {"left_insert_col0", "A", 5, "AB", "{INS}{LEFT}", {}, "AB   ", 0, false, true, false, 0},
    {"up_is_back", "N", 2, "", "{UP}", {}, "00", 0, false, true, false, 0},
    {"back_moves_left_overtype", "A", 5, "ABCDE", "XY{BS}{BS}Z{ENTER}", {}, "Z    ", 0, true, false, false, 0},
    {"back_deletes_insert", "A", 6, "SMITH", "{CTRL-RIGHT}{INS}{BS}{ENTER}", {}, "SMIT  ", 0, true, false, false, 0},
    {"del_under_cursor", "A", 10, "SMITH", "{DEL}{ENTER}", {}, "MITH      ", 0, true, false, false, 0},
    {"del_mid_then_type", "A", 6, "ABCDEF", "{RIGHT}{DEL}{INS}X{ENTER}", {}, "AXCDEF", 0, true, false, false, 0},
    {"ctrl_right_appends", "A", 10, "SMITH", "{CTRL-RIGHT}X{ENTER}", {}, "SMITHX    ", 0, true, false, false, 0},
    {"ctrl_left_keeps_field", "A", 10, "SMITH", "AB{CTRL-LEFT}{ENTER}", {}, "ABITH     ", 0, true, false, false, 0},
    {"past_width_bells", "A", 3, "", "ABCD{ENTER}", {}, "ABC", 1, true, false, false, 0},
    {"forward_past_width", "A", 2, "", "{TAB}{TAB}{TAB}{ENTER}", {}, "  ", 1, true, false, false, 0},
    {"escape_col0", "A", 10, "SMITH", "{ESC}", {.escape = true}, "SMITH     ", 0, false, false, true, 0},
    {"escape_col3_refused", "A", 10, "SMITH", "ABC{ESC}{ENTER}", {.escape = true}, "ABC       ", 1, true, false, false, 0},
    {"escape_not_allowed", "A", 3, "", "{ESC}{ENTER}", {}, "   ", 1, true, false, false, 0},
    {"end_is_escape", "A", 3, "XY", "{END}", {.escape = true}, "XY ", 0, false, false, true, 0},
    {"escape_after_typing_keeps_start", "AD", 7.2, "12500", "9{LEFT}{ESC}", {.escape = true}, " 125.00", 0, false, false, true, 0},
    {"f3_pages_up", "A", 3, "", "{F3}", {.paging = true}, "   ", 0, false, false, false, 2},
    {"pgdn_pages_down", "A", 3, "", "{PGDN}", {.paging = true}, "   ", 0, false, false, false, 1},
    {"control_code_acts_as_f4", "A", 3, "", "{CODE 1}", {.paging = true}, "   ", 0, false, false, false, 1},
    {"paging_not_at_col0", "A", 3, "", "A{F3}{ENTER}", {.paging = true}, "A  ", 1, true, false, false, 0},
    {"unknown_extended_key", "A", 3, "", "{CODE 300}{ENTER}", {}, "   ", 1, true, false, false, 0},
    {"code31_ignored", "A", 3, "", "{CODE 31}A{ENTER}", {}, "A  ", 0, true, false, false, 0},
    {"auto_accept_when_full", "SA", 3, "", "ABC", {}, "ABC", 0, false, false, false, 0},
    {"auto_accept_numeric", "SN", 2, "", "7{RIGHT}", {}, "70", 0, false, false, false, 0},
    {"start_column", "A", 6, "ABCDEF", "X{ENTER}", {.start_column = 3}, "ABCX  ", 0, true, false, false, 0},
};

class EditorCases : public EditorTest, public ::testing::WithParamInterface<Case> {};

TEST_P(EditorCases, KeysGiveValueAndFlags) {
  const Case& c = GetParam();
  start(c.keys);
  EditRequest req = request(c.type, c.width, c.value, c.opt);
  EditResult res = edit(req);
  EXPECT_EQ(res.value, c.want_value);
  EXPECT_EQ(vb->total_bells(), c.want_bells);
  EXPECT_EQ(res.enter, c.want_enter);
  EXPECT_EQ(res.back_up, c.want_back_up);
  EXPECT_EQ(res.escape, c.want_escape);
  EXPECT_EQ(res.paging, c.want_paging);
  EXPECT_FALSE(vb->keys_left()) << "keys left over";
  // The field is shown in its final form at its place.
  EXPECT_EQ(screen().text_at(kField, static_cast<int>(res.value.size())), res.value);
  EXPECT_FALSE(vb->insert_cursor());
}

INSTANTIATE_TEST_SUITE_P(Table, EditorCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, AmountResultCarriesMinorUnitsAndDigitText) {
  start("9{ENTER}");
  EditRequest req = request("AD", 7.2, "12500");
  EditResult res;
  edit_field(req, res);
  EXPECT_EQ(res.value, "   9.00");
  EXPECT_EQ(res.amount, 900);
  EXPECT_EQ(res.digit_text, "   900");
  EXPECT_EQ(req.value, "   9.00");
}

TEST_F(EditorTest, StartShowsValueInDisplayForm) {
  start("{SNAP}{ENTER}");
  EditRequest req = request("AD", 7.2, "12500");
  edit(req);
  ASSERT_EQ(vb->snapshots().size(), 1u);
  const std::string& snap = vb->snapshots()[0];
  // Row 10 of the snapshot: the amount right-aligned from column 10, in the
  // highlight colour 15 (F) while the field is edited.
  EXPECT_EQ(snap_at(snap, 10, 10, 7), " 125.00");
  EXPECT_EQ(snap_at(snap, 26 + 10, 10, 7), "FFFFFFF");
  EXPECT_EQ(snap.substr(0, snap.find('\n')), "=== test bells=0 cursor=10,10");
}

TEST_F(EditorTest, PaddedBlankShowsDotsAndDeleteLeavesADot) {
  start("{SNAP}AB{INS}{BS}{SNAP}{ENTER}");
  EditRequest req = request("PA", 5, "");
  EditResult res = edit(req);
  ASSERT_EQ(vb->snapshots().size(), 2u);
  EXPECT_EQ(snap_at(vb->snapshots()[0], 10, 10, 5), ".....");
  EXPECT_EQ(snap_at(vb->snapshots()[1], 10, 10, 5), "A....");
  EXPECT_EQ(res.value, "A    ");
}

TEST_F(EditorTest, RangeErrorRestartsShowingTypedValue) {
  start("13{ENTER}{SNAP}5{ENTER}");
  Options o;
  o.min = 1;
  o.max = 12;
  EditRequest req = request("N", 2, "", o);
  EditResult res = edit(req);
  EXPECT_EQ(res.value, "05");
  EXPECT_EQ(vb->total_bells(), 1);
  const std::string& snap = vb->snapshots().at(0);
  EXPECT_EQ(snap_at(snap, 10, 10, 2), "13");
  // One-shot options are reset, min is the caller's.
  EXPECT_EQ(req.max, 0);
  EXPECT_EQ(req.min, 1);
}

TEST_F(EditorTest, AmountRangeRestartKeepsTypedDecimals) {
  start("250{ENTER}{SNAP}50{ENTER}");
  Options o;
  o.max = 100;
  EditRequest req = request("D", 7.2, "", o);
  EditResult res = edit(req);
  // The restart shows what was typed as 250.00, not as minor units.
  const std::string& snap = vb->snapshots().at(0);
  EXPECT_EQ(snap_at(snap, 10, 10, 7), " 250.00");
  EXPECT_EQ(res.value, "  50.00");
  EXPECT_EQ(res.amount, 5000);
  EXPECT_EQ(vb->total_bells(), 1);
}

TEST_F(EditorTest, OneShotOptionsResetAfterEdit) {
  start("{ESC}");
  Options o;
  o.escape = o.paging = o.f2 = o.f5 = true;
  o.max = 9;
  EditRequest req = request("N", 1, "", o);
  EditResult res = edit(req);
  EXPECT_TRUE(res.escape);
  EXPECT_FALSE(req.escape_allowed || req.paging_allowed || req.f2_allowed || req.f5_allowed);
  EXPECT_EQ(req.max, 0);
}

TEST_F(EditorTest, F2AndF5) {
  start("AB{F2}{F5}");
  Options o;
  o.f2 = true;
  EditRequest req = request("A", 5, "", o);
  EditResult res = edit(req);
  EXPECT_TRUE(res.f2);
  EXPECT_EQ(res.value, "AB   ");
  // F5 ends only when allowed; the F2 flag stays until the caller clears it.
  req.f5_allowed = true;
  res = EditResult{};
  res.f2 = true;
  edit_field(req, res);
  EXPECT_TRUE(res.f5);
  EXPECT_TRUE(res.f2);
}

TEST_F(EditorTest, DisplayTellsMinorUnitsFromShownValue) {
  start("9{ENTER}");
  EditRequest req = request("AD", 7.2, "12500");
  EditResult res = edit(req);
  // Showing the edited value again keeps it.
  display_field(req, res);
  EXPECT_EQ(res.value, "   9.00");
  // A fresh value from a record is minor units, whatever the last cursor.
  struct {
    const char* type;
    double width;
    const char* value;
    const char* shown;
    double amount;
    const char* digits;
  } const shows[] = {
      {"D", 7.2, "5", "    .05", 5, "    05"},
      {"D", 7.2, "-250", "  -2.50", -250, "  -250"},
      {"D", 7.2, "0", "   0.00", 0, "   000"},
      {"D", 6, "42", "    42", 42, ""},
      {"D", 9.3, "1234567", " 1234.567", 1234567, " 1234567"},
      {"AD", 7.2, "9999999", "9999.99", 9999999, "999999"},  // too wide: the last 7 kept
  };
  for (const auto& s : shows) {
    EditRequest r = request(s.type, s.width, s.value);
    EditResult out;
    display_field(r, out);
    SCOPED_TRACE(s.value);
    EXPECT_EQ(out.value, s.shown);
    EXPECT_EQ(out.amount, s.amount);
    EXPECT_EQ(out.digit_text, s.digits);
    EXPECT_EQ(screen().text_at(kField, static_cast<int>(out.value.size())), s.shown);
    EXPECT_EQ(screen().cell(10, 10 + static_cast<int>(out.value.size()) - 1).fg, 15);
    EXPECT_EQ(screen().foreground(), 7) << "display alone ends in the normal colour";
  }
}

TEST_F(EditorTest, FreshAmountIsMinorUnitsAfterATextFieldThatReadsTheSame) {
  // A level typed as " 5", then a rate of 5 cents from the record.
  start(" 5{ENTER}{ENTER}");
  EditRequest level = request("A", 2, "");
  EXPECT_EQ(edit(level).value, " 5");
  EditRequest rate = request("D", 7.2, " 5");
  rate.position = 1110;
  EditResult res = edit(rate);
  EXPECT_EQ(res.value, "    .05");
  EXPECT_EQ(res.amount, 5);
  // An amount shown by the editor and edited again after a text field is
  // still taken as shown.
  start("AB{ENTER}{ENTER}");
  EditRequest amount = request("D", 7.2, "12500");
  display_field(amount, res);
  EditRequest name = request("A", 5, "");
  name.position = 1210;
  edit(name);
  EXPECT_EQ(edit(amount).value, " 125.00");
}

TEST_F(EditorTest, QuietStartDoesNotWriteTheStartValue) {
  start("{SNAP}{ENTER}");
  EditRequest req = request("A", 5, "ABC");
  req.quiet_start = true;
  edit(req);
  const std::string& snap = vb->snapshots().at(0);
  EXPECT_EQ(snap_at(snap, 10, 10, 5), "     ");
  EXPECT_EQ(screen().text_at(kField, 5), "ABC  ");  // the finish shows it
}

TEST_F(EditorTest, KeyCodesFromSharedState) {
  start("AB{CODE 2}{CODE 2}{CODE 4}");
  KeyCodes k;
  k.back = 2;  // Ctrl+B as the back key
  k.escape = 4;
  set_key_codes(k);
  EditRequest req = request("A", 5, "");
  req.escape_allowed = true;
  EditResult res = edit(req);
  EXPECT_TRUE(res.escape);
  EXPECT_EQ(res.value, "     ");
  set_key_codes(KeyCodes{});
}

TEST_F(EditorTest, PausePromptsWhenNotDisplayedAndEscapeSetsFlag) {
  report_settings() = ReportSettings{};
  report_settings().display = "N";
  start("{SNAP}{CODE 31}{ESC}");
  escape_flag() = false;
  pause();
  EXPECT_TRUE(escape_flag());
  EXPECT_NE(vb->snapshots().at(0).find("DEPRESS ANY KEY TO CONTINUE"), std::string::npos);
  EXPECT_EQ(screen().text_at(2200, 70), std::string(70, ' '));
  EXPECT_FALSE(vb->keys_left());

  // Displayed report to the screen: no prompt; any key ends, flag kept.
  report_settings().display = "Y";
  start("{SNAP}x");
  escape_flag() = true;
  pause();
  EXPECT_TRUE(escape_flag());
  EXPECT_EQ(vb->snapshots().at(0).find("DEPRESS"), std::string::npos);
  report_settings() = ReportSettings{};
}

TEST_F(EditorTest, InterruptionSeesOnlyArmedKey) {
  report_settings().display = "Y";
  // The wait reads {AFTER 2}{ESC}, then its own key A.
  start("{AFTER 2}{ESC}Ax");
  EXPECT_EQ(screen().read_key(), 'A');
  check_interruption();
  EXPECT_FALSE(escape_flag());
  check_interruption();  // the second look sees Escape and pauses; x ends it
  EXPECT_FALSE(escape_flag());
  EXPECT_FALSE(vb->keys_left());

  // A look that meets {AFTER 1} in the script takes it and is the first look.
  start("A{AFTER 1}{ESC}x");
  EXPECT_EQ(screen().read_key(), 'A');
  check_interruption();
  EXPECT_FALSE(vb->keys_left()) << "the pause took x";

  // A wait before the armed look takes the armed key.
  start("{AFTER 5}{ESC}A");
  EXPECT_EQ(screen().read_key(), 'A');
  check_interruption();
  EXPECT_EQ(screen().read_key(), 27);
  report_settings() = ReportSettings{};
}

}  // namespace
}  // namespace zelt::term
