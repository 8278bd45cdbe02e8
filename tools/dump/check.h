// The invariants of an installation, checked file by file.
//
// - The system log carries the version marker, and its record counts equal
//   the lengths of the master files, each at most its configured maximum.
// - The header counters of znclient.key equal the lengths of znclient.dta,
//   znfee.dta, znfdesc1.dta and znexp.dta; the ledger, receipt allocation,
//   client rate and archive headers equal their files' lengths.
// - The number chain and the name chain each reach every client once, in
//   order (client number; name key, then client number), with previous
//   pointers that mirror the next pointers; name keys follow the names.
// - The entries of znclient.key and znname.key are sorted, name records
//   whose keys they hold, follow the chain order, and begin and end with
//   the chain's first and last records.
// - Every client's fee chain holds fees of that client and ends at its last
//   fee pointer, its length equals the client's fee count, and no fee lies
//   in two chains; description lines, ledger entries and receipt
//   allocations hang from their clients without loops or stray pointers.
// - zntcode.key and znempl.key hold exactly the entries a rebuild from
//   zntcode.dta and znempl.dta would write; description chains of the
//   codes stay inside zntcdesc.dta.
// - The exchange files of the case-management product, when present: the
//   transaction count within znfee.mvk, description chains inside
//   znfdesc1.mvk without circles, whole client/case lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/dump/catalog.h"

namespace zelt::dump {

struct Fault {
  std::string file;
  std::int64_t record = 0;  // 0: the file as a whole
  std::string field;        // "" when no one field is at fault
  std::string message;
};

// "<file> record <n> field <field>: <message>".
std::string describe(const Fault& f);

// Every fault found; empty when all holds.
std::vector<Fault> check_installation(const Installation& inst);

}  // namespace zelt::dump
