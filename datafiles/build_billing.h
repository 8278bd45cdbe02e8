// The billing files of a new or demo installation, in the data directory:
// client file and its two key files, fees and their description lines,
// costs/payments, ledger and receipt allocations.
#pragma once

#include <string>
#include <string_view>

namespace zelt::data::build {

// Empty billing files: no clients, both key files with a blank header whose
// counters read 0 ("       0"), the ledger and receipt allocation files
// with their header record counting 0 entries, and empty fee, description
// and cost/payment files.
void write_empty_billing(const std::string& data_path);

// A small office: five clients (numbers 100001 to 100005, added on `today`)
// in number and name chains, fees with description lines for three of
// them (one deleted), two costs and a payment, a statement and a payment in
// the ledger of the first client and a receipt allocation for it.
void write_demo_billing(const std::string& data_path, std::string_view today);

}  // namespace zelt::data::build
