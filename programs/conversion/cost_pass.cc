// Cost/payment pass: znexp.dta (51 bytes) to znexp.new (65 bytes), records
// 1 to the cost/payment count; negative payments are set aside as deleted
// exceptions and listed in znconv35.lst.
#include <string>

#include "datafiles/transactions.h"
#include "datafiles/v34_transactions.h"
#include "foundation/error.h"
#include "foundation/record_file.h"
#include "programs/conversion/conversion_screen.h"
#include "programs/conversion/exception_list.h"
#include "programs/conversion/files.h"
#include "programs/conversion/pass_support.h"
#include "programs/conversion/passes.h"
#include "programs/conversion/places.h"
#include "programs/conversion/record_stream.h"

namespace zelt::conv {

namespace c34 = data::v34::cost;
namespace c35 = data::cost;

void cost_payment_pass(RunState& run) {
  PlaceScope place(places::kConvCosts);
  const std::string old_path = run.data_file(std::string(c35::kFileName));
  const std::string new_path = new_name(old_path);

  ExceptionList list(run);
  StreamReader in(old_path, c34::kRecordLength, 1, run.counts.costs);
  StreamWriter out(new_path, c35::kRecordLength);
  const std::string treatment = run.treatment();
  for (std::string_view old = in.next(); !old.empty(); old = in.next()) {
    const std::int64_t r = in.record();
    show_reading(Row::Cost, r);
    char* rec = out.reserve();
    // Offsets 0-49 as they were; the 3.5 record has its exception mark at
    // 50, which only the negative payment rule below sets, so the last
    // character of the 3.4 text does not carry over.
    put(rec, 0, old.substr(0, static_cast<std::size_t>(c35::kExceptionMark.offset)));
    put(rec, c35::kFourDigits.offset, "0000");
    put(rec, c35::kExpenseAdvance.offset, treatment);
    put(rec, c35::kOrigin.offset, "B");
    put(rec, c35::kAmountCopy.offset, field(old, c34::kAmount));
    rec[c35::kCostCode1.offset] = data::v34::zero_when_empty(old[c34::kCostCode1.offset]);
    rec[c35::kCostCode2.offset] = data::v34::zero_when_empty(old[c34::kCostCode2.offset]);
    data::v34::put_code_text(rec + c35::kCode.offset, field(old, c34::kCode));

    const double amount = double_at(old, c34::kAmount);
    if (listed_payment(field(old, c34::kStatus), number_at(old, c34::kType), amount)) {
      put(rec, c35::kStatus.offset, "D");
      put(rec, c35::kExceptionMark.offset, "Y");
      list.add(double_at(old, c34::kClientNumber), field(old, c34::kDate),
               static_cast<int>(number_at(old, c34::kCode)), amount);
    }
    show_writing(Row::Cost, r);
  }
  out.finish();
  list.close();
  finish_row(Row::Cost);
  replace_file(new_path, old_path);
}

}  // namespace zelt::conv
