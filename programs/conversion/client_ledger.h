// The pieces of the client and ledger passes that the tests drive one by
// one: a client record converted, and the allocation of a balance to the
// amounts of a ledger entry.
#pragma once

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

}  // namespace zelt::conv
