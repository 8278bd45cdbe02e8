// Receipt allocation pass: znpymt.dta (98 bytes) to znpymt.new (123 bytes)
// along each client's allocation chain; the converted client file gets the
// last allocation of each chain.
#include <algorithm>
#include <string>
#include <vector>

#include "datafiles/client.h"
#include "datafiles/data_io.h"
#include "datafiles/ledger.h"
#include "datafiles/v34_client.h"
#include "datafiles/v34_transactions.h"
#include "foundation/error.h"
#include "foundation/record_file.h"
#include "programs/conversion/record_stream.h"
#include "programs/conversion/conversion_screen.h"
#include "programs/conversion/files.h"
#include "programs/conversion/pass_support.h"
#include "programs/conversion/passes.h"
#include "programs/conversion/places.h"

namespace zelt::conv {
namespace {

namespace a34 = data::v34::allocation;
namespace a35 = data::allocation;
namespace cl = data::client;

// Client records are read and written back in blocks of this many.
constexpr std::int64_t kClientBlock = 1024;

std::string converted_code(std::string_view code, char treatment) {
  if (code == "00") return treatment == 'A' ? "CA" : "CE";
  if (code == "CT") return treatment == 'A' ? "AT" : "ET";
  if (text_to_number(code) > 0) return data::v34::widen_number(code);
  return std::string(code) + " ";
}

}  // namespace

void receipt_allocation_pass(RunState& run) {
  PlaceScope place(places::kConvReceipts);
  const std::string old_path = run.data_file(std::string(a35::kFileName));
  const std::string new_path = new_name(old_path);
  const std::int64_t count = run.counts.receipts;
  const std::int64_t clients = run.counts.clients;

  // Opening the file creates it when it is missing, as in 3.4.
  { RecordFile(old_path, a34::kRecordLength, OpenMode::Create); }
  // Entries are read and written through windows: a client's chain mostly
  // runs forwards through the file.
  ChainReader old(old_path, a34::kRecordLength);
  BlockFile client_file(run.data_file(std::string(cl::kFileName)), cl::kRecordLength, false);
  ChainWriter out(new_path, a35::kRecordLength);

  // Record 1, the header, as it was: 98 characters and 25 blanks.
  std::string entry(static_cast<std::size_t>(a34::kRecordLength), ' ');
  if (old.count() == 0 && count == 0) {
    entry.replace(0, 8, data::counter_text(0, 8));  // a file never written: no header yet
  } else if (old.count() < count + 1) {
    fail(62, old_path + " holds " + std::to_string(std::max<std::int64_t>(old.count() - 1, 0)) +
                 " entries, its header counts " + std::to_string(count));
  } else {
    entry = old.read(1).bytes();
  }
  Record rec(static_cast<std::size_t>(a35::kRecordLength));
  rec.put(0, entry);
  out.write(1, rec);

  // Each client's chain from its first allocation (offset 658): fn(entry)
  // for every entry, the pointers checked and the walk bounded; returns the
  // last entry.
  auto walk_chain = [&](std::string_view client, std::int64_t client_record, const auto& fn) {
    ChainWalk walk(old_path, count);
    std::int64_t p = checked_pointer(double_at(client, cl::kFirstAllocation), count, client_file.path(),
                                     client_record);
    std::int64_t last = 0;
    while (p != 0) {
      walk.step(p + 1);
      last = p;
      p = fn(p);
    }
    return last;
  };
  std::string block;
  auto for_each_block = [&](const auto& fn) {
    for (std::int64_t first = 1; first <= clients; first += kClientBlock) {
      const std::int64_t n = std::min(kClientBlock, clients - first + 1);
      block.resize(static_cast<std::size_t>(n * cl::kRecordLength));
      client_file.read(first, block);
      fn(first, n);
    }
  };

  // The entries, converted along the chains into the new file, which then
  // takes the old name. Each client's last entry is kept from this walk: the
  // converted entries carry the same chain pointers.
  std::vector<std::int64_t> last_entry(static_cast<std::size_t>(std::max<std::int64_t>(clients, 0)), 0);
  std::int64_t read = 0;
  for_each_block([&](std::int64_t first, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) {
      std::string_view client(block.data() + i * cl::kRecordLength, cl::kRecordLength);
      auto& last = last_entry[static_cast<std::size_t>(first + i - 1)];
      last = walk_chain(client, first + i, [&](std::int64_t p) {
        show_reading(Row::Receipt, ++read);
        entry = old.read(p + 1).bytes();
        std::string_view ev(entry);
        char* r = rec.bytes().data();
        put(r, 0, field(ev, a34::kClientNumber));
        put(r, a35::kCode.offset, converted_code(field(ev, a34::kCode), run.cost_treatment));
        put(r, a35::kText.offset, ev.substr(a34::kTailOffset, a34::kTailWidth));
        put(r, a35::kAmount3.offset, std::string(24, '\0'));
        out.write(p + 1, rec);
        show_writing(Row::Receipt, read);
        return checked_pointer(double_at(ev, a34::kNext), count, old_path, p + 1);
      });
    }
  });
  out.close();
  // Entries that no chain reaches are not converted; the file still holds
  // every entry its header counts (those read as zero bytes).
  BlockFile(new_path, a35::kRecordLength, false).resize(count + 1);
  replace_file(new_path, old_path);

  // Then the clients' last allocations, so that no client names an entry
  // of the new file before that file is in place.
  for_each_block([&](std::int64_t first, std::int64_t n) {
    bool changed = false;
    for (std::int64_t i = 0; i < n; ++i) {
      char* client = block.data() + i * cl::kRecordLength;
      const std::int64_t last = last_entry[static_cast<std::size_t>(first + i - 1)];
      if (last != 0) {
        const auto bytes = mbf::encode_double(static_cast<double>(last));
        std::copy(bytes.begin(), bytes.end(), client + cl::kLastAllocation.offset);
        changed = true;
      }
    }
    if (changed) client_file.write(first, block);
  });
  client_file.finish();
  finish_row(Row::Receipt);
}

}  // namespace zelt::conv
