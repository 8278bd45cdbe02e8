#include "datafiles/tcode.h"

#include <cmath>

#include "datafiles/data_io.h"
#include "foundation/error.h"
#include "foundation/numtext.h"

namespace zelt::data::tcode {

namespace {

// Cuts first and pads second, so the result is exactly width characters for shorter, longer and
// empty text.
std::string fit(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, std::min(text.size(), width)));
  s.resize(width, ' ');
  return s;
}

std::int64_t whole(double v) { return static_cast<std::int64_t>(std::floor(v)); }

}  // namespace

// Starts from zero bytes, which already are the MBF zeros of the number fields, and then puts only
// the text and flags over them.
Record free_record() {
  Record r(kRecordLength, '\0');
  r.put(0, "*" + std::string(55, ' '));  // type, alpha code, line 1, its length
  // offsets 56-103: six MBF zeros (zero bytes)
  r.put(kSalesTax.offset, "N");
  // offsets 105-128: three MBF zeros
  r.put(kClass.offset, "F");
  r.put(kBillCode.offset, "0");
  return r;
}

Record new_record() {
  Record r = free_record();
  r.set_text(kType, "0");
  r.set_text(kSalesTax, "N");
  return r;
}

// The size is tested first because an empty record has no byte 0; it counts as not free.
bool is_free(const Record& code) { return code.size() > 0 && code.bytes()[0] == '*'; }

std::string type_name(char type) {
  switch (type) {
    case '0': return "Normal";
    case '1': return "Regular Payment";
    case '2': return "Fee Payment";
    case '3': return "Cost Payment";
    case '4': return "Description Only";
    case '5': return "Miscellaneous";
    case '6': return "Progress Fee";
    case '9': return "Fin. Chg. Credit";
    default: return {};
  }
}

std::string bill_code_name(char code) {
  switch (code) {
    case '0': return "Billable/Printable";
    case '1': return "Non-Billable/Non-Printable";
    case '2': return "Non-Billable/Printable";
    case '3': return "Billable/Non-Printable";
    default: return {};
  }
}

// Leading and inner spaces count, trailing ones do not: "  a  b" followed by spaces gives " 6".
// When no character is found the length is 0, written " 0".
std::string line_length_text(std::string_view line) {
  const auto last = line.find_last_not_of(' ');
  const std::size_t len = last == std::string_view::npos ? 0 : last + 1;
  std::string digits = std::to_string(len);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), ' ');
  return digits;
}

// Blank lines are 50 spaces rather than empty strings, so a line never set has the same width as
// one read from a file.
Description::Description() {
  for (auto& l : lines) l.assign(kLineWidth, ' ');
}

// i must be 1 to kMaxLines, since it indexes the array directly.
void Description::set_line(int i, std::string_view text) { lines[i - 1] = fit(text, kLineWidth); }

int Description::last_line() const {
  for (int i = kMaxLines; i >= 1; --i) {
    if (lines[i - 1].find_first_not_of(' ') != std::string::npos) return i;
  }
  return 0;
}

DescriptionFile::DescriptionFile(const std::string& data_path)
    : file_(data_path + kDescFileName, kDescRecordLength, OpenMode::Create) {}

std::int64_t DescriptionFile::header_count() const {
  if (file_.count() < 1) return 0;
  return whole(file_.read(1).number(kDescHeaderCount));
}

void DescriptionFile::write_header_count(std::int64_t c) {
  // An existing header is read back first to keep its other bytes; an empty file starts from a new
  // record.
  Record h = file_.count() >= 1 ? file_.read(1) : Record(kDescRecordLength);
  h.set_text(kDescHeaderCount, std::to_string(c));
  file_.write(1, h);
}

Description read_description(const Record& code, const DescriptionFile& desc) {
  Description d;
  d.set_line(1, code.raw(kLine1));
  double p = code.number(kLine2Pointer);
  int i = 1;
  const RecordFile& f = desc.file();
  while (p > 0) {
    ++i;
    if (i > kMaxLines) break;
    const std::int64_t rec = whole(p);
    const Record r = read_present(f, rec);
    d.set_line(i, r.raw(kDescText));
    d.records[i - 1] = static_cast<double>(rec);
    p = r.number(kDescNext);
  }
  return d;
}

void write_code(RecordFile& codes, std::int64_t n, Record code, Description& d, DescriptionFile& desc,
                std::int64_t& header_count) {
  const int last = d.last_line();
  double p = 0;
  for (int j = last; j >= 2; --j) {
    Record r(kDescRecordLength);
    r.set_number(kDescNext, p);
    // r already holds the old p as its next pointer; from here p is the record r itself goes to.
    // Records remembered for lines past the last one are not cleared, so the same d reuses them if
    // it grows again.
    if (d.records[j - 1] > 0) {
      p = d.records[j - 1];
    } else {
      ++header_count;
      // One more than the count, because record 1 is the header.
      p = static_cast<double>(header_count + 1);
    }
    r.set_text(kDescText, d.line(j));
    r.set_text(kDescLength, line_length_text(d.line(j)));
    // The records before it (the header of an empty file) are written
    // first, so that the file never has a gap.
    if (whole(p) - 1 > desc.file().count()) desc.file().extend_to(whole(p) - 1, Record(kDescRecordLength));
    desc.file().write(whole(p), r);
    d.records[j - 1] = p;
  }
  if (last >= 2) desc.write_header_count(header_count);
  // Without continuation lines the pointer is set to 0, which also drops a pointer left from an
  // earlier, longer description.
  code.set_number(kLine2Pointer, last >= 2 ? p : 0.0);
  code.set_text(kLine1, d.line(1));
  code.set_text(kLine1Length, line_length_text(d.line(1)));
  // The code goes last, so its new pointer is stored only after the lines it leads to.
  codes.write(n, code);
}

Record read_code(const RecordFile& codes, std::int64_t n) { return read_present(codes, n); }

void free_code(RecordFile& codes, std::int64_t n) { codes.write(n, free_record()); }

void clear_totals(Record& code, bool year_to_date) {
  code.set_number(kBillableMonth, 0);
  code.set_number(kNonBillableMonth, 0);
  if (year_to_date) {
    code.set_number(kBillableYear, 0);
    code.set_number(kNonBillableYear, 0);
  }
}

void clear_all_totals(RecordFile& codes, std::int64_t count, bool year_to_date) {
  // A count beyond the end of the file raises the error of read_code at the first absent record;
  // the codes before it have been cleared by then.
  for (std::int64_t r = 1; r <= count; ++r) {
    Record code = read_code(codes, r);
    clear_totals(code, year_to_date);
    codes.write(r, code);
  }
}

std::vector<std::string> alpha_table(const RecordFile& codes, std::int64_t count) {
  // One entry more than count, so that the record number is the index.
  std::vector<std::string> table(static_cast<std::size_t>(count + 1), std::string(3, ' '));
  for (std::int64_t r = 1; r <= count; ++r) {
    const Record code = read_code(codes, r);
    table[static_cast<std::size_t>(r)] = is_free(code) ? kFreeAlpha : code.raw(kAlpha);
  }
  return table;
}

void extend_codes(RecordFile& codes, std::int64_t count, std::int64_t max) {
  const Record free = free_record();
  // Starts after the caller's count, not after the file's own; with max at or below count nothing
  // is written.
  for (std::int64_t r = count + 1; r <= max; ++r) codes.write(r, free);
}

}  // namespace zelt::data::tcode
