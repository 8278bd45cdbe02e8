// The archive-only run ("zeconv35 -A"): the two archives in the current
// directory, for offices that keep archives apart from the data, on
// diskettes for example.
//
// The run never asks for the cost treatment: converted cost archive
// records get "E", the treatment a full conversion takes when the operator
// confirms its first answer, so that every 3.5 cost archive record names a
// treatment.
#include <string>

#include "datafiles/transactions.h"
#include "datafiles/v34_transactions.h"
#include "foundation/dialogs.h"
#include "foundation/editor.h"
#include "foundation/error.h"
#include "foundation/record_file.h"
#include "foundation/screen.h"
#include "programs/conversion/checks.h"
#include "programs/conversion/conversion_screen.h"
#include "programs/conversion/driver.h"
#include "programs/conversion/pass_support.h"
#include "programs/conversion/passes.h"
#include "programs/conversion/places.h"

namespace zelt::conv {
namespace {

void message(int position, const char* text) {
  term::Screen& sc = term::screen();
  sc.highlight();
  sc.write_at(position, text);
  sc.normal();
  sc.end_line();
}

// "HAVE YOU BACKED UP YOUR FILES?": true for "Y".
bool backed_up() {
  term::screen().normal();
  term::screen().write_at(1500, "HAVE YOU BACKED UP YOUR FILES? (Y/N):");
  for (;;) {
    const term::EditResult res = term::ask({.position = 1538, .type = "PA", .start = "N", .escape_allowed = true});
    if (res.escape) {
      message(1900, "PROGRAM ABORTED.");
      return false;
    }
    if (res.back_up) continue;
    const std::string answer = term::upper_case(res.value);
    term::show_answer(1538, answer, 1, "PA");
    if (answer == "N") {
      message(1600, "BACK UP YOUR ARCHIVE DATA AND RUN THIS PROGRAM AGAIN.");
      return false;
    }
    if (answer == "Y") return true;
  }
}

// The count in the first 8 characters of an archive; 0 for a missing or
// empty one.
std::int64_t archive_count(const std::string& name) {
  if (!file_exists(name)) return 0;
  RecordFile f(name, data::v34::archive::kRecordLength, OpenMode::ReadOnly);
  if (f.size_bytes() == 0) return 0;
  const Record head = f.read(1);
  return static_cast<std::int64_t>(text_to_number(head.raw(data::v34::archive::kCount)));
}

}  // namespace

void archive_only_run(RunState& run) {
  run.archive_only = true;
  draw_introduction_screen(
      "You have selected to convert JUST the ARCHIVE data.  The Fee and Cost/Payment",
      "archive files are assumed to be in the current dirrectory.",
      " - It is important to backup your archive data files (znfarch.dta",
      "and zncarch.dta) prior to running this program.");
  if (!backed_up()) return;
  {
    PlaceScope place(places::kConvArchiveOnly);
    run.counts.fee_archive = archive_count(std::string(data::archive::kFeeFileName));
    run.counts.cost_archive = archive_count(std::string(data::archive::kCostFileName));
  }
  if (!disk_space_check(run)) return;
  draw_archive_screen(run);
  fee_archive_pass(run);
  cost_archive_pass(run);
  term::Screen& sc = term::screen();
  sc.position(1600);
  print_line();
  print_line();
  print_line();
  print_line("ARCHIVE CONVERSION FINISHED!");
}

}  // namespace zelt::conv
