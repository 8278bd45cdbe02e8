// The fee, cost/payment and archive passes at the same time.  They read
// and write different files and share nothing of the run but what they
// only read (counts, cost treatment, paths); each fills its own part of
// the run state (the productivity totals, the exception count) and its own
// rows of the conversion screen.  Each still puts its new file in the old
// one's place only when the new file is whole, so after a stop every file
// is either the whole 3.4 file or the whole 3.5 file, as with one pass
// after the other.
#include <exception>
#include <thread>

#include "programs/conversion/passes.h"

namespace zelt::conv {

void fee_cost_and_archive_passes(RunState& run) {
  std::exception_ptr cost_error, archive_error, fee_error;
  std::thread cost([&] {
    try {
      cost_payment_pass(run);
    } catch (...) {
      cost_error = std::current_exception();
    }
  });
  std::thread archives([&] {
    try {
      fee_archive_pass(run);
      cost_archive_pass(run);
    } catch (...) {
      archive_error = std::current_exception();
    }
  });
  try {
    fee_pass(run);
  } catch (...) {
    fee_error = std::current_exception();
  }
  cost.join();
  archives.join();
  // The error of the earliest pass in the order of the passes is the one
  // the run stops with.
  for (const std::exception_ptr& e : {fee_error, cost_error, archive_error}) {
    if (e) std::rethrow_exception(e);
  }
}

}  // namespace zelt::conv
