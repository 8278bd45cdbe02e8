// Fee pass: znfee.dta (72 bytes) to znfee.new (74 bytes), records 1 to the
// fee count, summing the productivity of the fees before the reporting
// year for the timekeeper and category passes.
#include <cmath>
#include <string>

#include "datafiles/transactions.h"
#include "datafiles/v34_transactions.h"
#include "foundation/dates.h"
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

namespace f34 = data::v34::fee;
namespace f35 = data::fee;

// A number of a 3.4 fee that indexes a productivity table: a whole number
// 0 .. max, or error 9 naming the file, the record and the value.
std::size_t table_index(double value, int max, const char* what, const std::string& file,
                        std::int64_t record) {
  if (!(value >= 0) || value > max || value != std::floor(value)) {
    fail(9, file + " record " + std::to_string(record) + ": " + what + " " +
                number_to_text(value, Precision::Double) + " outside 0-" + std::to_string(max));
  }
  return static_cast<std::size_t>(value);
}

}  // namespace

void fee_pass(RunState& run) {
  PlaceScope place(places::kConvFees);
  const std::string old_path = run.data_file(std::string(f35::kFileName));
  const std::string new_path = new_name(old_path);
  const std::int64_t count = run.counts.fees;

  // The reporting year starts in the beginning month of the current year,
  // or of the year before when that month is still to come.
  const int begin = static_cast<int>(text_to_number(run.begin_month));
  const int current = static_cast<int>(text_to_number(run.current_month));
  int start_year = full_year(static_cast<int>(text_to_number(run.current_year)));
  if (begin > current) --start_year;
  const int start = start_year * 100 + begin;

  ProductivityTotals& totals = run.productivity;
  totals.clear();

  StreamReader in(old_path, f34::kRecordLength, 1, count);
  StreamWriter out(new_path, f35::kRecordLength);
  for (std::string_view old = in.next(); !old.empty(); old = in.next()) {
    const std::int64_t r = in.record();
    show_reading(Row::Fee, r);
    char* rec = out.reserve();
    put(rec, 0, field(old, f34::kClientNumber));
    data::v34::put_widened(rec + f35::kTimekeeper.offset, field(old, f34::kTimekeeper));
    put(rec, f35::kDate.offset, field(old, f34::kShifted));
    put(rec, f35::kOrigin.offset, "B");
    rec[f35::kBillCode.offset] = data::v34::zero_when_empty(old[f34::kBillCode.offset]);
    rec[f35::kRateLevel.offset] = data::v34::zero_when_empty(old[f34::kRateLevel.offset]);
    data::v34::put_code_text(rec + f35::kCode.offset, field(old, f34::kCode));
    show_writing(Row::Fee, r);

    const int year = full_year(static_cast<int>(number_at(old, f34::kYear)));
    const int month = static_cast<int>(number_at(old, f34::kMonth));
    if (year * 100 + month >= start || field(old, f34::kType) == "6" || field(old, f34::kStatus) == "D") {
      continue;
    }
    const std::size_t t = table_index(number_at(old, f34::kTimekeeper), kMaxTimekeeper, "timekeeper",
                                      old_path, r);
    const std::size_t c = table_index(number_at(old, f34::kCategory), kMaxCategory, "category",
                                      old_path, r);
    const double hours = double_at(old, f34::kHours);
    const std::string_view bill = field(old, f34::kBillCode);
    std::size_t first_group = 0;  // groups 1 and 2
    double value = 0;
    if (bill == "1" || bill == "2") {
      first_group = 2;  // groups 3 and 4
      value = double_at(old, f34::kAmount);
    } else {
      value = std::floor(double_at(old, f34::kRate) * hours / 100 + 0.5);
    }
    totals.timekeeper[first_group][t] += hours;
    totals.timekeeper[first_group + 1][t] += value;
    totals.category[first_group][c] += hours;
    totals.category[first_group + 1][c] += value;
  }
  out.finish();
  finish_row(Row::Fee);
  replace_file(new_path, old_path);
}

}  // namespace zelt::conv
