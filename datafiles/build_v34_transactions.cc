/*
 * Builds records in the 3.4 layouts from plain structs and writes the files that hold them. The
 * make_ functions each fill one record, and write_records puts a list of them into a new file;
 * write_counted and write_terminals first place a header with the count in front, while
 * write_statement_texts writes no header. Archive records are put together as strings, and the
 * customization is written as text. Chain pointers such as `next` are stored as given: nothing
 * here links records, so the caller must supply matching numbers.
 */
#include "datafiles/build_v34_transactions.h"

#include "datafiles/data_io.h"
#include "datafiles/v34_client.h"
#include "datafiles/v34_transactions.h"
#include "foundation/record_file.h"
#include "foundation/text_file.h"

namespace zelt::data::build34 {

// Timekeeper, code and category are stored as the text given, without padding to digits, so "07"
// and " 7" remain different in the file.
Record make_fee(const Fee& f) {
  namespace v = v34::fee;
  Record r(static_cast<std::size_t>(v::kRecordLength));
  r.set_number(v::kClientNumber, f.client_number);
  r.set_text(v::kTimekeeper, f.timekeeper);
  r.set_text(v::kDate, f.date);
  r.set_text(v::kBillCode, f.bill_code);
  r.set_text(v::kRateLevel, f.rate_level);
  r.set_text(v::kCode, f.code);
  r.set_text(v::kType, f.type);
  r.set_number(v::kHours, f.hours);
  r.set_number(v::kAmount, f.amount);
  r.set_text(v::kStatus, f.status);
  r.set_text(v::kSalesTaxCode, f.sales_tax);
  r.set_number(v::kRate, f.rate);
  // Cut to three characters because put works from an offset, not a field, and longer text would
  // run into the bytes behind it.
  r.put(v::kCategory.offset, f.category.substr(0, 3));
  r.set_number(v::kNext, f.next);
  r.set_number(v::kFirstDescription, f.first_description);
  r.set_number(v::kClientRecord, f.client_record);
  return r;
}

Record make_cost(const Cost& c) {
  namespace v = v34::cost;
  Record r(static_cast<std::size_t>(v::kRecordLength));
  r.set_number(v::kClientNumber, c.client_number);
  r.set_text(v::kDate, c.date);
  r.set_text(v::kCostCode1, c.cost_code1);
  r.set_text(v::kCostCode2, c.cost_code2);
  r.set_text(v::kCode, c.code);
  r.set_text(v::kType, c.type);
  r.set_number(v::kAmount, c.amount);
  r.set_text(v::kStatus, c.status);
  r.set_text(v::kText, c.text);
  return r;
}

Record make_tcode(const Tcode& t) {
  namespace v = v34::tcode;
  Record r(static_cast<std::size_t>(v::kRecordLength));
  r.set_text(v::kType, t.type);
  r.set_text(v::kAlpha, t.alpha);
  r.put(4, t.rest.substr(0, 76));
  // The money fields after the texts start as zeros.
  r.put(56, std::string(v::kRecordLength - 56 - 8, '\0'));
  r.set_text(Field{104, 1, Kind::Flag}, "N");
  r.set_number(v::kBillableYear, t.billable_year);
  r.set_number(v::kNonBillableYear, t.non_billable_year);
  return r;
}

namespace {
// Serves timekeepers and categories, which differ here only in record length and in the offset
// where the figures begin. The text is cut at that offset so that it cannot reach into the
// figures. Figures are numbered from 1 and the array from 0: figure 1 comes from index 0, figure
// 24 from index 23.
Record make_master(const Master& m, int length, int offset) {
  Record r(static_cast<std::size_t>(length));
  r.put(0, m.text.substr(0, static_cast<std::size_t>(offset)));
  for (int i = 1; i <= v34::kFigures; ++i) r.set_number(v34::figure(offset, i), m.figures[static_cast<std::size_t>(i - 1)]);
  return r;
}
}  // namespace

Record make_timekeeper(const Master& m) {
  return make_master(m, v34::timekeeper::kRecordLength, v34::timekeeper::kFiguresOffset);
}
Record make_category(const Master& m) {
  return make_master(m, v34::category::kRecordLength, v34::category::kFiguresOffset);
}

Record make_allocation(const Allocation& a) {
  namespace v = v34::allocation;
  Record r(static_cast<std::size_t>(v::kRecordLength));
  r.set_number(v::kClientNumber, a.client_number);
  r.set_text(v::kCode, a.code);
  // 64 characters from offset 10 end at offset 73.
  r.put(10, a.text.substr(0, 64));
  r.set_number(v::kAmount, a.amount);
  // Offsets 82 to 89 have no counterpart in Allocation and are set to binary zeros.
  r.put(82, std::string(8, '\0'));
  r.set_number(v::kNext, a.next);
  return r;
}

// `length` must be the length the records were built with. An existing file is removed first,
// since writing fewer records over it would leave the old ones at the end.
void write_records(const std::string& path, int length, const std::vector<Record>& records) {
  if (file_exists(path)) remove_file(path);
  RecordFile f(path, length);
  for (std::size_t i = 0; i < records.size(); ++i) f.write(static_cast<std::int64_t>(i) + 1, records[i]);
}

// The count leaves out the header itself: three records give a count of 3 in a file of four
// records, and the record at index 0 lands in record 2.
void write_counted(const std::string& path, int length, const std::vector<Record>& records) {
  std::vector<Record> all;
  Record header(static_cast<std::size_t>(length));
  header.put(0, counter_text(static_cast<double>(records.size()), 8));
  all.push_back(header);
  all.insert(all.end(), records.begin(), records.end());
  write_records(path, length, all);
}

namespace {
// Gives exactly `width` characters: with width 3, "AB" becomes "AB " and "ABCD" becomes "ABC". The
// archive records depend on this, as their parts are found by position alone.
std::string fit(const std::string& s, std::size_t width) {
  std::string t = s.substr(0, width);
  t.resize(width, ' ');
  return t;
}
}  // namespace

std::string fee_archive_record(const std::string& client, const std::string& timekeeper,
                               const std::string& text1, const std::string& codes,
                               const std::string& text2, const std::string& end) {
  // The widths add up to 72: 12 + 3 + 14 + 6 + 35 + 2. A change to one of them moves every part
  // after it. By default the last two characters are the line end; an empty `end` gives two
  // blanks.
  return fit(client, 12) + fit(timekeeper, 3) + fit(text1, 14) + fit(codes, 6) + fit(text2, 35) + fit(end, 2);
}

std::string cost_archive_record(const std::string& client, const std::string& archive_code,
                                const std::string& text1, const std::string& codes,
                                const std::string& text2, const std::string& rest,
                                const std::string& end) {
  // Same 72 characters as a fee record, with the 35 of its second text split into 23 and 12, so
  // `end` falls on the same two positions.
  return fit(client, 12) + fit(archive_code, 3) + fit(text1, 14) + fit(codes, 6) + fit(text2, 23) +
         fit(rest, 12) + fit(end, 2);
}

void write_terminals(const std::string& path, const std::vector<Terminal>& terminals) {
  std::vector<Record> all;
  Record header(static_cast<std::size_t>(v34::terminal::kRecordLength));
  header.put(0, counter_text(static_cast<double>(terminals.size()), 3));
  // Follows directly on the count, which takes the first three characters.
  header.put(3, "TERMINALS");
  all.push_back(header);
  for (const Terminal& t : terminals) {
    Record r(static_cast<std::size_t>(v34::terminal::kRecordLength));
    r.set_text(v34::terminal::kText1, t.text1);
    r.set_text(v34::terminal::kField, t.field);
    r.set_text(v34::terminal::kText2, t.text2);
    all.push_back(r);
  }
  write_records(path, v34::terminal::kRecordLength, all);
}

void write_statement_texts(const std::string& path, const std::vector<std::string>& texts) {
  std::vector<Record> all;
  for (const std::string& t : texts) {
    Record r(static_cast<std::size_t>(v34::header::kRecordLength));
    r.put(0, fit(t, 60));
    // The length leaves out trailing blanks: "THANK YOU  " counts 9. For a blank or empty text
    // find_last_not_of returns npos, and npos + 1 wraps to 0, so the length is 0.
    std::string trimmed = t.substr(0, t.find_last_not_of(' ') + 1);
    r.put(60, counter_text(static_cast<double>(trimmed.size()), 2));
    all.push_back(r);
  }
  write_records(path, v34::header::kRecordLength, all);
}

Record make_client_rate(const ClientRate& c) {
  namespace v = v34::client_rate;
  Record r(static_cast<std::size_t>(v::kRecordLength));
  r.set_number(v::kClientNumber, c.client_number);
  // Every slot is filled, even when the client has fewer entries: with three entries, slot 4 looks
  // at index 3, finds none and gets two blanks and rate 0. Entries beyond the last slot are
  // ignored.
  for (int k = 1; k <= v::kEntries; ++k) {
    const std::size_t i = static_cast<std::size_t>(k - 1);
    r.set_text(v::timekeeper(k), i < c.entries.size() ? c.entries[i].first : "  ");
    r.set_number(v::rate(k), i < c.entries.size() ? c.entries[i].second : 0);
  }
  return r;
}

void write_customization(const std::string& path, const std::vector<std::string>& items) {
  TextFile f(path, TextFile::Mode::Output);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string& it = items[i];
    // An unquoted comma inside an item would read as the separator between two items.
    f.write(it.find(',') != std::string::npos ? "\"" + it + "\"" : it);
    // Ten items a line, as the 3.4 set-up wrote them.
    if (i + 1 == items.size() || (i + 1) % 10 == 0) {
      f.write("\r\n");
    } else {
      f.write(",");
    }
  }
  f.close();
}

}  // namespace zelt::data::build34
