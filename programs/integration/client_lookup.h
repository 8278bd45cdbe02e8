// Finding a client record by its client number: a bisection of the sampled
// number key znclient.key, then a walk along the number chain from the
// entry it ends at (forward while the numbers are below, back while they
// are above).  The walk takes at most as many steps as there are client
// records; a pointer outside the file or a walk that does not end is error
// 62 naming znclient.dta, so a damaged chain is reported, never followed
// for ever.
#pragma once

#include <cstdint>

#include "datafiles/client.h"
#include "datafiles/keyindex.h"
#include "foundation/record.h"

namespace zelt::mvk {

struct ClientHit {
  bool found = false;
  std::int64_t record = 0;
  Record client;
};

ClientHit find_client(const data::ClientFile& clients, const data::BlockIndex& key, double number);

}  // namespace zelt::mvk
