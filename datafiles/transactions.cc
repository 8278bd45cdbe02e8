/*
 * Posts fees to a client and reads their chains back. post_fee ties the steps together: it takes
 * the counters from the key header, appends the description lines, appends the fee with a pointer
 * to the first of them, and stores the client and the raised counters. The append functions change
 * only the files and the variables given to them, so a caller using them directly has to write the
 * client and the counters itself.
 */
#include "datafiles/transactions.h"

#include "foundation/error.h"
#include "foundation/numtext.h"

namespace zelt::data {

namespace {
// Appending after a file that ends before its counted records would leave
// a gap of records no counter accounts for.
void check_counted(const RecordFile& f, std::int64_t count) {
  // More records than counted are accepted. With a count of 5 and only 4 records, the next append
  // would go to record 6 and leave 5 missing.
  if (f.count() < count) {
    fail(kPastEnd, f.path() + ": the file holds fewer records than its counter says");
  }
}
}  // namespace

Record fee::blank() {
  Record f(kRecordLength);
  // Fields outside this list keep the fill of a new Record.
  for (const Field& d : {kClientNumber, kHours, kAmount, kRate, kNext, kFirstDescription,
                         kClientRecord}) {
    f.set_number(d, 0);
  }
  return f;
}

bool same_code(std::string_view a, std::string_view b) {
  // Compares by value, so two spellings that convert to the same number are the same code.
  return text_to_number(a) == text_to_number(b);
}

std::vector<std::int64_t> fee_chain(const RecordFile& fees, const Record& client) {
  return chain_pointers(fees, kFeeChain, chain_first(kFeeChain, client));
}

std::vector<std::string> read_description(const RecordFile& descriptions, const Record& f) {
  std::vector<std::string> out;
  for (const Record& line : chain_members(descriptions, kFeeDescriptionChain, chain_first(kFeeDescriptionChain, f)))
    out.push_back(line.raw(fee_description::kText));
  return out;
}

std::int64_t append_description(RecordFile& descriptions, std::int64_t& count,
                                const std::vector<std::string>& lines) {
  check_counted(descriptions, count);
  std::vector<Record> members;
  for (const std::string& text : lines) {
    Record line(fee_description::kRecordLength);
    line.set_text(fee_description::kText, text);
    members.push_back(std::move(line));
  }
  const std::int64_t first = write_chain(descriptions, kFeeDescriptionChain, count, members);
  // Raised only after the chain is written: a count of 10 and three lines give 13. With no lines
  // it stays as it is.
  count += static_cast<std::int64_t>(members.size());
  return first;
}

std::int64_t append_fee(RecordFile& fees, std::int64_t& count, Record& client, Record f) {
  check_counted(fees, count);
  std::int64_t r = count + 1;
  append_to_chain(fees, kFeeChain, client, r, f);
  count = r;
  double n = client.number(client::kFeeCount) + 1;
  // Changes the client in memory only.
  client.set_number(client::kFeeCount, n);
  return r;
}

std::int64_t post_fee(FeeFiles files, std::int64_t client_record, Record f,
                      const std::vector<std::string>& lines) {
  // The key header is read once: its counters are taken from it and the two
  // that the posting moves are written back into it.
  Record h = files.key.header();
  ClientCounters c = counters_from(h);
  Record client = files.clients.read(client_record);
  // The lines go first because the fee record has to carry the number of the first one.
  std::int64_t first_line = append_description(files.descriptions, c.fee_descriptions, lines);
  f.set_number(fee::kFirstDescription, static_cast<double>(first_line));
  f.set_number(fee::kClientRecord, static_cast<double>(client_record));
  std::int64_t r = append_fee(files.fees, c.fees, client, f);
  files.clients.write(client_record, client);
  h.set_number(client_key::kFees, static_cast<double>(c.fees));
  h.set_number(client_key::kFeeDescriptions, static_cast<double>(c.fee_descriptions));
  // Written last, after the records that the new counters include.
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
