// The code index files of the converted masters: znempl.key by initials
// (offsets 20-22 of znempl.dta) and zntcode.key by alpha code (offsets 1-3
// of zntcode.dta).  Free records and blank keys are left out.
#include <string>

#include "datafiles/keyindex.h"
#include "datafiles/masters.h"
#include "datafiles/tcode.h"
#include "foundation/error.h"
#include "foundation/record_file.h"
#include "programs/conversion/pass_support.h"
#include "programs/conversion/passes.h"
#include "programs/conversion/places.h"

namespace zelt::conv {
namespace {

void rebuild(const RunState& run, const char* data_name, int length, std::int64_t count, const Field& key,
             const char* key_name) {
  RecordFile data(run.data_file(data_name), length, OpenMode::ReadOnly);
  // Written whole as a new file: an old index with more entries leaves no
  // records behind its count, and an interruption leaves the old index.
  const std::string path = run.data_file(key_name);
  const std::string fresh = new_name(path);
  if (file_exists(fresh)) remove_file(fresh);
  data::write_code_index(fresh, data::collect_codes(data, count, key));
  replace_file(fresh, path);
}

}  // namespace

void rebuild_key_files(RunState& run) {
  PlaceScope place(places::kConvKeyFiles);
  namespace m = data::masters;
  namespace t = data::tcode;
  rebuild(run, m::kTimekeeperFileName, m::kTimekeeperLength, run.counts.timekeepers, m::kInitials,
          m::kTimekeeperKeyFileName);
  rebuild(run, t::kFileName, t::kRecordLength, run.counts.tcodes, t::kAlpha, t::kKeyFileName);
}

}  // namespace zelt::conv
