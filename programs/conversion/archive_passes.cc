// The fee and cost/payment archive passes: znfarch.dta and zncarch.dta
// from 72- to 77-character records.  A deleted record ("D" first) keeps its
// first 70 characters; the others are rebuilt field by field.
#include <string>

#include "datafiles/data_io.h"
#include "datafiles/transactions.h"
#include "datafiles/v34_transactions.h"
#include "foundation/error.h"
#include "foundation/path_error.h"
#include "foundation/record_file.h"
#include "programs/conversion/conversion_screen.h"
#include "programs/conversion/files.h"
#include "programs/conversion/pass_support.h"
#include "programs/conversion/passes.h"
#include "programs/conversion/places.h"
#include "programs/conversion/record_stream.h"

namespace zelt::conv {
namespace {

namespace a34 = data::v34::archive;
namespace fa = data::fee_archive;
namespace ca = data::cost_archive;

// A blank followed by a code digit, " 0" for a code whose value is 0.
std::string code_pair(std::string_view digit) { return {' ', data::v34::zero_when_empty(digit[0])}; }

void convert_fee_record(std::string_view old, char* rec) {
  put(rec, fa::kClientNumber.offset, field(old, a34::kClientNumber));
  const std::string_view tk = field(old, a34::kTimekeeper);
  put(rec, fa::kTimekeeper.offset, std::string(1, tk[0]) + "0" + std::string(tk.substr(1)));
  put(rec, fa::kText1.offset, field(old, a34::kText1));
  put(rec, fa::kBillCode.offset, code_pair(field(old, a34::kCode1)));
  put(rec, fa::kRateLevel.offset, code_pair(field(old, a34::kCode2)));
  put(rec, fa::kCode.offset, " " + std::string(field(old, a34::kCode)));
  put(rec, fa::kText2.offset, field(old, a34::kFeeText2));
  put(rec, fa::kOrigin.offset, " B");
}

void convert_cost_record(std::string_view old, char* rec, const std::string& treatment) {
  put(rec, ca::kClientNumber.offset, field(old, a34::kClientNumber));
  put(rec, ca::kArchiveCode.offset, " " + std::string(field(old, a34::kArchiveCode)));
  put(rec, ca::kText1.offset, field(old, a34::kText1));
  put(rec, ca::kCostCode1.offset, code_pair(field(old, a34::kCode1)));
  put(rec, ca::kCostCode2.offset, code_pair(field(old, a34::kCode2)));
  put(rec, ca::kCode.offset, " " + std::string(field(old, a34::kCode)));
  put(rec, ca::kText2.offset, field(old, a34::kCostText2));
  put(rec, ca::kFourDigits.offset, " 0000");
  put(rec, ca::kExpenseAdvance.offset, treatment + " ");
  put(rec, ca::kOrigin.offset, " B");
}

template <class Convert>
void archive_pass(RunState& run, const std::string& name, std::int64_t count, Row row, Convert convert) {
  const std::string old_path = run.archive_file(name);
  const std::string new_path = new_name(old_path);
  // An archive that was never written has nothing to convert.  The full
  // conversion leaves a 3.5 archive holding only its header there, as a new
  // installation has; the archive-only run makes none where there was none.
  if (count == 0 && (!file_exists(old_path) || RecordFile(old_path, 1, OpenMode::ReadOnly).size_bytes() == 0)) {
    if (run.archive_only || !is_folder(run.archive_path.empty() ? "." : run.archive_path)) return;
    StreamWriter out(new_path, data::archive::kRecordLength);
    out.append(data::counter_text(0, a34::kCount.width));
    out.finish();
    replace_file(new_path, old_path);
    return;
  }
  StreamReader in(old_path, a34::kRecordLength, 1, count + 1);
  StreamWriter out(new_path, data::archive::kRecordLength);
  // Record 1: the count, the rest blank.
  out.append(in.next().substr(0, static_cast<std::size_t>(a34::kCount.width)));
  std::int64_t n = 0;
  for (std::string_view old = in.next(); !old.empty(); old = in.next()) {
    show_reading(row, ++n);
    char* rec = out.reserve();
    if (old[0] == 'D') {
      put(rec, 0, old.substr(0, static_cast<std::size_t>(a34::kRecordEnd.offset)));
    } else {
      convert(old, rec);
    }
    put(rec, fa::kRecordEnd.offset, field(old, a34::kRecordEnd));
    show_writing(row, n);
  }
  out.finish();
  finish_row(row);
  replace_file(new_path, old_path);
}

}  // namespace

void fee_archive_pass(RunState& run) {
  PlaceScope place(places::kConvFeeArchive);
  archive_pass(run, std::string(data::archive::kFeeFileName), run.counts.fee_archive, Row::FeeArchive,
               convert_fee_record);
}

void cost_archive_pass(RunState& run) {
  PlaceScope place(places::kConvCostArchive);
  const std::string treatment = run.treatment();
  archive_pass(run, std::string(data::archive::kCostFileName), run.counts.cost_archive, Row::CostArchive,
               [&](std::string_view old, char* rec) { convert_cost_record(old, rec, treatment); });
}

}  // namespace zelt::conv
