/*
 * Packs time transactions and client/case lines into the fixed-length records of the exchange
 * files and unpacks them again. For a time entry, append_time_entry stores the description lines,
 * has time_record build the transaction, and raises the count in key record 1 last;
 * declared_count, read and description go the other way. Record numbers link the three time files,
 * so they are opened from one directory and written in that order. For client/case lines,
 * transfer_line builds a line from a client record, ClientCaseLines works on a file in place, and
 * LineFileWriter fills a temporary file that takes the old one's place at commit.
 */
#include "datafiles/exchange.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "datafiles/client.h"
#include "datafiles/data_io.h"
#include "foundation/dates.h"
#include "foundation/error.h"
#include "foundation/numtext.h"

namespace zelt::data {

namespace {

std::string in_dir(const std::string& dir, std::string_view name) {
  // An empty directory gives the bare name, so the file is looked for in the current directory and
  // not in "/".
  if (dir.empty()) return std::string(name);
  return dir.back() == '/' ? dir + std::string(name) : dir + "/" + std::string(name);
}

unsigned raw16(const Record& r, const Field& f) {
  const std::string b = r.slice(f.offset, 2);
  // Low byte first. The casts keep a byte of 0x80 or more from turning negative: E9 80 gives 233 +
  // 128 * 256 = 33001.
  return static_cast<unsigned char>(b[0]) | (static_cast<unsigned char>(b[1]) << 8);
}

void put_raw16(Record& r, const Field& f, unsigned v) {
  const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
  r.put(f.offset, std::string_view(b, 2));
}

bool digit_or_blank(char c) { return c == ' ' || (c >= '0' && c <= '9'); }

void check_pointer(std::int64_t p, const std::string& what) {
  if (p > 32767) fail(6, what + ": record " + std::to_string(p) + " does not fit a 16-bit pointer");
}

}  // namespace

// ------------------------------------------------------ time transactions

int timekeeper_of(const Record& t) {
  const std::string b = t.raw(mvk_fee::kTimekeeper);
  // The text form is tried first, since both forms share these two bytes. 07 00 fails here because
  // byte 7 is not the character "7"; "00" passes but its value is below 1, so it also falls
  // through to the integer, 0x3030.
  if (digit_or_blank(b[0]) && digit_or_blank(b[1])) {
    const double v = text_to_number(b);
    if (v >= 1) return static_cast<int>(v);
  }
  return static_cast<int>(t.number(mvk_fee::kTimekeeperInteger));
}

void put_timekeeper(Record& t, int timekeeper, TimekeeperForm form) {
  if (form == TimekeeperForm::Text) {
    // Zero is refused because "00" would be read back by timekeeper_of as the integer 12336.
    if (timekeeper < 1 || timekeeper > 99) {
      fail(6, "timekeeper " + std::to_string(timekeeper) + " has no two-digit form");
    }
    t.put(mvk_fee::kTimekeeper.offset, zero_padded(timekeeper, 2));
  } else {
    t.set_number(mvk_fee::kTimekeeperInteger, timekeeper);
  }
}

unsigned code_value_of(const Record& t) { return raw16(t, mvk_fee::kCode); }

void put_code_value(Record& t, unsigned value) {
  // put_raw16 keeps just the low 16 bits, so without this test 65536 would be stored as 0.
  if (value > 65535) fail(6, "code value " + std::to_string(value) + " wider than 16 bits");
  put_raw16(t, mvk_fee::kCode, value);
}

std::optional<TransactionCode> split_code(unsigned value) {
  // 21005 splits into bill 2, then 1005 / 1000 = level 1, then code 5.
  TransactionCode c{static_cast<int>(value / 10000), static_cast<int>(value % 10000 / 1000),
                    static_cast<int>(value % 1000)};
  // Sixteen bits allow a first digit up to 6, so this one needs a test; the remainders already
  // hold level to 9 and code to 999.
  if (c.bill > 3) return std::nullopt;
  return c;
}

unsigned code_value(const TransactionCode& c) {
  // No ranges are tested here; time_record does that before calling.
  return static_cast<unsigned>(c.bill * 10000 + c.level * 1000 + c.code);
}

ExchangeDescription read_exchange_description(const RecordFile& d, std::int64_t first) {
  ExchangeDescription out;
  // Each line number can be entered once, so the walk ends after at most `held` lines however the
  // pointers run.
  std::unordered_set<std::int64_t> seen;
  const std::int64_t held = d.count();
  for (std::int64_t p = first; p != 0;) {
    if (p < 0) {
      out.broken = true;
      out.why = "line pointer " + std::to_string(p) + " is negative";
      break;
    }
    if (p > held) {
      out.broken = true;
      out.why = "line pointer " + std::to_string(p) + " is past the end of " +
                std::string(mvk_desc::kFileName) + " (" + std::to_string(held) + " lines)";
      break;
    }
    if (!seen.insert(p).second) {
      out.broken = true;
      out.why = "line " + std::to_string(p) + " is reached twice: the chain runs in a circle";
      break;
    }
    const Record line = d.read(p);
    out.lines.push_back(line.raw(mvk_desc::kText));
    // The pointer is a signed integer: FE FF gives -2, which the next pass reports as negative.
    // The line just read stays in the result.
    p = static_cast<std::int64_t>(line.number(mvk_desc::kNext));
  }
  return out;
}

TimeExchange::TimeExchange(const std::string& dir, OpenMode mode) { open(dir, mode); }

void TimeExchange::open(const std::string& dir, OpenMode mode) {
  dir_ = dir;
  key_.open(in_dir(dir, mvk_key::kFileName), mvk_key::kRecordLength, mode);
  fees_.open(in_dir(dir, mvk_fee::kFileName), mvk_fee::kRecordLength, mode);
  descriptions_.open(in_dir(dir, mvk_desc::kFileName), mvk_desc::kRecordLength, mode);
}

void TimeExchange::close() {
  key_.close();
  fees_.close();
  descriptions_.close();
}

std::int64_t TimeExchange::declared_count() const {
  if (key_.count() < 1) return 0;
  const double v = text_to_number(key_.read(1).raw(mvk_key::kCount));
  // Written as a negated comparison so that a value that is not a number would also give 0.
  if (!(v >= 1)) return 0;
  // Converting a double too large for the integer type is undefined, so the value is capped before
  // the cast.
  if (v > 1e15) return static_cast<std::int64_t>(1e15);
  return static_cast<std::int64_t>(std::floor(v));
}

Record TimeExchange::read(std::int64_t i) const { return read_present(fees_, i); }

ExchangeDescription TimeExchange::description(const Record& t) const {
  return read_exchange_description(descriptions_,
                          static_cast<std::int64_t>(t.number(mvk_fee::kFirstDescription)));
}

void delete_time_exchange(const std::string& dir) {
  for (auto name : {mvk_key::kFileName, mvk_fee::kFileName, mvk_desc::kFileName}) {
    remove_if_present(in_dir(dir, name));
  }
}

Record time_record(const TimeEntry& e, std::int64_t first_description) {
  // Fields not set below, such as the code type, stay blank.
  Record r(mvk_fee::kRecordLength, ' ');
  r.set_number(mvk_fee::kClientNumber, e.client_number);
  put_timekeeper(r, e.timekeeper, e.form);
  r.set_text(mvk_fee::kDate, e.date);
  // Checked before code_value, where an oversized part would carry into its neighbour: level 10 of
  // bill 0 would come out as bill 1, level 0.
  if (e.code.bill < 0 || e.code.bill > 3 || e.code.level < 0 || e.code.level > 9 ||
      e.code.code < 0 || e.code.code > 999) {
    fail(6, "transaction code " + std::to_string(e.code.bill) + "/" +
                std::to_string(e.code.level) + "/" + std::to_string(e.code.code) +
                " out of range");
  }
  put_code_value(r, code_value(e.code));
  r.set_number(mvk_fee::kHours, e.hours);
  r.set_number(mvk_fee::kAmount, e.amount);
  r.set_text(mvk_fee::kStatus, e.status.empty() ? " " : e.status);
  r.set_number(mvk_fee::kRate, e.rate);
  r.set_number(mvk_fee::kCategory, e.category);
  r.put(mvk_fee::kUnused.offset, std::string(4, '\0'));
  check_pointer(first_description, std::string(mvk_fee::kFileName));
  r.set_number(mvk_fee::kFirstDescription, static_cast<double>(first_description));
  return r;
}

std::int64_t append_time_entry(TimeExchange& x, const TimeEntry& e) {
  // Lines first, then the transaction naming them, then the count that makes
  // the transaction visible: a failure in between leaves unreferenced
  // records at the ends of the files, never a pointer to a missing one.
  std::int64_t d = x.descriptions().count();
  const std::int64_t first = e.description.empty() ? 0 : d + 1;
  // The last line's number is tested before the first write. With 32766 lines held, one more fits
  // and two are refused with no line written.
  check_pointer(d + static_cast<std::int64_t>(e.description.size()),
                std::string(mvk_desc::kFileName));
  for (std::size_t k = 0; k < e.description.size(); ++k) {
    Record line(mvk_desc::kRecordLength, ' ');
    line.set_text(mvk_desc::kText, e.description[k]);
    const bool last = k + 1 == e.description.size();
    line.set_number(mvk_desc::kNext, last ? 0.0 : static_cast<double>(d + 2));
    x.descriptions().write(++d, line);
  }
  // Numbered from the records held, not from the declared count, so a transaction beyond a low
  // count is not overwritten.
  const std::int64_t i = x.held() + 1;
  x.fees().write(i, time_record(e, first));
  Record key(mvk_key::kRecordLength, ' ');
  // An existing record 1 is read first so that the bytes after the two counters survive.
  if (x.key().count() >= 1) key = x.key().read(1);
  key.set_number(mvk_key::kCount, static_cast<double>(i));
  key.set_number(mvk_key::kSecond, static_cast<double>(d));
  x.key().write(1, key);
  return i;
}

// ------------------------------------------------------- client/case lines

Record blank_line() {
  Record r(mvk_line::kLineLength, ' ');
  r.put(mvk_line::kLineEnd.offset, "\r\n");
  return r;
}

std::string drop_flag(std::string_view field) {
  std::string s(field);
  if (!s.empty() && s[0] == '*') {
    s.erase(0, 1);
    s.push_back(' ');
  }
  return s;
}

std::string morvik_date(std::string_view mmddyy, std::string_view today) {
  std::string d(mmddyy == "MMDDYY" ? today : mmddyy);
  // Padding a short date makes the year's two characters exist. A blank year is not digits and
  // takes century "19" without reaching std::stoi, which throws on such text.
  d.resize(6, ' ');
  const std::string yy = d.substr(4, 2);
  const bool digits = yy[0] >= '0' && yy[0] <= '9' && yy[1] >= '0' && yy[1] <= '9';
  const std::string century = digits ? century_digits(std::stoi(yy)) : "19";
  return d.substr(0, 4) + century + yy;
}

Record transfer_line(const Record& c, int decimals, std::string_view today) {
  namespace L = mvk_line;
  namespace C = client;
  Record line = blank_line();
  line.put(L::kAction.offset, L::kAdd);
  line.put(L::kClientNumber.offset, client_number_display(c.number(C::kNumber), decimals));
  // Copies raw bytes with no padding or cutting, so both fields must have the same width.
  auto copy = [&](const Field& to, const Field& from) { line.put(to.offset, c.raw(from)); };
  copy(L::kName, C::kName);
  copy(L::kName2, C::kName2);
  copy(L::kAddress1, C::kAddress1);
  copy(L::kAddress2, C::kAddress2);
  copy(L::kAddress3, C::kAddress3);
  copy(L::kCity, C::kCity);
  copy(L::kState, C::kState);
  copy(L::kZip, C::kZip);
  copy(L::kPrimaryTimekeeper, C::kPrimaryTimekeeper);
  copy(L::kSecondaryTimekeeper, C::kSecondaryTimekeeper);
  copy(L::kOriginatingTimekeeper, C::kOriginatingTimekeeper);
  copy(L::kCategory, C::kCategory);
  line.put(L::kReference.offset, drop_flag(c.raw(C::kReference)));
  // The source is 12 characters and the target 13; the blank fills the last place.
  line.put(L::kReference2.offset, c.raw(C::kReference2) + " ");
  line.put(L::kNote1.offset, drop_flag(c.raw(C::kNote1)));
  line.put(L::kNote2.offset, drop_flag(c.raw(C::kNote2)));
  line.put(L::kNote3.offset, drop_flag(c.raw(C::kNote3)));
  line.put(L::kDateAdded.offset, morvik_date(c.raw(C::kDateAdded), today));
  return line;
}

ClientCaseLines::ClientCaseLines(const std::string& path, OpenMode mode) { open(path, mode); }

void ClientCaseLines::open(const std::string& path, OpenMode mode) {
  file_.open(path, mvk_line::kLineLength, mode);
}

std::int64_t ClientCaseLines::count() const {
  const std::int64_t n = file_.size_bytes();
  // Adding half a line before dividing rounds to the nearest: 4158 bytes give 4366 / 416 = 10,
  // 4460 bytes give 4668 / 416 = 11.
  return (n + mvk_line::kLineLength / 2) / mvk_line::kLineLength;
}

std::optional<Record> ClientCaseLines::read(std::int64_t r) const {
  if (r < 1 || r > count()) {
    fail(63, file_.path() + ": line " + std::to_string(r) + " of " + std::to_string(count()));
  }
  const std::int64_t have = file_.size_bytes() - (r - 1) * mvk_line::kLineLength;
  // Compared with 414, not 416, because a last line lacking just its CR LF is still complete.
  if (have < mvk_line::kTextLength) return std::nullopt;
  Record line = file_.read_as_found(r);
  // A last line without its line end reads the missing bytes as zeros.
  if (have < mvk_line::kLineLength) line.put(mvk_line::kLineEnd.offset, "\r\n");
  return line;
}

void ClientCaseLines::write(std::int64_t r, const Record& line) {
  Record out = line;
  out.bytes().resize(mvk_line::kLineLength, ' ');
  out.put(mvk_line::kLineEnd.offset, "\r\n");
  file_.write(r, out);
}

LineFileWriter::LineFileWriter(std::string path) : path_(std::move(path)) {
  // Zero-filled, with the last byte held back from gethostname, so a cut host name still ends
  // properly.
  char host[64] = "";
  ::gethostname(host, sizeof host - 1);
  // Host name and process number keep writers on different stations or in different processes off
  // each other's file.
  temp_ = path_ + ".new" + std::string(host) + "." + std::to_string(::getpid());
  // Create keeps an existing file's contents, so a leftover of the same name could leave old lines
  // after the new ones.
  if (file_exists(temp_)) remove_file(temp_);
  file_.open(temp_, mvk_line::kLineLength, OpenMode::Create);
}

LineFileWriter::~LineFileWriter() {
  if (!done_) {
    file_.close();
    std::remove(temp_.c_str());
  }
}

void LineFileWriter::add(const Record& line) {
  Record out = line;
  out.bytes().resize(mvk_line::kLineLength, ' ');
  out.put(mvk_line::kLineEnd.offset, "\r\n");
  file_.write(++lines_, out);
}

void LineFileWriter::commit() {
  file_.close();
  replace_file(temp_, path_);
  // Set last: if closing or replacing fails, the destructor still removes the temporary file.
  done_ = true;
}

}  // namespace zelt::data
