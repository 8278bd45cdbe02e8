// Selection 2: transaction code maintenance on form 2, then the transaction
// code list.
//
// The operator adds, changes and deletes codes one code number at a time.
// The type, bill code, class and sales tax rules are applied while typing;
// with the ledger interface on, the G/L debit and credit accounts are
// looked up and browsed in the ledger product's account files
// (datafiles/ledger_accounts.h).  A change of the expense/advance class can be carried into
// the unbilled cost/payment entries of the code.  When the operator ends,
// zntcode.key is rebuilt and the code list is offered.
//
// The continuation records of the descriptions are handed out under the
// system lock (selector 1) from the header count read again under it, so
// that two stations maintaining codes at once never take the same records.
// Code numbers stop at 999, the most the code index can hold.
#pragma once

#include <string>
#include <string_view>

namespace zelt::edetc {

void run_transaction_codes();

// The line wrap of description lines 2 to 10: the word that runs into the
// 50th column moves to the start of the next line, overwriting as many of
// its characters.  `line` is cut after its last separator (":", ";", " ",
// ".", ",", "/", "-"); the result is the moved tail (empty: no wrap).
std::string wrap_line(std::string& line, std::string& next);

}  // namespace zelt::edetc
