/*
 * Writes the list of refused transactions as plain text: the heading on construction, one block
 * per transaction, the code legend last. Each add() formats its transaction through reject_line()
 * and puts the description lines below it. A damaged description met by add() is remembered until
 * finish(), which then prints one more legend entry before it closes the file.
 */
#include "programs/integration/reject_list.h"

#include "foundation/dialogs.h"
#include "programs/integration/print_using.h"

namespace zelt::mvk {
namespace {

// The thirteen fields are filled in order from the list in reject_line(), so a field added or
// moved here needs the same change there.
constexpr const char* kPicture = "&  ### ### &/&/&  &   ##### ####.## ###.## #######.##   ##   ####";

struct LegendEntry {
  int code;
  const char* text;
};

constexpr LegendEntry kLegend[] = {
    {kClientNotFound, "CLIENT NOT FOUND (in ZELT client file)"},
    {kInactiveClient, "INACTIVE CLIENT"},
    {kNonBillable, "BILLABLE TRANSACTION FOR A NON-BILLABLE CLIENT"},
    {kTimekeeperNotFound, "TIMEKEEPER NOT FOUND (in ZELT timekeeper file)"},
    {kInvalidCode, "INVALID ZELT TRANSACTION CODE"},
    {kCategoryNotFound, "CATEGORY NOT FOUND (in ZELT category file)"},
};
constexpr LegendEntry kBrokenLegend{kDescriptionBroken, "DESCRIPTION LINES DAMAGED (in MORVIK file znfdesc1.mvk)"};

std::string legend_line(const LegendEntry& e) {
  std::string code = std::to_string(e.code);
  // Code 10 gets four spaces after it. The size test keeps the unsigned subtraction from wrapping
  // for longer codes, which get one space.
  return " " + code + std::string(code.size() < 6 ? 6 - code.size() : 1, ' ') + e.text;
}

}  // namespace

std::string reject_line(const RejectLine& r) {
  std::string date = r.date;
  // Padding a short date keeps the substr() calls below in range; substr(4, 2) would throw on
  // fewer than four characters.
  date.resize(6, ' ');
  return print_using(kPicture, {r.client_text, double(r.timekeeper), double(r.category), date.substr(0, 2),
                                date.substr(2, 2), date.substr(4, 2), r.status, r.code_value, r.rate / 100,
                                r.hours / 100, r.amount / 100, double(r.code), double(r.record)});
}

RejectFile::RejectFile(const std::string& path) : file_(path, TextFile::Mode::Output) {
  file_.write_line(" ");
  file_.write_line("      CLIENT EMPL CAT   DATE   H/P  TCODE    RATE  HOURS     AMOUNT  CODE  REF#");
  file_.write_line("      ------ ---- ---   ----   ---  -----    ----  -----     ------  ----  ----");
  file_.write_line(" ");
}

void RejectFile::add(const RejectLine& r, const std::vector<std::string>& description,
                     const std::string& broken_why) {
  ++count_;
  file_.write_line(reject_line(r));
  const std::string indent(14, ' ');
  for (const std::string& line : description) file_.write_line(indent + line);
  if (!broken_why.empty()) {
    broken_ = true;
    const std::string why = term::upper_letters(broken_why);
    // One line that fits the screen of the status report.
    file_.write_line((indent + "DAMAGED: " + why).substr(0, 79));
  }
}

void RejectFile::finish() {
  file_.write_line(" ");
  file_.write_line("CODE   DESCRIPTION");
  file_.write_line("----   -----------");
  for (const LegendEntry& e : kLegend) file_.write_line(legend_line(e));
  if (broken_) file_.write_line(legend_line(kBrokenLegend));
  file_.close();
}

}  // namespace zelt::mvk
