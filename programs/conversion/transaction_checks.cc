// Before the data are marked as converted: the files of the transaction,
// master, archive and configuration passes hold the records their counts
// need, and the master counts fit the productivity tables.  Damage found
// here stops the run while the installation is still a whole 3.4 one.
#include <string>

#include "datafiles/config.h"
#include "datafiles/masters.h"
#include "datafiles/tcode.h"
#include "datafiles/transactions.h"
#include "datafiles/v34_transactions.h"
#include "foundation/error.h"
#include "foundation/numtext.h"
#include "foundation/record_file.h"
#include "programs/conversion/files.h"
#include "programs/conversion/passes.h"
#include "programs/conversion/places.h"
#include "programs/conversion/productivity.h"

namespace zelt::conv {
namespace {

namespace v = data::v34;

// A file the 3.4 programs may not have written yet holds no record; one
// that is needed and missing is error 53 in its pass.
void require(const std::string& path, int length, std::int64_t records) {
  if (records <= 0) return;
  require_records(RecordFile(path, length, OpenMode::ReadOnly), records);
}

void require_counted(const std::string& path, int length, const Field& count, bool must_exist) {
  if (!must_exist && !file_exists(path)) return;
  RecordFile f(path, length, OpenMode::ReadOnly);
  if (f.size_bytes() <= 1) return;
  const double n = text_to_number(f.read(1).raw(count));
  require_records(f, static_cast<std::int64_t>(n) + 1);
}

void require_table(std::int64_t count, int max, const std::string& path) {
  if (count > max) {
    fail(9, path + ": " + std::to_string(count) + " records, more than the " + std::to_string(max) +
                " the productivity totals hold");
  }
}

}  // namespace

void check_transaction_files(const RunState& run) {
  const auto& c = run.counts;
  require(run.data_file(std::string(data::fee::kFileName)), v::fee::kRecordLength, c.fees);
  require(run.data_file(std::string(data::cost::kFileName)), v::cost::kRecordLength, c.costs);
  require(run.data_file(data::tcode::kFileName), v::tcode::kRecordLength, c.tcodes);
  require_table(c.timekeepers, kMaxTimekeeper, run.data_file(data::masters::kTimekeeperFileName));
  require(run.data_file(data::masters::kTimekeeperFileName), v::timekeeper::kRecordLength, c.timekeepers);
  require_table(c.categories, kMaxCategory, run.data_file(data::masters::kCategoryFileName));
  require(run.data_file(data::masters::kCategoryFileName), v::category::kRecordLength, c.categories);
  require(run.archive_file(std::string(data::archive::kFeeFileName)), v::archive::kRecordLength,
          c.fee_archive > 0 ? c.fee_archive + 1 : 0);
  require(run.archive_file(std::string(data::archive::kCostFileName)), v::archive::kRecordLength,
          c.cost_archive > 0 ? c.cost_archive + 1 : 0);
  require(data::config::kHeaderFileName, v::header::kRecordLength, v::header::kRecords);
  require_counted(data::config::kTerminalFileName, v::terminal::kRecordLength, v::terminal::kCount, true);
  require_counted(run.data_file(data::config::kClientRateFileName), v::client_rate::kRecordLength,
                  v::client_rate::kCount, false);
}

}  // namespace zelt::conv
