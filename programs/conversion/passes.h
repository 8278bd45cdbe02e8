// The passes of the conversion, in the order the driver runs them.
//
// Each pass reads its 3.4 file(s), writes the 3.5 file under its ".new"
// name, shows its counters on the conversion screen (conversion_screen.h)
// and, once both files are closed, puts the new file in the old one's
// place (replace_with_new of files.h): the old file stays whole until the
// new one is complete on the disk.  A pass that finds damage in a 3.4
// file (a count past the end, a chain that loops or points outside the
// file, a record of the wrong size) throws an Error with its number and
// place; the driver shows it on the error screen and ends the run.
#pragma once

#include <functional>

#include "programs/conversion/run_state.h"

namespace zelt::conv {

// ---- client and ledger (client_pass.cc, ledger_pass1.cc, ledger_pass2.cc)
void client_pass(RunState& run);
// Ledger passes 1 and 2, made in one walk along the client chain.
void ledger_pass(RunState& run);
// The new client and ledger files take the old names.
void replace_client_and_ledger(RunState& run);

// ---- transaction and master files
void receipt_allocation_pass(RunState& run);
void fee_pass(RunState& run);
// With the negative payment exception list (exception_list.h).
void cost_payment_pass(RunState& run);
void tcode_pass(RunState& run);
void timekeeper_pass(RunState& run);
// The timekeeper and transaction code key files znempl.key, zntcode.key.
void rebuild_key_files(RunState& run);
void category_pass(RunState& run);

// ---- archives
void fee_archive_pass(RunState& run);
void cost_archive_pass(RunState& run);
// The whole archive-only run ("-A"), from its introductory screen to
// "ARCHIVE CONVERSION FINISHED!".
void archive_only_run(RunState& run);

// The fee, cost/payment and both archive passes run at the same time, on
// threads of their own, while `meanwhile` (the client, ledger and receipt
// allocation passes) runs on the calling thread (concurrent_passes.cc).
// After a stop any of these files may be converted already, each one
// whole; the error of the earliest pass in the order above is thrown.
void fee_cost_and_archive_passes(RunState& run, const std::function<void()>& meanwhile = {});

// ---- configuration files and client rates
void terminal_pass(RunState& run);
void statement_custom_pass(RunState& run);
void printer_pass(RunState& run);
void customization_pass(RunState& run);
void client_rate_pass(RunState& run);

// Before the data are marked as converted: the files of the transaction
// and master passes hold what their counts say (error 62 otherwise).
void check_transaction_files(const RunState& run);

// Every pass of the full conversion, in order.
void run_all_passes(RunState& run);

}  // namespace zelt::conv
