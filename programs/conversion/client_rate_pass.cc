// Client rate pass: znclrate.dta (80-byte records, 12 entries) widened to
// 176-byte records of 24 entries, then cleaned of clients that no longer
// exist and sorted by client number, the records of one client in their
// old order.  The sort goes through the work file znsort.dta in runs of
// 180 keys, so the memory it takes does not grow with the file.
#include <algorithm>
#include <cmath>
#include <queue>
#include <string>
#include <vector>

#include "datafiles/client_chain.h"
#include "datafiles/config.h"
#include "datafiles/data_io.h"
#include "datafiles/v34_transactions.h"
#include "foundation/error.h"
#include "foundation/record_file.h"
#include "programs/conversion/files.h"
#include "programs/conversion/pass_support.h"
#include "programs/conversion/passes.h"
#include "programs/conversion/places.h"
#include "programs/conversion/record_stream.h"

namespace zelt::conv {
namespace {

namespace cf = data::config;
namespace r34 = data::v34::client_rate;

constexpr std::size_t kRunLength = 180;
constexpr int kSortLength = 16;  // key and record number, two doubles
constexpr double kHighestClient = 1e12;

std::string header_record(std::int64_t count) {
  std::string h(static_cast<std::size_t>(cf::kClientRateLength), ' ');
  h.replace(0, 8, data::counter_text(static_cast<double>(count), 8));
  return h;
}

// Steps 1-5: the 3.4 records widened, in their order.
std::int64_t widen(const std::string& old_path, const std::string& new_path) {
  std::int64_t count = 0;
  {
    StreamReader head(old_path, r34::kRecordLength, 1, 1);
    count = static_cast<std::int64_t>(number_at(head.next(), r34::kCount));
  }
  if (count < 0) count = 0;
  StreamReader in(old_path, r34::kRecordLength, 2, count + 1);
  StreamWriter out(new_path, cf::kClientRateLength);
  out.append(header_record(count));
  const Record empty = cf::encode_client_rates(cf::ClientRates{});
  for (std::string_view old = in.next(); !old.empty(); old = in.next()) {
    char* rec = out.reserve();
    put(rec, 0, empty.bytes());
    put(rec, cf::kRateClient.offset, field(old, r34::kClientNumber));
    for (int k = 1; k <= r34::kEntries; ++k) {
      const double t = number_at(old, r34::timekeeper(k));
      put(rec, cf::rate_timekeeper_field(k).offset,
          cf::rate_timekeeper_text(t > 0 ? static_cast<int>(t) : 0));
      put(rec, cf::rate_field(k).offset, field(old, r34::rate(k)));
    }
  }
  out.finish();
  return count;
}

struct SortKey {
  double client;
  std::int64_t record;
  bool operator<(const SortKey& o) const {
    return client != o.client ? client < o.client : record < o.record;
  }
};

// One run of the work file being merged: its next key.
struct RunCursor {
  std::int64_t next;  // work file record
  std::int64_t end;   // one past its last record
  SortKey key;
};

SortKey read_key(const RecordFile& work, std::int64_t n) {
  const Record r = work.read(n);
  return SortKey{r.number(Field{0, 8, Kind::Double}),
                 static_cast<std::int64_t>(r.number(Field{8, 8, Kind::Double}))};
}

// Step 6: cleaning and the stable sort.
void clean_and_sort(const RunState& run, const std::string& rate_path, const std::string& new_path) {
  PlaceScope place(places::kConvClientRateSort);
  const std::string work_path = run.data_file(data::config::kClientRateWorkFileName);
  const data::ClientChains clients(run.data_path, OpenMode::MustExist);
  RecordFile rates(rate_path, cf::kClientRateLength, OpenMode::ReadOnly);
  if (file_exists(work_path)) remove_file(work_path);
  RecordFile work(work_path, kSortLength, OpenMode::Create);

  // Runs of 180 keys of the records that remain, each sorted in memory.
  std::vector<SortKey> keys;
  std::int64_t written = 0;
  std::vector<std::pair<std::int64_t, std::int64_t>> runs;  // first, end
  auto flush_run = [&] {
    if (keys.empty()) return;
    std::sort(keys.begin(), keys.end());
    const std::int64_t first = written + 1;
    for (const SortKey& k : keys) {
      Record r(static_cast<std::size_t>(kSortLength));
      r.set_number(Field{0, 8, Kind::Double}, k.client);
      r.set_number(Field{8, 8, Kind::Double}, static_cast<double>(k.record));
      work.write(++written, r);
    }
    runs.emplace_back(first, written + 1);
    keys.clear();
  };
  const std::int64_t last = rates.count();
  for (std::int64_t r = 2; r <= last; ++r) {
    cf::ClientRates c = cf::decode_client_rates(rates.read(r));
    // A client that no longer exists keeps no rates.
    if (!clients.find(c.client_number).found) c.entries = cf::ClientRates{}.entries;
    const bool any = std::any_of(c.entries.begin(), c.entries.end(), [](const cf::RateEntry& e) { return !e.empty(); });
    const bool whole = number_to_text(c.client_number, Precision::Double).find('.') == std::string::npos;
    if (any && whole && c.client_number >= 1 && c.client_number <= kHighestClient) {
      keys.push_back(SortKey{c.client_number, r});
      if (keys.size() == kRunLength) flush_run();
    }
  }
  flush_run();

  // The merge: the smallest next key of all runs, run after run.
  auto later = [](const RunCursor& a, const RunCursor& b) { return b.key < a.key; };
  std::priority_queue<RunCursor, std::vector<RunCursor>, decltype(later)> heads(later);
  for (const auto& [first, end] : runs) heads.push(RunCursor{first + 1, end, read_key(work, first)});
  StreamWriter out(new_path, cf::kClientRateLength);
  out.append(header_record(written));
  while (!heads.empty()) {
    RunCursor c = heads.top();
    heads.pop();
    out.append(rates.read(c.key.record).bytes());
    if (c.next < c.end) {
      c.key = read_key(work, c.next++);
      heads.push(c);
    }
  }
  out.finish();
  rates.close();
  replace_file(new_path, rate_path);
}

}  // namespace

void client_rate_pass(RunState& run) {
  PlaceScope place(places::kConvClientRates);
  const std::string old_path = run.data_file(cf::kClientRateFileName);
  const std::string new_path = new_name(old_path);
  {
    // Opening the file creates it when it is missing.
    RecordFile f(old_path, r34::kRecordLength, OpenMode::Create);
    if (f.size_bytes() <= 1) {
      f.close();
      remove_file(old_path);
      return;
    }
  }
  const std::int64_t count = widen(old_path, new_path);
  replace_file(new_path, old_path);
  if (count >= 1) clean_and_sort(run, old_path, new_path);
}

}  // namespace zelt::conv
