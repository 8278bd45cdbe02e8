// Category pass: zncat.dta (222 bytes) to zncat.new (30 bytes) and the new
// productivity file zncatpr.dta, records 1 to the category count.
#include "datafiles/masters.h"
#include "datafiles/v34_transactions.h"
#include "foundation/error.h"
#include "programs/conversion/master_passes.h"
#include "programs/conversion/passes.h"
#include "programs/conversion/places.h"

namespace zelt::conv {

void category_pass(RunState& run) {
  PlaceScope place(places::kConvCategories);
  namespace m = data::masters;
  namespace v = data::v34::category;
  const MasterPass pass{m::kCategoryFileName, m::kCategoryProductivityFileName, v::kRecordLength,
                        m::kCategoryLength, v::kDescription.width, "", v::kFiguresOffset,
                        run.counts.categories, kMaxCategory, Row::Category};
  convert_master(run, pass, [&](std::int64_t r) { return totals_of(run.productivity.category, r); });
}

}  // namespace zelt::conv
