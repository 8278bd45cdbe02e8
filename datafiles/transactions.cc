#include "datafiles/transactions.h"

#include "foundation/error.h"
#include "foundation/numtext.h"

namespace zelt::data {

namespace {
// Appending after a file that ends before its counted records would leave
// a gap of records no counter accounts for.
void check_counted(const RecordFile& f, std::int64_t count) {
  if (f.count() < count) {
    fail(kPastEnd, f.path() + ": the file holds fewer records than its counter says");
  }
}
}  // namespace

Record fee::blank() {
  Record f(kRecordLength);
  for (const Field& d : {kClientNumber, kHours, kAmount, kRate, kNext, kFirstDescription,
                         kClientRecord}) {
    f.set_number(d, 0);
  }
  return f;
}

bool same_code(std::string_view a, std::string_view b) {
  return text_to_number(a) == text_to_number(b);
}

std::vector<std::int64_t> fee_chain(const RecordFile& fees, const Record& client) {
  return walk_chain(fees, pointer_value(client.number(client::kFirstFee)), fee::kNext);
}

std::vector<std::string> read_description(const RecordFile& descriptions, const Record& f) {
  std::vector<std::string> out;
  ChainGuard guard(descriptions);
  for (std::int64_t r = pointer_value(f.number(fee::kFirstDescription)); r != 0;) {
    guard.step();
    Record line = read_present(descriptions, r);
    out.push_back(line.raw(fee_description::kText));
    r = pointer_value(line.number(fee_description::kNext));
  }
  return out;
}

std::int64_t append_description(RecordFile& descriptions, std::int64_t& count,
                                const std::vector<std::string>& lines) {
  check_counted(descriptions, count);
  std::int64_t next = 0;
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    Record line(fee_description::kRecordLength);
    line.set_text(fee_description::kText, *it);
    line.set_number(fee_description::kNext, static_cast<double>(next));
    descriptions.write(++count, line);
    next = count;
  }
  return next;
}

std::int64_t append_fee(RecordFile& fees, std::int64_t& count, Record& client, Record f) {
  check_counted(fees, count);
  std::int64_t r = count + 1;
  f.set_number(fee::kNext, 0);
  fees.write(r, f);
  count = r;
  std::int64_t last = pointer_value(client.number(client::kLastFee));
  if (last != 0) {
    Record prev = read_present(fees, last);
    prev.set_number(fee::kNext, static_cast<double>(r));
    fees.write(last, prev);
  }
  set_chain_end(client, client::kFirstFee, client::kLastFee, r);
  double n = client.number(client::kFeeCount) + 1;
  client.put(client::kFeeCount.offset, counter_text(n, client::kFeeCount.width));
  return r;
}

std::int64_t post_fee(FeeFiles files, std::int64_t client_record, Record f,
                      const std::vector<std::string>& lines) {
  // The key header is read once: its counters are taken from it and the two
  // that the posting moves are written back into it.
  Record h = files.key.header();
  ClientCounters c = counters_from(h);
  Record client = files.clients.read(client_record);
  std::int64_t first_line = append_description(files.descriptions, c.fee_descriptions, lines);
  f.set_number(fee::kFirstDescription, static_cast<double>(first_line));
  f.set_number(fee::kClientRecord, static_cast<double>(client_record));
  std::int64_t r = append_fee(files.fees, c.fees, client, f);
  files.clients.write(client_record, client);
  h.put(client_key::kFees.offset,
        counter_text(static_cast<double>(c.fees), client_key::kFees.width));
  h.put(client_key::kFeeDescriptions.offset,
        counter_text(static_cast<double>(c.fee_descriptions), client_key::kFeeDescriptions.width));
  files.key.write_header(h);
  return r;
}

std::vector<Record> ArchiveFile::read_all() const {
  std::vector<Record> out;
  std::int64_t n = count();
  for (std::int64_t i = 1; i <= n; ++i) out.push_back(read_entry(i));
  return out;
}

}  // namespace zelt::data
