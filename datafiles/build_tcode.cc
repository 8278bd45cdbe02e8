/*
 * Builds transaction code records and writes them to a new pair of files, one for codes and one
 * for descriptions. write_codes lays down free records, then turns each spec into a record and a
 * description and hands both to tcode::write_code, which gets the two open files and the running
 * header count. demo_codes supplies a ready list of specs for it.
 */
#include "datafiles/build_tcode.h"

#include "foundation/error.h"

namespace zelt::data::build {

// Starts from a free record, so a field that the spec lacks keeps the value it has in an unused
// slot.
Record code_record(const CodeSpec& s) {
  Record r = tcode::free_record();
  r.set_text(tcode::kType, std::string(1, s.type));
  r.set_text(tcode::kAlpha, s.alpha);
  r.set_number(tcode::kRate, s.rate);
  r.set_number(tcode::kAmount, s.amount);
  r.set_number(tcode::kBillableMonth, s.billable_month);
  r.set_number(tcode::kBillableYear, s.billable_year);
  r.set_number(tcode::kNonBillableMonth, s.non_billable_month);
  r.set_number(tcode::kNonBillableYear, s.non_billable_year);
  r.set_text(tcode::kSalesTax, std::string(1, s.sales_tax));
  r.set_number(tcode::kDebitAccount, s.debit_account);
  r.set_number(tcode::kCreditAccount, s.credit_account);
  r.set_text(tcode::kClass, std::string(1, s.cls));
  r.set_text(tcode::kBillCode, std::string(1, s.bill_code));
  return r;
}

std::vector<CodeSpec> demo_codes() {
  std::vector<CodeSpec> v;
  // Returns a pointer into `v` for setting the rarer fields. The next push_back may move the
  // elements, so the pointer must be used before add is called again; below, `c` is assigned anew
  // each time before it is used.
  auto add = [&](int n, char type, const char* alpha, std::vector<std::string> lines, char cls, char bill = '0') {
    CodeSpec s;
    s.number = n;
    s.type = type;
    s.alpha = alpha;
    s.lines = std::move(lines);
    s.cls = cls;
    s.bill_code = bill;
    v.push_back(s);
    return &v.back();
  };
  CodeSpec* c = add(1, '0', "OFF", {"Office conference with client", "regarding the matter"}, 'F');
  c->rate = 150000;
  c->billable_month = 45000;
  c->billable_year = 312000;
  add(2, '0', "TEL", {"Telephone call"}, 'F', '3')->rate = 120000;
  c = add(3, '0', "RES", {"Legal research", "in the law library", "and on line services"}, 'F');
  c->rate = 135000;
  c->sales_tax = 'Y';
  add(10, '1', "PAY", {"Payment received - thank you"}, ' ');
  add(11, '2', "FPY", {"Fee payment"}, ' ');
  add(12, '3', "CPY", {"Cost payment"}, 'E');
  add(20, '4', "DSC", {"Description only"}, 'E', '1');
  c = add(21, '5', "MSC", {"Miscellaneous expense"}, 'E');
  c->sales_tax = 'Y';
  c->non_billable_month = 1250;
  add(22, '5', "CUR", {"Courier delivery"}, 'A', '2');
  c = add(23, '0', "ADV", {"Filing fees advanced"}, 'A');
  c->amount = 2500;
  add(30, '6', "PRG", {"Progress fee"}, 'F');
  add(40, '9', "FCC", {"Finance charge credit"}, 'E');
  // Codes 41 and 42 share the blank alpha code. The rate is in thousandths, so 250 stands for
  // 0.25.
  add(41, '0', "   ", {"Photocopies"}, 'E')->rate = 250;
  add(42, '4', "   ", {"Note to file"}, 'A');
  std::vector<std::string> eleven;
  // Fills as many lines as a description can hold, the longest chain write_codes can produce.
  for (int i = 1; i <= tcode::kMaxLines; ++i) eleven.push_back("Trial preparation, line " + std::to_string(i));
  add(50, '0', "TRL", eleven, 'F')->rate = 175000;
  return v;
}

std::int64_t write_codes(const std::string& data_path, const std::vector<CodeSpec>& codes, std::int64_t count) {
  const std::string code_path = data_path + tcode::kFileName;
  const std::string desc_path = data_path + tcode::kDescFileName;
  // Old files go first, so no code or description line of an earlier run remains behind the new
  // ones.
  for (const std::string& p : {code_path, desc_path}) {
    if (file_exists(p)) remove_file(p);
  }
  RecordFile file(code_path, tcode::kRecordLength, OpenMode::Create);
  tcode::extend_codes(file, 0, count);
  tcode::DescriptionFile desc(data_path);
  // The description file starts with a header count of 0, in step with `header` below.
  desc.write_header_count(0);
  std::int64_t header = 0;
  for (const CodeSpec& s : codes) {
    // Only records 1 to `count` were laid down above, so any other number is refused. Codes
    // earlier in the list have been written by then.
    if (s.number < 1 || s.number > count) fail(63, "code " + std::to_string(s.number));
    tcode::Description d;
    for (std::size_t i = 0; i < s.lines.size() && i < tcode::kMaxLines; ++i)
      d.set_line(static_cast<int>(i) + 1, s.lines[i]);
    // The same `header` passes through every call, and its last value is the result, so the codes
    // have to be written one after another.
    tcode::write_code(file, s.number, code_record(s), d, desc, header);
  }
  return header;
}

}  // namespace zelt::data::build
