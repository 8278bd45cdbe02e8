// The fee, cost/payment and archive passes at the same time, each on a
// thread of its own, while the calling thread runs the client, ledger and
// receipt allocation passes.  They read and write different files and share nothing of the run but what they
// only read (counts, cost treatment, paths); each fills its own part of
// the run state (the productivity totals, the exception count) and its own
// rows of the conversion screen.  Each still puts its new file in the old
// one's place only when the new file is whole, so after a stop every file
// is either the whole 3.4 file or the whole 3.5 file, as with one pass
// after the other.
#include <exception>
#include <functional>
#include <thread>

#include "programs/conversion/passes.h"

namespace zelt::conv {

void fee_cost_and_archive_passes(RunState& run, const std::function<void()>& meanwhile) {
  // A pass's error, kept until every thread has ended.
  auto caught = [](std::exception_ptr& error, const auto& passes) {
    try {
      passes();
    } catch (...) {
      error = std::current_exception();
    }
  };
  std::exception_ptr meanwhile_error, fee_error, cost_error, archive_error;
  std::thread fees([&] { caught(fee_error, [&] { fee_pass(run); }); });
  std::thread costs([&] { caught(cost_error, [&] { cost_payment_pass(run); }); });
  std::thread archives([&] {
    caught(archive_error, [&] {
      fee_archive_pass(run);
      cost_archive_pass(run);
    });
  });
  if (meanwhile) caught(meanwhile_error, meanwhile);
  fees.join();
  costs.join();
  archives.join();
  // The error of the earliest pass in the order of the passes is the one
  // the run stops with.
  for (const std::exception_ptr& e : {meanwhile_error, fee_error, cost_error, archive_error}) {
    if (e) std::rethrow_exception(e);
  }
}

}  // namespace zelt::conv
