/*
 * Adds ledger entries and receipt allocations to clients that are already on file. Both functions
 * take the same path: open the client file and the target file by data path, read the client, fill
 * a new record from the spec, append it with the client at hand, and write the client back.
 */
#include "datafiles/build_ledger.h"

#include "datafiles/client.h"
#include "datafiles/data_io.h"
#include "datafiles/ledger.h"

namespace zelt::data::build {

std::int64_t add_ledger_entry(const std::string& data_path, std::int64_t client_record,
                              const LedgerSpec& s) {
  ClientFile clients(data_path + std::string(client::kFileName));
  LedgerFile ledger_file(data_path + std::string(ledger::kFileName));
  Record client = clients.read(client_record);
  Record e = ledger::entry_template(client.number(client::kNumber), s.date);
  e.set_text(ledger::kStatus, s.deleted ? "D" : "P");
  e.set_text(ledger::kStatementNumber, zero_padded(s.statement, 4));
  e.set_text(ledger::kType, s.type);
  // The test reads the entry itself, so the type has to be set before this line. With type "R", a
  // payment, the text becomes "0000"; with "STMT" it is left empty.
  e.set_text(ledger::kText2, ledger::statement_entry(e) ? "" : "0000");
  e.set_number(ledger::kFeeAmount, s.fee_amount);
  e.set_number(ledger::kOpenFee, s.open_fee);
  e.set_number(ledger::kExpenseAmount, s.expense_amount);
  e.set_number(ledger::kOpenExpense, s.open_expense);
  e.set_text(ledger::kPaymentMark, s.payment ? "P" : " ");
  // The client goes back to its file only after the append, so that what append sets in `client`
  // is stored too.
  std::int64_t r = ledger_file.append(client, e);
  clients.write(client_record, client);
  return r;
}

std::int64_t add_allocation(const std::string& data_path, std::int64_t client_record,
                            const AllocationSpec& s) {
  ClientFile clients(data_path + std::string(client::kFileName));
  AllocationFile file(data_path + std::string(allocation::kFileName));
  Record client = clients.read(client_record);
  // Filled with binary zeros, so bytes that no setter below touches stay zero.
  Record a(allocation::kRecordLength, '\0');
  a.set_text(allocation::kCode, s.code);
  a.set_text(allocation::kText, s.text);
  a.set_number(allocation::kAmount, s.amount);
  std::int64_t n = file.append(client, a);
  clients.write(client_record, client);
  return n;
}

}  // namespace zelt::data::build
