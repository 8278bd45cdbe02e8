/*
 * Finds a client in two stages, where the key only suggests a place and the client records decide.
 * An exact key entry counts once its record shows the same number; otherwise a key entry below the
 * number, or equal to it at the first position, starts the walk. One Walker reads for both stages,
 * so its step limit covers the whole lookup.
 */
#include "programs/integration/client_lookup.h"

#include <cmath>
#include <string>

#include "foundation/error.h"

namespace zelt::mvk {
namespace {

namespace cl = data::client;

struct Walker {
  const data::ClientFile& clients;
  std::int64_t held;
  std::int64_t steps = 0;

  Record read(std::int64_t r) {
    // With 3 clients four reads pass and the fifth fails: one to confirm a key hit, and one for
    // each record.
    if (r < 1 || r > held || ++steps > held + 1)
      fail(62, clients.file().path() + ": the number chain is broken at record " + std::to_string(r));
    return clients.read(r);
  }
};

std::int64_t pointer(const Record& rec, const Field& f) {
  const double v = rec.number(f);
  // Zero is the end of the chain. Negative values, fractions below 1 and huge values become -1,
  // which read() refuses as a broken chain.
  return v >= 1 && v < 9e15 ? static_cast<std::int64_t>(v) : (v == 0 ? 0 : -1);
}

}  // namespace

ClientHit find_client(const data::ClientFile& clients, const data::BlockIndex& key, double number) {
  ClientHit hit;
  const std::int64_t held = clients.count();
  if (held == 0 || key.entry_count() == 0) return hit;
  Walker w{clients, held};
  const data::BlockSearch s = key.search(number);
  if (s.found) {
    hit.record = static_cast<std::int64_t>(s.entry.record);
    hit.client = w.read(hit.record);
    // A mismatch leaves record and client filled, so only found tells a hit from a miss.
    hit.found = hit.client.number(cl::kNumber) == number;
    if (hit.found) return hit;
  }
  std::int64_t p = s.position < 1 ? 1 : s.position;
  data::BlockEntry e = s.position < 1 ? key.fetch(1) : s.entry;
  if (!(e.key.number < number)) {
    if (p > 1) --p;
    e = key.fetch(p);
    if (e.key.number > number) return hit;
  }
  std::int64_t r = static_cast<std::int64_t>(e.record);
  Record rec = w.read(r);
  double n = rec.number(cl::kNumber);
  while (n < number) {
    const std::int64_t next = pointer(rec, cl::kNextByNumber);
    if (next == 0) return hit;
    r = next;
    rec = w.read(r);
    n = rec.number(cl::kNumber);
  }
  // Looking for 15 between 10 and 20, the walk forward stops at 20, steps back to 10 and reports a
  // miss.
  while (n > number) {
    const std::int64_t prev = pointer(rec, cl::kPreviousByNumber);
    if (prev == 0) return hit;
    r = prev;
    rec = w.read(r);
    n = rec.number(cl::kNumber);
    if (n < number) return hit;
  }
  hit.found = true;
  hit.record = r;
  hit.client = rec;
  return hit;
}

}  // namespace zelt::mvk
