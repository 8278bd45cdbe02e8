// Builds fee, description, cost/payment and archive files for tests and
// demo installations.  Fees and costs are posted to clients that
// write_clients (build_client.h) has put in the client file, and the
// counters in the znclient.key header follow.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/record.h"

namespace zelt::data::build {

struct FeeSpec {
  int timekeeper = 1;
  std::string date = "010195";
  int code = 1;
  std::string type = "0";
  double hours = 100;    // hundredths
  double rate = 10000;   // cents per hour
  double amount = 10000; // cents
  int category = 1;
  std::string bill_code = "0";
  std::string rate_level = "0";
  std::string status = " ";  // "D" deleted
  std::string origin = "B";
  std::vector<std::string> lines{};  // description lines
};

struct CostSpec {
  std::string date = "010195";
  int code = 1;
  std::string type = "0";  // "1".."3" payments
  double amount = 0;       // cents
  std::string status = " ";
  std::string expense_advance = "E";
};

// The fee record of a spec for a client number (pointers left 0).
Record make_fee(const FeeSpec& spec, double client_number);
// The cost/payment record of a spec.
Record make_cost(const CostSpec& spec, double client_number);

// Posts a fee with its description lines for the client in record
// `client_record` (post_fee); returns the fee's record number.
std::int64_t add_fee(const std::string& data_path, std::int64_t client_record, const FeeSpec& spec);
// Appends a cost/payment record at cost count + 1 and stores the count;
// returns its record number.
std::int64_t add_cost(const std::string& data_path, std::int64_t client_record, const CostSpec& spec);

// Writes an archive: header with the count, then the data records (77
// characters each, cut or blank-filled).
void write_archive(const std::string& path, const std::vector<std::string>& records);

}  // namespace zelt::data::build
