// Builds client files for tests and demo installations: client records in
// znclient.dta, linked into their number and name chains, with znclient.key
// and znname.key holding one entry per client in chain order and the client
// count in the key header.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/client.h"
#include "foundation/record.h"

namespace zelt::data::build {

struct ClientSpec {
  double number = 0;  // with the decimal places shifted in (1000.01 -> 100001)
  std::string name;
  int primary = 1;
  int secondary = 1;
  int originating = 1;
  int category = 1;
  std::string rate_level = "1";
  std::string status = " ";  // "I" inactive
};

// A new client (the template of `today` and `defaults`) with the fixture's
// number, name, name key, timekeepers, category, rate level and status.
Record make_client(const ClientSpec& spec, std::string_view today = "010195",
                   std::string_view defaults = client::kFirstDefaults);

// Writes clients[i] as record i + 1 of data_path + "znclient.dta", sets every
// record's number and name chain pointers, and writes both key files with
// one entry per client in chain order.  The key header gets the number of
// entries and the client count; its other counters are kept.  The number
// chain orders by client number, the name chain by name key and then
// client number.
void write_clients(const std::string& data_path, std::vector<Record> clients);

// make_client for each fixture client, then write_clients.
void write_clients(const std::string& data_path, const std::vector<ClientSpec>& specs,
                   std::string_view today = "010195");

// n clients numbered first, first + step, ... named "CLIENT 001", ... (a
// chain of n clients for tests).
std::vector<ClientSpec> numbered_clients(int n, double first = 1001, double step = 1);

}  // namespace zelt::data::build
