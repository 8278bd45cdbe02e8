// Timekeeper pass: znempl.dta (253 bytes) to znempl.new (60 bytes) and the
// new productivity file znemplpr.dta, records 1 to the timekeeper count.
#include "datafiles/masters.h"
#include "datafiles/v34_transactions.h"
#include "foundation/error.h"
#include "programs/conversion/master_passes.h"
#include "programs/conversion/passes.h"
#include "programs/conversion/places.h"

namespace zelt::conv {

void timekeeper_pass(RunState& run) {
  PlaceScope place(places::kConvTimekeepers);
  namespace m = data::masters;
  namespace v = data::v34::timekeeper;
  const MasterPass pass{m::kTimekeeperFileName, m::kTimekeeperProductivityFileName, v::kRecordLength,
                        m::kTimekeeperLength, v::kText.width, "1", v::kFiguresOffset,
                        run.counts.timekeepers, kMaxTimekeeper, Row::Timekeeper};
  convert_master(run, pass, [&](std::int64_t r) { return totals_of(run.productivity.timekeeper, r); });
  // The levels the timekeepers now carry have their descriptions in a file
  // of their own, new in 3.5: it starts with nine empty descriptions.
  m::ensure_level_file(run.data_path);
}

}  // namespace zelt::conv
