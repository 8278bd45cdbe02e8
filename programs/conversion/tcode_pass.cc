// Transaction code pass: zntcode.dta (129 bytes) to zntcode.new (131
// bytes), records 1 to the transaction code count.  The class follows the
// code's type; the bill code is "0".
#include <string>

#include "datafiles/tcode.h"
#include "datafiles/v34_transactions.h"
#include "foundation/error.h"
#include "foundation/record_file.h"
#include "programs/conversion/conversion_screen.h"
#include "programs/conversion/files.h"
#include "programs/conversion/pass_support.h"
#include "programs/conversion/passes.h"
#include "programs/conversion/places.h"
#include "programs/conversion/record_stream.h"

namespace zelt::conv {
namespace {

namespace t34 = data::v34::tcode;
namespace t35 = data::tcode;

// The class of a code: normal fees and costs ("0", "5") with totals of the
// year get the cost treatment, without them "F"; fee types "1", "2" none;
// cost types "3", "4", "9" the cost treatment; "6" "F".  Other types keep
// the blank of the new record.
char code_class(std::string_view old, char treatment) {
  switch (old[0]) {
    case '0':
    case '5':
      return double_at(old, t34::kBillableYear) != 0 || double_at(old, t34::kNonBillableYear) != 0
                 ? treatment
                 : 'F';
    case '3':
    case '4':
    case '9':
      return treatment;
    case '6':
      return 'F';
    default:
      return ' ';
  }
}

}  // namespace

void tcode_pass(RunState& run) {
  PlaceScope place(places::kConvTcodes);
  const std::string old_path = run.data_file(t35::kFileName);
  const std::string new_path = new_name(old_path);

  StreamReader in(old_path, t34::kRecordLength, 1, run.counts.tcodes);
  StreamWriter out(new_path, t35::kRecordLength);
  for (std::string_view old = in.next(); !old.empty(); old = in.next()) {
    show_reading(Row::Tcode, in.record());
    char* rec = out.reserve();
    put(rec, 0, old);
    rec[t35::kClass.offset] = code_class(old, run.cost_treatment);
    rec[t35::kBillCode.offset] = '0';
    show_writing(Row::Tcode, in.record());
  }
  out.finish();
  finish_row(Row::Tcode);
  replace_file(new_path, old_path);
}

}  // namespace zelt::conv
