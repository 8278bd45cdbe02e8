// The transaction side of a generated 3.4 installation: fees with their
// description lines in one chain per client, costs and payments, both
// archives, transaction codes, timekeepers and categories, the terminal
// and statement text files, the printer items of the customization file
// and the client rates.
//
// What it holds, so that a conversion meets every case: fees before and
// inside the reporting year, deleted fees and fees of type 6, bill codes
// 1 and 2, timekeepers written "07" and " 7", blank bill codes and rate
// levels; live and deleted negative payments and negative costs of other
// types, cost texts ending in "Y"; deleted archive records and blank code
// digits; codes of every type with and without year totals, free master
// records; rate records of clients that are gone, of clients with several
// records, and timekeepers written " 7".
//
// Files are written front to back through a buffered stream, so the large
// installation takes about the time of writing its bytes.
#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "datafiles/build_v34_transactions.h"
#include "datafiles/client.h"
#include "datafiles/config.h"
#include "datafiles/data_io.h"
#include "datafiles/masters.h"
#include "datafiles/tcode.h"
#include "datafiles/transactions.h"
#include "datafiles/v34_client.h"
#include "datafiles/v34_transactions.h"
#include "foundation/error.h"
#include "foundation/numtext.h"
#include "foundation/record_file.h"
#include "tools/gen34/gen34.h"

namespace zelt::gen34 {
namespace {

namespace b = data::build34;
namespace vc = data::v34::client;

constexpr int kTimekeepers = 12;
constexpr int kCategories = 15;
constexpr int kCodes = 24;

// Writes records one after the other through a large buffer.
class Stream {
 public:
  Stream(const std::string& path, int length) : path_(path), length_(length), out_(path, std::ios::binary | std::ios::trunc) {
    if (!out_) fail(75, path);
    buffer_.reserve(1 << 20);
  }
  void add(const Record& r) {
    std::string bytes = r.bytes();
    bytes.resize(static_cast<std::size_t>(length_), ' ');
    buffer_ += bytes;
    if (buffer_.size() >= (1 << 20)) drain();
  }
  void finish() {
    drain();
    out_.close();
    if (!out_) fail(61, path_);
  }

 private:
  void drain() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
  }
  std::string path_;
  int length_;
  std::ofstream out_;
  std::string buffer_;
};

std::string two_digit(std::int64_t n) {
  std::string t = std::to_string(n % 100);
  return t.size() < 2 ? "0" + t : t;
}

// A date within the two years before `today`.
std::string some_date(Random& rnd, const std::string& today) {
  const std::int64_t year = static_cast<std::int64_t>(text_to_number(today.substr(4, 2)));
  return two_digit(rnd.range(1, 12)) + two_digit(rnd.range(1, 28)) + two_digit((year + 100 - rnd.range(0, 1)) % 100);
}

// Timekeeper t as 3.4 wrote it: "07", sometimes " 7".
std::string timekeeper_text(Random& rnd, int t) {
  if (t < 10 && rnd.one_in(3)) return " " + std::to_string(t);
  return two_digit(t);
}

std::string right3(int n) { return data::counter_text(n, 3); }

struct Code {
  char type;
  int number;
};
// Code n (1-24): types 0, 1, 2 are fees and payments alike in 3.4; the
// fee pass and the cost pass both draw from the list.
Code code(int n) {
  static const char kTypes[] = "0123456903012345690301234";
  return Code{kTypes[n - 1], n};
}

void write_codes(Installation& inst) {
  Random& rnd = inst.random;
  std::vector<Record> codes;
  for (int n = 1; n <= kCodes; ++n) {
    b::Tcode t;
    t.type = std::string(1, code(n).type);
    t.alpha = std::string(1, static_cast<char>('A' + (n - 1) % 26)) + two_digit(n);
    std::string line = "TRANSACTION CODE " + std::to_string(n);
    line.resize(50, ' ');
    t.rest = line + data::tcode::line_length_text(line);
    if (!rnd.one_in(3)) t.billable_year = static_cast<double>(rnd.range(0, 90000));
    if (rnd.one_in(3)) t.non_billable_year = static_cast<double>(rnd.range(0, 9000));
    Record r = b::make_tcode(t);
    if (n == kCodes) r.put(0, "*");  // one free record
    codes.push_back(r);
  }
  b::write_records(inst.data(data::tcode::kFileName), data::v34::tcode::kRecordLength, codes);
  // No continuation lines: the description file holds its header only.
  Record header(static_cast<std::size_t>(data::tcode::kDescRecordLength));
  header.put(0, data::counter_text(0, 8));
  b::write_records(inst.data(data::tcode::kDescFileName), data::tcode::kDescRecordLength, {header});
  inst.log.codes = kCodes;
  inst.log.max_codes = kCodes;
}

void write_masters(Installation& inst) {
  Random& rnd = inst.random;
  static const char* kNames[] = {"ADAMS", "BROWN", "CLARK", "DAVIS", "ELLIS", "FORD",
                                 "GRAY",  "HILL",  "IVES",  "JAMES", "KING",  "LEE"};
  auto figures = [&] {
    std::array<double, 24> f{};
    for (int i = 1; i <= 24; ++i) {
      // Figures 5-10 were cleared at the last month end.
      if (i < data::v34::kFirstClearedFigure || i > data::v34::kLastClearedFigure) {
        f[static_cast<std::size_t>(i - 1)] = static_cast<double>(rnd.range(0, 50000));
      }
    }
    return f;
  };
  std::vector<Record> tks;
  for (int t = 1; t <= kTimekeepers; ++t) {
    b::Master m;
    std::string name = t == 5 ? "*" : std::string(kNames[t - 1]) + " " + std::to_string(t);
    name.resize(20, ' ');
    std::string initials = std::string(1, kNames[t - 1][0]) + two_digit(t);
    std::string rates;
    for (int k = 0; k < 6; ++k) rates += data::counter_text(static_cast<double>(rnd.range(5000, 30000)), 6);
    m.text = name + initials + rates;
    m.figures = figures();
    tks.push_back(b::make_timekeeper(m));
  }
  b::write_records(inst.data(data::masters::kTimekeeperFileName), data::v34::timekeeper::kRecordLength, tks);
  std::vector<Record> cats;
  for (int c = 1; c <= kCategories; ++c) {
    b::Master m;
    m.text = c == 9 ? "*" : "CATEGORY " + std::to_string(c);
    m.figures = figures();
    cats.push_back(b::make_category(m));
  }
  b::write_records(inst.data(data::masters::kCategoryFileName), data::v34::category::kRecordLength, cats);
  inst.log.timekeepers = inst.log.max_timekeepers = kTimekeepers;
  inst.log.categories = inst.log.max_categories = kCategories;
}

// Fees and their description lines, one chain per client in record order.
void write_fees(Installation& inst) {
  Random& rnd = inst.random;
  Stream fees(inst.data(std::string(data::fee::kFileName)), data::v34::fee::kRecordLength);
  Stream lines(inst.data(std::string(data::fee_description::kFileName)), data::fee_description::kRecordLength);
  RecordFile clients(inst.data(std::string(data::client::kFileName)), vc::kRecordLength, OpenMode::MustExist);
  std::int64_t count = 0, line_count = 0;
  for (std::int64_t r = 1; r <= inst.opt.clients; ++r) {
    const std::int64_t k = rnd.range(0, 2 * inst.opt.fees_per_client);
    for (std::int64_t i = 0; i < k; ++i) {
      b::Fee f;
      f.client_number = inst.client_number[static_cast<std::size_t>(r)];
      const int t = static_cast<int>(rnd.range(1, kTimekeepers));
      f.timekeeper = timekeeper_text(rnd, t);
      f.date = some_date(rnd, inst.opt.today);
      static const char* kBill[] = {"0", "1", "2", "3", " "};
      f.bill_code = kBill[rnd.range(0, 4)];
      f.rate_level = rnd.one_in(5) ? " " : std::to_string(rnd.range(1, 6));
      const Code c = code(static_cast<int>(rnd.range(1, 10)));
      f.code = rnd.one_in(2) ? "0" + two_digit(c.number) : right3(c.number);
      f.type = rnd.one_in(12) ? "6" : std::string(1, c.type == '6' ? '0' : c.type);
      f.hours = static_cast<double>(rnd.range(10, 800));
      f.rate = static_cast<double>(rnd.range(5000, 30000));
      f.amount = std::floor(f.rate * f.hours / 100 + 0.5);
      f.status = rnd.one_in(10) ? "D" : " ";
      f.sales_tax = rnd.one_in(4) ? "Y" : "N";
      f.category = right3(static_cast<int>(rnd.range(1, kCategories)));
      ++count;
      f.next = i + 1 < k ? static_cast<double>(count + 1) : 0;
      f.client_record = static_cast<double>(r);
      const std::int64_t n_lines = rnd.range(0, 2);
      f.first_description = n_lines > 0 ? static_cast<double>(line_count + 1) : 0;
      for (std::int64_t l = 0; l < n_lines; ++l) {
        Record line(static_cast<std::size_t>(data::fee_description::kRecordLength));
        line.set_text(data::fee_description::kText, "WORK ON THE CASE, PART " + std::to_string(l + 1));
        ++line_count;
        line.set_number(data::fee_description::kNext, l + 1 < n_lines ? static_cast<double>(line_count + 1) : 0);
        lines.add(line);
      }
      fees.add(b::make_fee(f));
    }
    if (k > 0) {
      Record c = clients.read(r);
      c.set_number(vc::kFirstFee, static_cast<double>(count - k + 1));
      c.set_number(vc::kLastFee, static_cast<double>(count));
      c.set_number(vc::kFeeCount, static_cast<double>(k));
      clients.write(r, c);
    }
  }
  fees.finish();
  lines.finish();
  inst.key.fees = count;
  inst.key.fee_descriptions = line_count;
}

void write_costs(Installation& inst) {
  Random& rnd = inst.random;
  Stream costs(inst.data(std::string(data::cost::kFileName)), data::v34::cost::kRecordLength);
  std::int64_t count = 0;
  for (std::int64_t r = 1; r <= inst.opt.clients; ++r) {
    const std::int64_t k = rnd.range(0, 2 * inst.opt.costs_per_client);
    for (std::int64_t i = 0; i < k; ++i) {
      b::Cost c;
      c.client_number = inst.client_number[static_cast<std::size_t>(r)];
      c.date = some_date(rnd, inst.opt.today);
      c.cost_code1 = rnd.one_in(4) ? " " : std::to_string(rnd.range(0, 9));
      c.cost_code2 = rnd.one_in(4) ? " " : std::to_string(rnd.range(0, 9));
      const int kind = static_cast<int>(rnd.range(0, 9));
      c.type = kind < 5 ? "0" : std::to_string(std::min(kind - 4, 4));  // costs, payments 1-3, type 4
      c.code = right3(static_cast<int>(rnd.range(1, kCodes - 1)));
      c.amount = static_cast<double>(rnd.range(100, 90000));
      if (rnd.one_in(8)) c.amount = -c.amount;  // negative payments and costs
      c.status = rnd.one_in(12) ? "D" : " ";
      c.text = rnd.one_in(6) ? "FILING FEE, COPIES   Y" : "COURIER " + c.date;
      costs.add(b::make_cost(c));
      ++count;
    }
  }
  costs.finish();
  inst.key.costs = count;
}

std::string client_text(const Installation& inst, Random& rnd) {
  const double number = inst.client_number[static_cast<std::size_t>(rnd.range(1, inst.opt.clients))];
  return data::client_number_display(number, 0);
}

void write_archives(Installation& inst) {
  Random& rnd = inst.random;
  const std::int64_t n = inst.opt.clients > 0 ? inst.opt.archive_records : 0;
  for (bool fee : {true, false}) {
    Stream out(inst.archive_path + (fee ? data::archive::kFeeFileName : data::archive::kCostFileName), data::v34::archive::kRecordLength);
    Record header(static_cast<std::size_t>(data::v34::archive::kRecordLength));
    header.put(0, data::counter_text(static_cast<double>(n), 8));
    out.add(header);
    for (std::int64_t i = 0; i < n; ++i) {
      std::string client = client_text(inst, rnd);
      if (rnd.one_in(10)) client[0] = 'D';
      const std::string date = some_date(rnd, inst.opt.today);
      const std::string codes = std::string("X") + (rnd.one_in(5) ? " " : std::to_string(rnd.range(0, 3))) +
                                (rnd.one_in(5) ? " " : std::to_string(rnd.range(0, 6))) +
                                right3(static_cast<int>(rnd.range(1, kCodes - 1)));
      const std::string text1 = date.substr(0, 2) + "/" + date.substr(2, 2) + "/" + date.substr(4, 2) + " WORK";
      out.add(Record(fee ? b::fee_archive_record(client, " " + two_digit(rnd.range(1, kTimekeepers)), text1, codes,
                                                 "ARCHIVED FEE " + std::to_string(i + 1))
                         : b::cost_archive_record(client, "C" + two_digit(rnd.range(0, 99)), text1, codes,
                                                  "ARCHIVED COST", "OLD AMOUNTS ")));
    }
    out.finish();
  }
}

void write_configuration(Installation& inst) {
  b::write_terminals(inst.program(data::config::kTerminalFileName),
                     {{"STATION ONE", "Y AND THE REST OF IT", "C:\\ZELT\\"},
                      {"STATION TWO", "N", "D:\\ZELT\\"},
                      {"STATION THREE", "Y", ""}});
  std::vector<std::string> texts;
  for (int n = 1; n <= data::v34::header::kRecords; ++n) texts.push_back("STATEMENT TEXT " + std::to_string(n));
  b::write_statement_texts(inst.program(data::config::kHeaderFileName), texts);
  // The printer items: control strings of printer escapes, two-digit
  // settings.
  auto& it = inst.custom;
  it[9] = "27,69";  // a control string holding a comma
  it[10] = "66";
  it[11] = "06";
  it[12] = "27,64";
  it[13] = "18";
  for (int n = 25; n <= 28; ++n) it[static_cast<std::size_t>(n - 1)] = "27," + std::to_string(n);
  for (int n = 29; n <= 35; ++n) it[static_cast<std::size_t>(n - 1)] = two_digit(n + 10);
}

void write_client_rates(Installation& inst) {
  Random& rnd = inst.random;
  std::vector<Record> rates;
  const std::int64_t n = std::min<std::int64_t>(inst.opt.clients, 400);
  for (std::int64_t i = 0; i < n; ++i) {
    b::ClientRate c;
    // Every fourth record names a client that is gone; clients repeat.
    c.client_number = i % 4 == 3 ? 999999 : inst.client_number[static_cast<std::size_t>(rnd.range(1, inst.opt.clients))];
    const std::int64_t entries = rnd.range(1, 12);
    for (std::int64_t k = 0; k < entries; ++k) {
      c.entries.emplace_back(timekeeper_text(rnd, static_cast<int>(rnd.range(1, kTimekeepers))),
                             static_cast<double>(rnd.range(5000, 30000)));
    }
    rates.push_back(b::make_client_rate(c));
  }
  b::write_counted(inst.data(data::config::kClientRateFileName), data::v34::client_rate::kRecordLength, rates);
}

}  // namespace

void generate_transaction_side(Installation& inst) {
  write_codes(inst);
  write_masters(inst);
  write_fees(inst);
  write_costs(inst);
  write_archives(inst);
  write_configuration(inst);
  if (inst.opt.clients > 0) write_client_rates(inst);
}

}  // namespace zelt::gen34
