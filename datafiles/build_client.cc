#include "datafiles/build_client.h"

#include <algorithm>
#include <exception>
#include <future>
#include <numeric>

#include "datafiles/data_io.h"
#include "datafiles/keyindex.h"
#include "foundation/record_file.h"

namespace zelt::data::build {

namespace {

std::string three_digits(int n) { return zero_padded(n, 3); }

// Links the records of `recs` (record number = index + 1) in `order` through
// a next/previous pointer pair.
void link(std::vector<Record>& recs, const std::vector<std::size_t>& order, const Field& next,
          const Field& previous) {
  for (std::size_t i = 0; i < order.size(); ++i) {
    Record& r = recs[order[i]];
    r.set_number(previous, i == 0 ? 0.0 : static_cast<double>(order[i - 1] + 1));
    r.set_number(next, i + 1 == order.size() ? 0.0 : static_cast<double>(order[i + 1] + 1));
  }
}

// Runs work(from, to) over four quarters of 0 .. n side by side and waits
// for all; the first error raised is raised here.
template <class Work>
void in_quarters(std::size_t n, const Work& work) {
  std::future<void> parts[3];
  for (std::size_t q = 1; q < 4; ++q)
    parts[q - 1] = std::async(std::launch::async, [&work, n, q] { work(n * q / 4, n * (q + 1) / 4); });
  std::exception_ptr failed;
  try {
    work(0, n / 4);
  } catch (...) {
    failed = std::current_exception();
  }
  for (std::future<void>& p : parts) {
    try {
      p.get();
    } catch (...) {
      if (!failed) failed = std::current_exception();
    }
  }
  if (failed) std::rethrow_exception(failed);
}

void fresh(const std::string& path) {
  if (file_exists(path)) remove_file(path);
}

}  // namespace

Record make_client(const ClientSpec& spec, std::string_view today, std::string_view defaults) {
  Record r = new_client(today, defaults);
  r.set_number(client::kNumber, spec.number);
  r.set_text(client::kName, spec.name);
  r.set_text(client::kNameKey, name_key(spec.name));
  r.set_text(client::kPrimaryTimekeeper, three_digits(spec.primary));
  r.set_text(client::kSecondaryTimekeeper, three_digits(spec.secondary));
  r.set_text(client::kOriginatingTimekeeper, three_digits(spec.originating));
  r.set_text(client::kCategory, three_digits(spec.category));
  r.set_text(client::kRateLevel, spec.rate_level);
  r.set_text(client::kStatus, spec.status);
  return r;
}

void write_clients(const std::string& data_path, std::vector<Record> clients) {
  const std::string key_path = data_path + std::string(client::kKeyFileName);
  ClientCounters counters;
  if (file_exists(key_path)) counters = read_counters(BlockIndex(key_path, KeyKind::Number));
  fresh(data_path + std::string(client::kFileName));
  fresh(key_path);
  fresh(data_path + std::string(client::kNameKeyFileName));

  // The sort keys are taken from the records once, not at every comparison.
  std::vector<double> numbers_of(clients.size());
  std::vector<std::string> keys_of(clients.size());
  in_quarters(clients.size(), [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      numbers_of[i] = clients[i].number(client::kNumber);
      keys_of[i] = clients[i].raw(client::kNameKey);
    }
  });
  auto number = [&](std::size_t i) { return numbers_of[i]; };

  // The number order and the name order are made side by side: each sorts
  // its own list and sets its own pointer pair in the records (other bytes
  // of the same records), then builds its own key file.  The client file is
  // written once both pointer pairs are set.
  std::vector<std::size_t> by_number(clients.size());
  std::iota(by_number.begin(), by_number.end(), 0);
  std::vector<std::size_t> by_name = by_number;
  auto name_side = std::async(std::launch::async, [&] {
    std::stable_sort(by_name.begin(), by_name.end(), [&](std::size_t a, std::size_t b) {
      // std::string compares its characters as unsigned bytes.
      if (const int c = keys_of[a].compare(keys_of[b]); c != 0) return c < 0;
      return number(a) < number(b);
    });
    link(clients, by_name, client::kNextByName, client::kPreviousByName);
  });
  std::stable_sort(by_number.begin(), by_number.end(),
                   [&](std::size_t a, std::size_t b) { return number(a) < number(b); });
  link(clients, by_number, client::kNextByNumber, client::kPreviousByNumber);
  name_side.get();

  auto name_key = std::async(std::launch::async, [&] {
    std::vector<BlockEntry> names;
    names.reserve(by_name.size());
    for (std::size_t i : by_name) names.push_back(BlockEntry{BlockKey::of(keys_of[i]), static_cast<double>(i + 1)});
    BlockIndex name_index(data_path + std::string(client::kNameKeyFileName), KeyKind::Text);
    name_index.rewrite(names);
  });
  auto number_key = std::async(std::launch::async, [&] {
    std::vector<BlockEntry> numbers;
    numbers.reserve(by_number.size());
    for (std::size_t i : by_number) numbers.push_back(BlockEntry{BlockKey::of(number(i)), static_cast<double>(i + 1)});
    BlockIndex key(key_path, KeyKind::Number);
    key.rewrite(numbers);
    counters.entries = static_cast<std::int64_t>(numbers.size());
    counters.clients = static_cast<std::int64_t>(clients.size());
    write_counters(key, counters);
  });
  std::exception_ptr failed;
  try {
    ClientFile file(data_path + std::string(client::kFileName));
    SequentialWriter out(file.file(), 1);
    for (const Record& r : clients) out.add(r);
    out.finish();
  } catch (...) {
    failed = std::current_exception();
  }
  // Both key files are waited for before any error goes on.
  for (auto* side : {&number_key, &name_key}) {
    try {
      side->get();
    } catch (...) {
      if (!failed) failed = std::current_exception();
    }
  }
  if (failed) std::rethrow_exception(failed);
}

void write_clients(const std::string& data_path, const std::vector<ClientSpec>& specs,
                   std::string_view today) {
  std::vector<Record> recs;
  for (const ClientSpec& s : specs) recs.push_back(make_client(s, today));
  write_clients(data_path, std::move(recs));
}

std::vector<ClientSpec> numbered_clients(int n, double first, double step) {
  std::vector<ClientSpec> out;
  for (int i = 0; i < n; ++i) {
    ClientSpec s;
    s.number = first + step * i;
    s.name = "CLIENT " + three_digits(i + 1);
    out.push_back(s);
  }
  return out;
}

}  // namespace zelt::data::build
