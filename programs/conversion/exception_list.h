// The negative payment exception list znconv35.lst in the data directory:
// the payments with a negative amount, which version 3.5 no longer keeps
// as live entries, for the office to enter again by hand.
//
// The list is a text file of CR LF lines: five header lines written at the
// first exception, then one line per exception:
//   8 blanks, the client number (12, as the client number display shows
//   it), 3 blanks, the date MM/DD/YY, 6 blanks, the transaction code
//   aligned right in 3, 2 blanks, the amount / 100 aligned right in 11 with
//   two decimals.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "foundation/text_file.h"
#include "programs/conversion/run_state.h"

namespace zelt::conv {

inline constexpr const char* kExceptionListFileName = "znconv35.lst";

// A payment is listed when it is not deleted (status not "D"), its
// transaction type is 1, 2 or 3 and its amount is below 0.
bool listed_payment(std::string_view status, double type, double amount);

// One exception line (without its line end).
std::string exception_line(double client_number, int decimal_digits, std::string_view mmddyy,
                           int tcode, double amount_cents);

// The writer used by the cost/payment pass: the list is created empty when
// the writer is made (an older list is replaced), the header goes in at the
// first exception, and each add() counts run.exception_count up.
class ExceptionList {
 public:
  explicit ExceptionList(RunState& run);
  void add(double client_number, std::string_view mmddyy, int tcode, double amount_cents);
  // Flushes and closes the list (a full disk is an error here).
  void close();

 private:
  RunState& run_;
  TextFile file_;
};

// Step 17 of the conversion: the list menu when there are exceptions,
// otherwise the empty list is deleted.
void finish_exception_list(RunState& run);

}  // namespace zelt::conv
