/*
 * Prints the maintenance lists: transaction codes, their recap, timekeepers, categories and
 * levels. Each report first goes through report_prompt(), and an escape there ends it before a
 * file is opened. A Run then carries the page protocol: callers ask it for room before they print,
 * and it starts pages and repeats the column heads. Once printing has begun, an escape stops the
 * output but files are still closed and the report is still finished. The chosen code order is
 * shared between runs of the code list.
 */
#include "programs/maintenance/lists.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "datafiles/keyindex.h"
#include "datafiles/masters.h"
#include "datafiles/tcode.h"
#include "foundation/dates.h"
#include "foundation/editor.h"
#include "foundation/error.h"
#include "foundation/numtext.h"
#include "foundation/report.h"
#include "foundation/report_settings.h"
#include "foundation/screen.h"
#include "foundation/shared_state.h"
#include "foundation/startup.h"
#include "programs/maintenance/forms.h"
#include "programs/maintenance/run_state.h"
#include "programs/maintenance/places.h"

namespace zelt::edetc {
namespace {

namespace masters = data::masters;
namespace tcode = data::tcode;
using term::screen;

// The order of the transaction code list; kept for the run.
std::string g_order = "N";

std::string report_date() {
  return date_with_slashes(state().today);
}

// Pads to three characters, so 7 becomes two blanks and 7. A longer number is kept whole and takes
// more room.
std::string right3(std::int64_t n) {
  std::string s = std::to_string(n);
  return s.size() >= 3 ? s : std::string(3 - s.size(), ' ') + s;
}

// The report prompt.  Returns false when the operator escaped.
bool report_prompt(const std::string& title, bool ask_order) {
  term::Screen& s = screen();
  s.clear();
  s.draw_box(title, 0);
  // Step 2 asks for the destination, 3 for the order and 4 for the final OK. Without an order
  // question, step 3 is passed over in both directions.
  int step = 2;
  for (;;) {
    if (step == 2) {
      const report::DialogOutcome d = report::ask_destination({400, true, false});
      if (d.escape) return false;
      step = ask_order ? 3 : 4;
    } else if (step == 3) {
      s.normal();
      s.write_at(600, "NUMERICAL OR ALPHABETICAL LIST? (N/A):");
      term::Question q;
      q.position = 639;
      // The answer given last is offered again, so Enter alone keeps the order.
      q.start = g_order;
      const term::EditResult r = term::ask(q);
      if (r.back_up) {
        step = 2;
        continue;
      }
      // An empty answer gives an empty string here, which matches neither letter, so the bell
      // rings and the question is asked again.
      const std::string a = term::upper_case(r.value.substr(0, 1));
      term::show_answer(639, a);
      if (a == "N" || a == "A") {
        g_order = a;
        step = 4;
      } else {
        s.bell();
      }
    } else {
      s.normal();
      const term::Reply r = term::ask_ok(800);
      if (r == term::Reply::BackUp) {
        step = ask_order ? 3 : 2;
        continue;
      }
      if (r == term::Reply::Yes) return true;
      // An answer other than yes or back-up starts the prompt over at the destination.
      step = 2;
    }
  }
}

// A report run: the page protocol with the report's own heading.
class Run {
 public:
  // Begins the report at once, so a Run is built only after the prompt has been accepted.
  Run(std::string title, int width, std::function<void()> heads)
      : title_(std::move(title)), heads_(std::move(heads)) {
    report::begin_report(report::default_page_length(), width);
  }

  int lines_per_page() const { return report::page_state().page_length; }
  int line_count() const { return report::page_state().line_count; }
  bool page_started() const { return report::page_state().page_number > 0; }

  // A new page when the line count plus `lines` exceeds the lines per page;
  // false when the operator escaped.
  bool fit(int lines) {
    // With 60 lines per page and 59 used, fit(1) stays on the page, as 60 does not exceed 60; with
    // 60 used it starts a new one. This is the only place where pages are started, the first one
    // included.
    if (line_count() + lines > lines_per_page()) {
      if (report::start_page(title_)) {
        report::end_line();
        report::end_line();
        heads_();
      }
      // Tested apart from the result of start_page(), so only an escape makes the caller stop.
      if (term::escape_flag()) return false;
    }
    return true;
  }

  // Before every entry: room for it, then the escape test.
  bool entry(int lines) {
    if (!fit(lines)) return false;
    term::check_interruption();
    return !term::escape_flag();
  }

  static void line(int column, const std::string& text) {
    report::put_text(column, text);
    report::end_line();
  }

 private:
  std::string title_;
  std::function<void()> heads_;
};

// Lines per page is exceeded: line count + 0 > lines per page.
constexpr int kFull = 0;

void finish() { report::finish_report(); }

// --- Transaction code list and recap ----------------------------------

void code_report(bool recap) {
  const std::string title = recap ? "< PRINT COST/PAYMENT TRANSACTION CODE RECAP REPORT >"
                                  : "< PRINT TRANSACTION CODE LIST >";
  // The recap does not ask for an order, and it is printed by number whatever g_order holds from
  // an earlier list.
  if (!report_prompt(title, !recap)) return;

  const SharedState& st = state();
  set_place(places::kEdetcListOpen);
  RecordFile codes = open_counted(run_state().code_file, tcode::kRecordLength, st.code_count);
  tcode::DescriptionFile desc(st.data_path);
  std::vector<std::int64_t> order;
  if (!recap && g_order == "A") {
    for (const data::CodeEntry& e : data::read_code_index(run_state().code_key_file)) order.push_back(e.record);
  } else {
    // This walk takes in free records too; the print loop drops them.
    for (std::int64_t n = 1; n <= st.code_count; ++n) order.push_back(n);
  }

  const std::string heading =
      std::string(recap ? "ZELT COST/PAYMENT TRANSACTION CODE RECAP REPORT" : "ZELT TRANSACTION CODE LIST") +
      " - " + report_date();
  Run run(heading, 79, [recap] {
    report::put_text(1, recap ? "TCODE         DESCRIPTION" : "TCODE   CODES DESCRIPTION");
    report::put_text(69, "RATE AMOUNT");
    report::end_line();
    report::put_text(1, recap ? "-----         -----------" : "-----   ----- -----------");
    report::put_text(69, "---- ------");
    report::end_line();
  });
  const bool headings = report_settings().headings != "N";
  const int decimals = constants().account.decimals;

  set_place(places::kEdetcListOutput);
  // Remembers why the loop ended. The break in the description loop leaves only that inner loop,
  // so the flag is tested again after it, and the legend is left out when it is set.
  bool escaped = false;
  for (std::int64_t n : order) {
    const Record code = tcode::read_code(codes, n);
    if (tcode::is_free(code)) continue;
    if (recap) {
      const Field totals[] = {tcode::kBillableMonth, tcode::kBillableYear, tcode::kNonBillableMonth,
                              tcode::kNonBillableYear};
      bool any = false;
      // Each total is tested by itself and by size, so 5.00 and -5.00 do not cancel out and a
      // single -12.50 is enough to print the code. The test comes before room is asked for, so a
      // skipped code cannot open a page.
      for (const Field& f : totals) any = any || std::fabs(code.number(f)) >= 0.01;
      if (!any) continue;
    }
    if (!run.entry(1)) {
      escaped = true;
      break;
    }
    const char type = code.raw(tcode::kType)[0];
    std::string line1 = code.raw(tcode::kLine1);
    if (line1.find_first_not_of(' ') == std::string::npos) {
      if (type == '4') line1 = "(description only)";
      if (type == '5') line1 = "(miscellaneous)";
    }
    report::put_text(1, right3(n));
    if (!recap) {
      report::put_text(5, code.raw(tcode::kAlpha));
      // The order of these four codes is the one the legend numbers 1 to 4.
      report::put_text(9, code.raw(tcode::kType) + code.raw(tcode::kClass) + code.raw(tcode::kBillCode) +
                              code.raw(tcode::kSalesTax));
    }
    report::put_text(15, line1);
    // The rate takes columns 65 to 72 and the amount 73 to 79, which ends exactly at the report
    // width of 79.
    report::put_amount(65, code.number(tcode::kRate), 8.3);
    report::put_amount(73, code.number(tcode::kAmount), 7.2);
    report::end_line();

    const tcode::Description d = tcode::read_description(code, desc);
    for (int i = 2; i <= tcode::kMaxLines && d.records[i - 1] != 0; ++i) {
      if (!run.fit(kFull)) {
        escaped = true;
        break;
      }
      Run::line(15, d.line(i));
    }
    if (escaped) break;

    if (recap) {
      // Three heading lines and the line of amounts make 4, so the totals are not parted from
      // their headings by a page break.
      if (!run.fit(4)) {
        escaped = true;
        break;
      }
      if (headings) {
        report::put_text(18, "BILLABLE-TO-DATE");
        report::put_text(39, "NON-BILLABLE-TO-DATE");
        report::end_line();
        report::put_text(17, "MONTH");
        report::put_text(30, "YEAR");
        report::put_text(41, "MONTH");
        report::put_text(54, "YEAR");
        report::end_line();
        report::put_text(17, "-----");
        report::put_text(30, "----");
        report::put_text(41, "-----");
        report::put_text(54, "----");
        report::end_line();
      }
      // The amounts are 12 wide and adjoin, starting at 10, 22, 34 and 46. The first ends in
      // column 21, right under the end of MONTH, which covers 17 to 21.
      report::put_amount(10, code.number(tcode::kBillableMonth), 12.2);
      report::put_amount(22, code.number(tcode::kBillableYear), 12.2);
      report::put_amount(34, code.number(tcode::kNonBillableMonth), 12.2);
      report::put_amount(46, code.number(tcode::kNonBillableYear), 12.2);
      report::end_line();
      report::end_line();
    } else if (st.ledger_interface == "Y") {
      const double debit = code.number(tcode::kDebitAccount);
      const double credit = code.number(tcode::kCreditAccount);
      // One account above zero is enough to print the line, and the other is then shown with
      // whatever value it has.
      if (debit > 0 || credit > 0)
        Run::line(15, "G/L DEBIT ACCOUNT: " + account_text(debit, decimals) +
                          "    G/L CREDIT ACCOUNT: " + account_text(credit, decimals));
    }
    report::end_line();
  }

  // The legend needs a list that ran to its end and opened at least one page, so a list without
  // entries gets none.
  if (!escaped && !recap && run.page_started() && headings) {
    // The legend.
    if (run.fit(9)) {
      report::end_line();
      report::put_text(1, "TYPE  DESCRIPTION");
      report::put_text(40, "BILLABLE/PRINTABLE CODES");
      report::end_line();
      report::put_text(1, "----  -----------");
      report::put_text(40, "------------------------");
      report::end_line();
      int i = 0;
      for (char t : tcode::kTypes) {
        report::put_text(2, std::string(1, t));
        report::put_text(7, tcode::type_name(t));
        // The bill codes 0 to 3 stand beside the first four types only to save lines; a row does
        // not link its type with its bill code.
        if (i < 4) {
          const char b = static_cast<char>('0' + i);
          report::put_text(40, std::string(1, b));
          report::put_text(43, tcode::bill_code_name(b));
        }
        report::end_line();
        ++i;
      }
      if (run.fit(5)) {
        report::end_line();
        Run::line(1, "CODE POSTION  DESCRIPTION");
        Run::line(1, "------------  -----------");
        const char* texts[] = {"Transaction code type", "E-expense, A-advance or F-fee",
                               "Billable/Printable (0-3)", "Taxable (Y/N)"};
        for (int k = 0; k < 4; ++k) {
          report::put_text(6, std::to_string(k + 1));
          Run::line(15, texts[k]);
        }
      }
    }
  }
  codes.close();
  finish();
}

// A list of numbered records: number right-aligned in 3 at column 1 and
// the text at column 5.
struct Numbered {
  std::int64_t number;
  std::string text;
};

// The entries are complete before the first line is printed, so no data file is needed here. With
// no entries, no page is asked for, but the report is still begun and finished.
void numbered_list(const std::string& heading, int width, const std::function<void()>& heads,
                   const std::vector<Numbered>& entries) {
  Run run(heading, width, heads);
  for (const Numbered& e : entries) {
    if (!run.entry(kFull)) break;
    report::put_text(1, right3(e.number));
    Run::line(5, e.text);
  }
  finish();
}

}  // namespace

std::string account_text(double account, int decimals) {
  // The last nine characters are kept or blanks are put in front, so 1234 becomes five blanks and
  // 1234 before point_display() applies the decimals.
  std::string t = number_to_text(account, Precision::Double);
  t = t.size() >= 9 ? t.substr(t.size() - 9) : std::string(9 - t.size(), ' ') + t;
  return point_display(t, decimals);
}

void code_list() { code_report(false); }
void recap_report() { code_report(true); }

void timekeeper_list() {
  const SharedState& st = state();
  // A reference to the shared term; the heads callback uses it again at each new page.
  const std::string& word = st.timekeeper_term;
  if (!report_prompt("< PRINT " + word + " LIST >", false)) return;

  set_place(places::kEdetcListOpen);
  RecordFile file = open_counted(run_state().timekeeper_file, masters::kTimekeeperLength, st.timekeeper_count);
  Run run("ZELT " + word + " LIST - " + report_date(), 80, [&word] {
    report::put_text(1, word);
    report::put_text(31, "RATE 1  RATE 2  RATE 3  RATE 4  RATE 5  RATE 6 LVL");
    report::end_line();
    report::put_text(1, std::string(word.size(), '-'));
    report::put_text(31, "------  ------  ------  ------  ------  ------ ---");
    report::end_line();
  });
  set_place(places::kEdetcListOutput);
  // Stops at the smaller of the two limits: with a maximum of 50 and 20 records in the file, the
  // loop ends at 20.
  const std::int64_t last = std::min<std::int64_t>(run_state().timekeeper_max, file.count());
  for (std::int64_t t = 1; t <= last; ++t) {
    const Record r = masters::read_record(file, t);
    if (masters::is_free(r)) continue;
    if (!run.entry(kFull)) break;
    report::put_text(1, right3(t));
    report::put_text(5, r.raw(masters::kInitials));
    report::put_text(9, r.raw(masters::kName));
    // Each rate is 8 wide, so the first fills columns 29 to 36 and ends under its heading RATE 1,
    // which covers 31 to 36; the second starts at 37.
    for (int i = 0; i < masters::kRateCount; ++i)
      report::put_amount(29 + 8 * i, r.number(masters::kRates[i]), 8.2);
    report::put_text(79, r.raw(masters::kLevel));
    report::end_line();
  }
  file.close();
  finish();
}

void category_list() {
  if (!report_prompt("< PRINT CATEGORY LIST >", false)) return;
  const SharedState& st = state();
  set_place(places::kEdetcListOpen);
  RecordFile file = open_counted(run_state().category_file, masters::kCategoryLength, st.category_count);
  // Collected first so that the file can be closed before printing starts. Numbers are kept with
  // the texts because free records leave gaps.
  std::vector<Numbered> entries;
  const std::int64_t last = std::min<std::int64_t>(run_state().category_max, file.count());
  for (std::int64_t c = 1; c <= last; ++c) {
    const Record r = masters::read_record(file, c);
    if (!masters::is_free(r)) entries.push_back({c, r.raw(masters::kDescription)});
  }
  file.close();
  set_place(places::kEdetcListOutput);
  numbered_list("ZELT CATEGORY LIST - " + report_date(), 78,
                [] {
                  Run::line(1, "CATEGORY");
                  Run::line(1, "--------");
                },
                entries);
}

void level_list() {
  const std::string& word = state().timekeeper_term;
  if (!report_prompt("< PRINT " + word + " LEVEL LIST >", false)) return;
  set_place(places::kEdetcListOpen);
  RecordFile file(run_state().level_file, masters::kLevelLength);
  std::vector<Numbered> entries;
  // A file shorter than kLevels ends the loop early, so no record past its end is read.
  for (int i = 1; i <= masters::kLevels && i <= file.count(); ++i) {
    const Record r = file.read(i);
    // A record that starts with an asterisk is left out, and the others keep their own level
    // numbers.
    if (r.bytes()[0] != '*') entries.push_back({i, r.raw(masters::kLevelDescription)});
  }
  file.close();
  set_place(places::kEdetcListOutput);
  numbered_list("ZELT " + word + " LEVEL LIST - " + report_date(), 78,
                [&word] {
                  Run::line(3, word + " LEVEL");
                  // The six dashes underline the blank and LEVEL, so the rule is as long as the
                  // heading for a term of any length.
                  Run::line(3, std::string(word.size(), '-') + "------");
                },
                entries);
}

}  // namespace zelt::edetc
