// Builds ledger and receipt allocation entries for tests and demo
// installations, appended to the chains of clients that write_clients
// (build_client.h) has put in the client file.
#pragma once

#include <cstdint>
#include <string>

namespace zelt::data::build {

struct LedgerSpec {
  std::string type = "STMT";  // "R", "F", "CE", "CA" for payments, else a statement
  std::string date = "010195";
  int statement = 0;
  double fee_amount = 0;
  double open_fee = 0;
  double expense_amount = 0;
  double open_expense = 0;
  bool payment = false;  // payment mark "P"
  bool deleted = false;  // status "D"
};

struct AllocationSpec {
  std::string code = "001";
  std::string text{};
  double amount = 0;
};

// Appends a ledger entry to the chain of the client in record
// `client_record` and writes the client; returns the entry's record number.
std::int64_t add_ledger_entry(const std::string& data_path, std::int64_t client_record,
                              const LedgerSpec& spec);
// Appends a receipt allocation likewise; returns its entry number.
std::int64_t add_allocation(const std::string& data_path, std::int64_t client_record,
                            const AllocationSpec& spec);

}  // namespace zelt::data::build
