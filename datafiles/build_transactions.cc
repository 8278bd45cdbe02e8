/*
 * Turns specs into fee and cost records, stores them for a client already on file, and writes
 * archives. add_fee leaves numbering and chaining to post_fee, while add_cost takes the next
 * record number from the counters in the client key file and updates the counter itself.
 * write_archive needs no client and replaces the whole file.
 */
#include "datafiles/build_transactions.h"

#include "datafiles/client.h"
#include "datafiles/transactions.h"

namespace zelt::data::build {

Record make_fee(const FeeSpec& s, double client_number) {
  Record f = fee::blank();
  f.set_number(fee::kClientNumber, client_number);
  // Padded to three digits: timekeeper 7 is stored as "007".
  f.set_text(fee::kTimekeeper, zero_padded(s.timekeeper, 3));
  f.set_text(fee::kDate, s.date);
  f.set_text(fee::kBillCode, s.bill_code);
  f.set_text(fee::kRateLevel, s.rate_level);
  f.set_number(fee::kCode, s.code);
  f.set_text(fee::kType, s.type);
  f.set_number(fee::kHours, s.hours);
  f.set_number(fee::kAmount, s.amount);
  f.set_text(fee::kStatus, s.status);
  f.set_text(fee::kSalesTaxCode, "0");
  f.set_number(fee::kRate, s.rate);
  f.set_number(fee::kCategory, s.category);
  f.set_text(fee::kOrigin, s.origin);
  return f;
}

Record make_cost(const CostSpec& s, double client_number) {
  Record c(cost::kRecordLength);
  c.set_number(cost::kClientNumber, client_number);
  c.set_text(cost::kDate, s.date);
  c.set_text(cost::kCostCode1, "0");
  c.set_text(cost::kCostCode2, "0");
  c.set_number(cost::kCode, s.code);
  c.set_text(cost::kType, s.type);
  c.set_number(cost::kAmount, s.amount);
  c.set_text(cost::kStatus, s.status);
  c.set_text(cost::kExceptionMark, " ");
  c.set_text(cost::kFourDigits, "0000");
  c.set_text(cost::kExpenseAdvance, s.expense_advance);
  c.set_text(cost::kOrigin, "B");
  // The amount is stored twice; code that changes one of the two fields must change the other to
  // keep them equal.
  c.set_number(cost::kAmountCopy, s.amount);
  return c;
}

std::int64_t add_fee(const std::string& data_path, std::int64_t client_record, const FeeSpec& spec) {
  ClientFile clients(data_path + std::string(client::kFileName));
  BlockIndex key(data_path + std::string(client::kKeyFileName), KeyKind::Number);
  RecordFile fees(data_path + std::string(fee::kFileName), fee::kRecordLength);
  RecordFile lines(data_path + std::string(fee_description::kFileName),
                   fee_description::kRecordLength);
  // The caller names the client by record number; the client number put into the fee is read from
  // that record.
  Record f = make_fee(spec, clients.read(client_record).number(client::kNumber));
  return post_fee(FeeFiles{clients, key, fees, lines}, client_record, f, spec.lines);
}

std::int64_t add_cost(const std::string& data_path, std::int64_t client_record, const CostSpec& spec) {
  ClientFile clients(data_path + std::string(client::kFileName));
  BlockIndex key(data_path + std::string(client::kKeyFileName), KeyKind::Number);
  RecordFile costs(data_path + std::string(cost::kFileName), cost::kRecordLength);
  // The counter holds the number of the last cost record: with a count of 0 the new record is 1,
  // with 41 it is 42.
  std::int64_t r = read_counters(key).costs + 1;
  costs.write(r, make_cost(spec, clients.read(client_record).number(client::kNumber)));
  // Stored after the record is written, so the count does not cover a record that is not there
  // yet.
  write_counter(key, client_key::kCosts, r);
  return r;
}

void write_archive(const std::string& path, const std::vector<std::string>& records) {
  // Without this, entries of a longer, older archive would stay behind the new ones.
  if (file_exists(path)) remove_file(path);
  ArchiveFile a(path);
  std::int64_t n = 0;
  for (const std::string& text : records) {
    Record rec(archive::kRecordLength);
    rec.put(0, text.substr(0, archive::kRecordLength));
    // Entries count from 1. After the loop `n` is the number of entries, which set_count stores;
    // an empty list gives a count of 0.
    a.write_entry(++n, rec);
  }
  a.set_count(n);
}

}  // namespace zelt::data::build
