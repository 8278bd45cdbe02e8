/*
 * Edits the level descriptions as one form and then offers the level list. The records are copied
 * into one working record, one field each, and go back to the file only when the form is accepted;
 * the list follows in either case.
 */
#include "programs/maintenance/levels.h"

#include <vector>

#include "datafiles/masters.h"
#include "foundation/error.h"
#include "programs/maintenance/forms.h"
#include "programs/maintenance/run_state.h"
#include "programs/maintenance/lists.h"
#include "programs/maintenance/places.h"

namespace zelt::edetc {
namespace {

using data::masters::kLevelLength;
using data::masters::kLevels;

// The form's values are copies of the nine records, side by side.
std::vector<Field> level_bindings() {
  // Field i + 1 starts at kLevelLength * i, the same offset at which run_levels() puts and slices
  // record i + 1.
  std::vector<Field> b;
  for (int i = 0; i < kLevels; ++i) b.push_back(Field{kLevelLength * i, kLevelLength, Kind::Left});
  return b;
}

}  // namespace

void run_levels() {
  RunState& run = run_state();
  set_place(places::kEdetcLevelRead);
  RecordFile levels(run.level_file, kLevelLength);
  Form form(form_def(kLevelForm), level_bindings());
  Record values(static_cast<std::size_t>(kLevelLength * kLevels));
  for (int i = 1; i <= kLevels; ++i) {
    // A record past the end of a short file reads as blanks.
    if (i <= levels.count()) values.put(kLevelLength * (i - 1), levels.read(i).bytes());
  }
  form.set_record(values);
  form.set_mode(Mode::Change);

  set_place(places::kEdetcForm);
  form.draw_full("< EDIT TIMEKEEPER LEVEL DESCRIPTIONS >", "");
  form.draw_values();
  if (form.run() == Outcome::Accepted) {
    set_place(places::kEdetcLevelWrite);
    for (int i = 1; i <= kLevels; ++i)
      levels.write(i, Record(form.record().slice(kLevelLength * (i - 1), kLevelLength)));
  }
  // Closed first, since level_list() opens the same file itself.
  levels.close();
  level_list();
}

}  // namespace zelt::edetc
