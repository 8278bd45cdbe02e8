// The pieces of the client and ledger passes that the tests drive one by
// one: a client record converted, and the allocation of a balance to the
// amounts of a ledger entry.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/record.h"
#include "programs/conversion/run_state.h"

namespace zelt::conv {

// The 3.5 client record of a 3.4 client record (ledger pointers 0).
Record convert_client(const Record& old, const RunState& run);

// One amount group of a ledger entry: amount X, open amount O, tax Y, open
// tax Z.  A group without tax (the third amount) has no tax fields.
struct Group {
  double amount = 0;
  double open = 0;
  double tax = 0;
  double open_tax = 0;
};

// Allocates the balance `b` to the group: the open amounts take what the
// entry can hold, in the ratio of tax to amount, and `b` keeps the rest.
// With `taxed` false the tax fields stay 0 and nothing is rounded.
void allocate(double& b, Group& g, bool taxed);

// An entry of the new ledger and its record number.
struct LedgerEntry {
  std::int64_t record = 0;
  Record bytes;
};

class ChainReader;

// Calls visit for every 3.4 receipt allocation of a client along its chain
// from `first` (an allocation number; record = number + 1): error 154 for
// an allocation of another client, 62 for a pointer outside the file or a
// circle.  client_file and client_record name where `first` was read.
void each_allocation(ChainReader& allocations, double first, double number, const std::string& client_file,
                     std::int64_t client_record, const std::function<void(const Record&)>& visit);

// Before the data are marked: walks every client's 3.4 ledger chain and
// receipt allocation chain along the 3.4 number chain (error 150 or 154
// for an entry of another client, 62 for a pointer outside the file or a
// circle) and notes in run the number of entries ledger pass 1 will write.
void check_ledger_chains(RunState& run);

// Ledger pass 2 for the client at `record`: `chain` holds its new entries
// in chain order as pass 1 made them, `old` its 3.4 record.  The balances
// of the 3.4 record are spread over the entries; balance-forward entries
// are added to `chain` at records l + added + 1, ... (added counts them
// for the whole file) and linked; the client's first and last ledger
// pointers follow.  Returns the entries visited and added, the count the
// conversion screen shows for pass 2.
std::int64_t spread_balances(const RunState& run, std::int64_t record, Record& client, const Record& old,
                             std::vector<LedgerEntry>& chain, std::int64_t l, std::int64_t& added,
                             ChainReader& allocations);

}  // namespace zelt::conv
