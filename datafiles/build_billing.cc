/*
 * Creates the billing files from nothing and, for the demo, fills them with a small set of records
 * that belong together. The empty files come first: each old file is removed and made anew, then
 * the key, ledger and allocation files get their zero counts. The demo then writes its clients and
 * hangs fees, costs, ledger entries and an allocation on them by client record number. That order
 * matters, because the later entries refer to client records that must already be in place.
 */
#include "datafiles/build_billing.h"

#include "datafiles/build_client.h"
#include "datafiles/build_ledger.h"
#include "datafiles/build_transactions.h"
#include "datafiles/client.h"
#include "datafiles/keyindex.h"
#include "datafiles/ledger.h"
#include "datafiles/transactions.h"
#include "foundation/record_file.h"

namespace zelt::data::build {

namespace {
// Removes the old file first, so that no earlier records remain. The unnamed RecordFile creates
// the file and is destroyed at the end of the statement, so nothing holds it open when the caller
// opens it again.
void fresh(const std::string& path, int record_length) {
  if (file_exists(path)) remove_file(path);
  RecordFile(path, record_length);
}
}  // namespace

void write_empty_billing(const std::string& data_path) {
  fresh(data_path + std::string(client::kFileName), client::kRecordLength);
  for (std::string_view key : {client::kKeyFileName, client::kNameKeyFileName}) {
    const std::string path = data_path + std::string(key);
    fresh(path, BlockIndex::kRecordLength);
    BlockIndex ix(path, key == client::kKeyFileName ? KeyKind::Number : KeyKind::Text);
    // The blank header has to go in before the counts; written after them, it would wipe them out.
    // The number key holds the whole set of client counters, the name key just its entry count.
    ix.write_header(Record(BlockIndex::kRecordLength));
    if (key == client::kKeyFileName) {
      write_counters(ix, ClientCounters{});
    } else {
      ix.set_entry_count(0);
    }
  }
  fresh(data_path + std::string(fee::kFileName), fee::kRecordLength);
  fresh(data_path + std::string(fee_description::kFileName), fee_description::kRecordLength);
  fresh(data_path + std::string(cost::kFileName), cost::kRecordLength);
  const std::string ledger_path = data_path + std::string(ledger::kFileName);
  fresh(ledger_path, ledger::kRecordLength);
  LedgerFile(ledger_path).set_count(0);
  const std::string allocation_path = data_path + std::string(allocation::kFileName);
  fresh(allocation_path, allocation::kRecordLength);
  AllocationFile(allocation_path).set_count(0);
}

void write_demo_billing(const std::string& data_path, std::string_view today) {
  write_empty_billing(data_path);
  // The clients are out of number order on purpose of the chains: record 1 is 100003 and record 2
  // is 100001, so a record number here is not a rank by client number.
  std::vector<ClientSpec> clients = {
      {.number = 100003, .name = "Morgan & Finch", .primary = 2, .category = 2},
      {.number = 100001, .name = "Abbott Holdings", .primary = 1},
      {.number = 100005, .name = "Young, Patricia", .primary = 3, .secondary = 2},
      {.number = 100002, .name = "Baker Estate", .primary = 1, .category = 3},
      {.number = 100004, .name = "Nordic Shipping", .primary = 2, .status = "I"},
  };
  write_clients(data_path, clients, today);

  // The second argument is the client's record number, so 2 means Abbott Holdings. The amounts
  // agree with hours times rate over 100: 150 * 15000 / 100 = 22500.
  add_fee(data_path, 2, {.timekeeper = 1, .date = std::string(today), .code = 1, .hours = 150,
                         .rate = 15000, .amount = 22500,
                         .lines = {"REVIEW OF LEASE AGREEMENT", "CALL WITH CLIENT"}});
  add_fee(data_path, 1, {.timekeeper = 2, .date = std::string(today), .code = 2, .hours = 50,
                         .rate = 12000, .amount = 6000, .category = 2,
                         .lines = {"DRAFT LETTER"}});
  // The deleted fee still takes a record and a place in its client's chain and count.
  add_fee(data_path, 2, {.timekeeper = 1, .date = std::string(today), .code = 1, .hours = 25,
                         .rate = 15000, .amount = 3750, .status = "D"});
  add_fee(data_path, 4, {.timekeeper = 1, .date = std::string(today), .code = 3, .hours = 300,
                         .rate = 15000, .amount = 45000, .category = 3,
                         .lines = {"INVENTORY OF THE ESTATE"}});

  add_cost(data_path, 2, {.date = std::string(today), .code = 20, .type = "0", .amount = 1250});
  add_cost(data_path, 4, {.date = std::string(today), .code = 21, .type = "0", .amount = 800,
                          .expense_advance = "A"});
  add_cost(data_path, 2, {.date = std::string(today), .code = 30, .type = "1", .amount = 10000});

  // The open fee is what the payment below leaves of the statement: 22500 - 10000 = 12500. The
  // same 10000 stands in the payment record above and in the allocation, so change all of them
  // together.
  add_ledger_entry(data_path, 2, {.type = "STMT", .date = std::string(today), .statement = 1,
                                  .fee_amount = 22500, .open_fee = 12500});
  add_ledger_entry(data_path, 2, {.type = "R", .date = std::string(today), .statement = 1,
                                  .fee_amount = 10000, .payment = true});
  add_allocation(data_path, 2, {.code = "001", .text = "PAYMENT ON ACCOUNT", .amount = 10000});
}

}  // namespace zelt::data::build
