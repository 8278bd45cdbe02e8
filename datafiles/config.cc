/*
 * Converts the customization, terminal, statement text, printer and client rate settings between
 * values in memory and their files on disk. The customization file is comma-separated text,
 * replaced through a second file, while the others hold fixed-length records built and taken apart
 * by matching encode and decode functions. Terminal and client rate files keep a count in record 1
 * and their entries from record 2 on; statement texts and printers start at record 1 without a
 * count. The fixed-length writers replace the whole file, so a caller that changes one entry must
 * pass the full list.
 */
#include "datafiles/config.h"

#include <cmath>
#include <cerrno>
#include <cstdio>

#include <unistd.h>

#include "datafiles/data_io.h"
#include "foundation/error.h"
#include "foundation/numtext.h"
#include "foundation/path_error.h"
#include "foundation/record_file.h"
#include "foundation/text_file.h"

namespace zelt::data::config {

namespace {

// Rounds down, not toward zero: 2.7 gives 2 and -0.5 gives -1. The value must fit in 64 bits.
std::int64_t whole(double v) { return static_cast<std::int64_t>(std::floor(v)); }

// A new file of `length`-byte records at `path`, emptied when it exists.
RecordFile create_new(const std::string& path, int length) {
  // OpenMode::Create keeps the contents of an existing file, as ClientRateFile relies on. Without
  // the removal, a shorter list would leave old records behind the new ones.
  if (file_exists(path)) remove_file(path);
  return RecordFile(path, length, OpenMode::Create);
}

}  // namespace

// --- Customization file ---------------------------------------------------

Customization::Customization() {
  // Gives every line its full number of empty items, because text() and read_customization() take
  // the item count from here. The marker then goes into the very first item.
  for (int n = 0; n < kCustomLines; ++n) lines_[static_cast<std::size_t>(n)].assign(kCustomLineItems[n], "");
  lines_[0][0] = kCustom35Marker;
}

const std::string& Customization::item(ItemPlace p) const {
  // Places count from 1. An item number of 0 wraps to a huge index, so at() throws for it just as
  // it does for one past the end of the line.
  return line(p.line).at(static_cast<std::size_t>(p.item - 1));
}

void Customization::set_item(ItemPlace p, std::string value) {
  line(p.line).at(static_cast<std::size_t>(p.item - 1)) = std::move(value);
}

int Customization::begin_month() const { return static_cast<int>(text_to_number(item(kBeginMonth))); }

void Customization::set_begin_month(int month) {
  char buf[8];
  // Keeps two digits, so 3 is stored as "03" and 112 as "12". The remainder also keeps the text
  // well within the buffer.
  std::snprintf(buf, sizeof buf, "%02d", month % 100);
  set_item(kBeginMonth, buf);
}

std::string Customization::client_settings_block() const {
  std::string block;
  const auto& items = line(kClientSettingsLine);
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Index 5 is the sixth setting, the only one three characters wide. Items are cut or padded to
    // their width, so an empty one still takes its place: Y, empty, N, N, N, 12 begins the block
    // "Y NNN12 ".
    const std::size_t width = i == 5 ? 3 : 1;
    std::string s = items[i].substr(0, std::min(items[i].size(), width));
    s.resize(width, ' ');
    block += s;
  }
  return block;
}

std::string Customization::text() const {
  std::string out;
  for (const auto& items : lines_) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      // The comma goes before each item but the first, so empty items still count: a, empty, b
      // becomes "a,,b".
      if (i > 0) out += ',';
      // An item holding a comma goes in double quotes, as it was read, so
      // that it stays one item and the items after it keep their places.
      if (items[i].find(',') != std::string::npos) {
        out += '"' + items[i] + '"';
      } else {
        out += items[i];
      }
    }
    out += "\r\n";
  }
  return out;
}

Customization read_customization(const std::string& path) {
  TextFile f(path, TextFile::Mode::Input);
  Customization c;
  for (int n = 1; n <= kCustomLines; ++n) {
    // Reads as many items as the constructor made room for, in the order text() writes them. The
    // marker set by the constructor is overwritten by what the file holds.
    for (auto& item : c.line(n)) item = f.read_item();
  }
  return c;
}

// The new text is written whole to a file beside it and put in its place,
// so a crash or a full disk in the middle leaves the old file, never a
// short one that every station would read.  A file that could not be
// written in place (a folder, no write permission) is refused as before.
void write_customization(const Customization& c, const std::string& path) {
  if (is_folder(path)) fail(75, path);
  // Replacing a file depends on the rights to its folder, not to the file, so a write-protected
  // file has to be refused explicitly. The second access() call runs last, which leaves its reason
  // in errno.
  if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) fail_path(errno, path);
  const std::string::size_type dot = path.rfind('.');
  const std::string::size_type slash = path.rfind('/');
  // A dot counts as an extension only after the last slash. "a/b.cfg" gives "a/b.new", but "a.d/b"
  // gives "a.d/b.new" and not "a.new". The new file thus stays in the same folder as the old one.
  const bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string fresh = (has_ext ? path.substr(0, dot) : path) + ".new";
  {
    TextFile f(fresh, TextFile::Mode::Output);
    f.write(c.text());
    // Closed before the replacement, so that the whole text has been handed over to the file by
    // the time it takes the old name.
    f.close();
  }
  replace_file(fresh, path);
}

void rewrite_begin_month(int month, const std::string& path) {
  // The whole file is read first because it can only be written whole; the other items go back
  // with the values they had.
  Customization c = read_customization(path);
  c.set_begin_month(month);
  write_customization(c, path);
}

// --- Terminal file --------------------------------------------------------

Record encode_terminal(const Terminal& t) {
  Record r(kTerminalLength);
  r.set_text(kTerminalText1, t.text1);
  r.set_text(kTerminalFlag, std::string(1, t.flag));
  r.set_text(kTerminalText2, t.text2);
  r.set_text(kTerminalPrinter1, t.printer1);
  r.set_text(kTerminalPrinter2, t.printer2);
  return r;
}

Terminal decode_terminal(const Record& r) {
  Terminal t;
  // raw() keeps the padding blanks, so texts come back at full field width and may differ from the
  // shorter ones that were encoded.
  t.text1 = r.raw(kTerminalText1);
  t.flag = r.raw(kTerminalFlag)[0];
  t.text2 = r.raw(kTerminalText2);
  t.printer1 = r.raw(kTerminalPrinter1);
  t.printer2 = r.raw(kTerminalPrinter2);
  return t;
}

std::vector<Terminal> read_terminals(const std::string& path) {
  RecordFile f(path, kTerminalLength, OpenMode::ReadOnly);
  std::vector<Terminal> out;
  // A file without records has no header to read and counts as an empty list.
  if (f.count() < 1) return out;
  const std::int64_t n = whole(text_to_number(f.read(1).raw(kTerminalCount)));
  // Terminal k sits one record further on because of the header: a count of 3 reads records 2, 3
  // and 4.
  for (std::int64_t k = 1; k <= n; ++k) out.push_back(decode_terminal(read_present(f, k + 1)));
  return out;
}

void write_terminals(const std::vector<Terminal>& terminals, const std::string& path) {
  RecordFile f = create_new(path, kTerminalLength);
  Record header(kTerminalLength);
  // The count is stored as text, unlike the one in the client rate file, and read_terminals()
  // depends on it to know how far to read.
  header.set_text(kTerminalCount, std::to_string(terminals.size()));
  f.write(1, header);
  for (std::size_t k = 0; k < terminals.size(); ++k) f.write(static_cast<std::int64_t>(k) + 2, encode_terminal(terminals[k]));
}

// --- Statement customization file -----------------------------------------

const std::array<AddedText, 21> kAdded35Texts{{
    {24, "SALES TAX ON EXPENSES", "21"},
    {25, "SALES TAX ON ADVANCES", "21"},
    {26, "RECAPITULATION", "14"},
    {33, "TOTAL EXPENSES", "14"},
    {34, "TOTAL ADVANCES", "14"},
    {36, "TOTAL CREDITS FOR EXPENSES", "26"},
    {37, "TOTAL CREDITS FOR ADVANCES", "26"},
    {53, "OPENING BALANCE", "15"},
    {54, "CLOSING BALANCE", "15"},
    {60, "YOUR ACCOUNT IS 120 DAYS PAST DUE.", "33"},
    {61, "YOUR ACCOUNT IS 150 DAYS PAST DUE.", "33"},
    {62, "PAST DUE AMOUNTS", "16"},
    {63, "DUPLICATE", " 9"},
    {64, "TOTAL CURRENT WORK", "18"},
    {65, "STATEMENT NO:", "13"},
    {70, "EXPENSES", " 8"},
    {71, "ADVANCES", " 8"},
    {78, "N", " 1"},
    {79, "N", " 1"},
    {80, "Y", " 1"},
    {81, "1", " 1"},
}};

// Stores the length text exactly as given. The table above needs this for entries such as " 9",
// where the other overload would produce "9".
Record encode_header_text(const std::string& text, const std::string& length) {
  Record r(kHeaderLength);
  r.set_text(kHeaderText, text);
  r.set_text(kHeaderTextLength, length);
  return r;
}

Record encode_header_text(const std::string& text) {
  // The length counts only what fits the field, without trailing blanks: "TOTAL  " gives 5. For an
  // all-blank text the search finds nothing, and adding 1 to that result wraps to 0, so everything
  // is erased and the length is "0".
  std::string stored = text.substr(0, std::min<std::size_t>(text.size(), kHeaderText.width));
  stored.erase(stored.find_last_not_of(' ') + 1);
  return encode_header_text(text, std::to_string(stored.size()));
}

// Takes a record number counted from 1. The pointer leads into the constant table, so the caller
// must not free it, and it is null for records the table does not list.
const AddedText* added_35_text(int record) {
  for (const auto& a : kAdded35Texts) {
    if (a.record == record) return &a;
  }
  return nullptr;
}

std::string decode_header_text(const Record& r) { return r.text(kHeaderText); }

std::vector<std::string> read_header_texts(const std::string& path) {
  RecordFile f(path, kHeaderLength, OpenMode::ReadOnly);
  std::vector<std::string> out;
  for (std::int64_t n = 1; n <= f.count(); ++n) out.push_back(decode_header_text(f.read(n)));
  return out;
}

void write_header_texts_35(const std::vector<std::string>& texts, const std::string& path) {
  RecordFile f = create_new(path, kHeaderLength);
  for (std::size_t n = 0; n < texts.size(); ++n) {
    const AddedText* a = added_35_text(static_cast<int>(n) + 1);
    // The table's own length is used only while the text still equals the table's text exactly. An
    // edited text, or one in another record, gets a computed length. The null test must come
    // first, as most records have no entry.
    f.write(static_cast<std::int64_t>(n) + 1,
            a != nullptr && texts[n] == a->text ? encode_header_text(a->text, a->length) : encode_header_text(texts[n]));
  }
}

// --- Printer configuration files -------------------------------------------

namespace {

// Lets one encoder and one decoder serve both printer kinds, although their field positions and
// counts may differ. The pointers refer to constant arrays at namespace level and own nothing.
struct PrinterLayout {
  int length;
  Field description, port, network_flag, network_number;
  const Field* controls;
  std::size_t control_count;
  const Field* settings;
  std::size_t setting_count;
};

// Any kind other than Report gets the statement printer layout, so a new kind would need its own
// branch here.
PrinterLayout layout(PrinterKind kind) {
  if (kind == PrinterKind::Report) {
    namespace p = report_printer;
    return {p::kLength,          p::kDescription,      p::kPort,          p::kNetworkFlag, p::kNetworkNumber,
            p::kControls.data(), p::kControls.size(), p::kSettings.data(), p::kSettings.size()};
  }
  namespace p = statement_printer;
  return {p::kLength,          p::kDescription,      p::kPort,          p::kNetworkFlag, p::kNetworkNumber,
          p::kControls.data(), p::kControls.size(), p::kSettings.data(), p::kSettings.size()};
}

}  // namespace

int printer_record_length(PrinterKind kind) { return layout(kind).length; }

const char* printer_file_name(PrinterKind kind) {
  return kind == PrinterKind::Report ? kReportPrinterFileName : kStatementPrinterFileName;
}

Record encode_printer(PrinterKind kind, const PrinterDefinition& p) {
  const PrinterLayout l = layout(kind);
  Record r(static_cast<std::size_t>(l.length));
  r.set_text(l.description, p.description);
  r.set_text(l.port, std::string(1, p.port));
  r.set_text(l.network_flag, std::string(1, p.network_flag));
  r.set_text(l.network_number, std::string(1, p.network_number));
  // Stops at the shorter of layout and list: surplus values are dropped, and fields without a
  // value stay as the new Record made them.
  for (std::size_t i = 0; i < l.control_count && i < p.controls.size(); ++i) r.set_text(l.controls[i], p.controls[i]);
  for (std::size_t i = 0; i < l.setting_count && i < p.settings.size(); ++i) r.set_text(l.settings[i], p.settings[i]);
  return r;
}

PrinterDefinition decode_printer(PrinterKind kind, const Record& r) {
  const PrinterLayout l = layout(kind);
  PrinterDefinition p;
  p.description = r.raw(l.description);
  p.port = r.raw(l.port)[0];
  p.network_flag = r.raw(l.network_flag)[0];
  p.network_number = r.raw(l.network_number)[0];
  // Takes every field of the layout, so the lists come back at full length even when shorter ones
  // were encoded.
  for (std::size_t i = 0; i < l.control_count; ++i) p.controls.push_back(r.raw(l.controls[i]));
  for (std::size_t i = 0; i < l.setting_count; ++i) p.settings.push_back(r.raw(l.settings[i]));
  return p;
}

PrinterFile::PrinterFile(PrinterKind kind, const std::string& path)
    : kind_(kind),
      file_(path.empty() ? printer_file_name(kind) : path, printer_record_length(kind), OpenMode::ReadOnly) {}

// Entry n is record n, counted from 1, since this file has no header record.
PrinterDefinition PrinterFile::entry(std::int64_t n) const { return decode_printer(kind_, read_present(file_, n)); }

void write_printers(PrinterKind kind, const std::vector<PrinterDefinition>& printers, const std::string& path) {
  RecordFile f = create_new(path.empty() ? printer_file_name(kind) : path, printer_record_length(kind));
  for (std::size_t n = 0; n < printers.size(); ++n) f.write(static_cast<std::int64_t>(n) + 1, encode_printer(kind, printers[n]));
}

// --- Client rate file -----------------------------------------------------

Field rate_timekeeper_field(int k) { return {8 + 7 * (k - 1), 3, Kind::Left}; }
// Each slot takes seven bytes from offset 8 on: three for the timekeeper, then four for the rate.
// Slot 1 is at 8 and 11, slot 2 at 15 and 18. Slots count from 1.
Field rate_field(int k) { return {11 + 7 * (k - 1), 4, Kind::Single}; }

std::optional<double> ClientRates::rate_for(int timekeeper) const {
  std::optional<double> rate;
  for (const auto& e : entries) {
    // The loop does not stop at a match, so when a timekeeper is listed twice the last filled
    // entry decides. Comparing by number lets "007" match 7.
    if (static_cast<int>(text_to_number(e.timekeeper)) == timekeeper && !e.empty()) rate = e.rate;
  }
  return rate;
}

std::string rate_timekeeper_text(int timekeeper) {
  // Zero or less gives a blank timekeeper. Otherwise three digits are kept: 7 becomes "007" and
  // 1012 becomes "012".
  if (timekeeper <= 0) return "   ";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d", timekeeper % 1000);
  return buf;
}

Record encode_client_rates(const ClientRates& c) {
  Record r(kClientRateLength);
  r.set_number(kRateClient, c.client_number);
  for (int k = 1; k <= kRateEntries; ++k) {
    const RateEntry& e = c.entries[static_cast<std::size_t>(k - 1)];
    r.set_text(rate_timekeeper_field(k), e.timekeeper);
    // The rate goes into a four-byte number, so one that does not fit exactly comes back from
    // decode_client_rates() slightly rounded.
    r.set_number(rate_field(k), e.rate);
  }
  return r;
}

ClientRates decode_client_rates(const Record& r) {
  ClientRates c;
  c.client_number = r.number(kRateClient);
  for (int k = 1; k <= kRateEntries; ++k) {
    RateEntry& e = c.entries[static_cast<std::size_t>(k - 1)];
    e.timekeeper = r.raw(rate_timekeeper_field(k));
    e.rate = r.number(rate_field(k));
  }
  return c;
}

ClientRateFile::ClientRateFile(const std::string& data_path)
    : file_(data_path + kClientRateFileName, kClientRateLength, OpenMode::Create) {}

std::int64_t ClientRateFile::count() const {
  if (file_.count() < 1) return 0;
  return whole(file_.read(1).number(kRateCount));
}

// Entries count from 1 and the header takes record 1, so entry 1 is read from record 2.
ClientRates ClientRateFile::entry(std::int64_t i) const { return decode_client_rates(read_present(file_, i + 1)); }

// Binary search that returns an entry number for entry(), not a record number. It needs the
// entries in ascending order of client number.
std::optional<std::int64_t> ClientRateFile::find(double client_number) const {
  std::int64_t lo = 1;
  std::int64_t hi = count();
  for (;;) {
    const std::int64_t mid = (lo + hi) / 2;
    // With no entries, lo is 1 and hi is 0, so mid is 0 and nothing is read.
    if (mid < 1) return std::nullopt;
    const double key = entry(mid).client_number;
    if (client_number < key) {
      hi = mid - 1;
    } else if (client_number > key) {
      lo = mid + 1;
    } else {
      return mid;
    }
    if (lo < hi) continue;
    if (lo > hi) return std::nullopt;
    // One candidate is left and is checked directly. With clients 10, 20 and 30, looking for 30
    // reads entry 2, moves lo to 3 and finds it here; looking for 5 ends at entry 1, which
    // differs, so there is no result.
    if (entry(lo).client_number == client_number) return lo;
    return std::nullopt;
  }
}

void write_client_rates(const std::string& data_path, const std::vector<ClientRates>& rates) {
  RecordFile f = create_new(data_path + kClientRateFileName, kClientRateLength);
  Record header(kClientRateLength);
  header.set_number(kRateCount, static_cast<double>(rates.size()));
  f.write(1, header);
  // The entries are written in the order given and are not sorted here, so the caller must pass
  // them in ascending client number for find() to work.
  for (std::size_t i = 0; i < rates.size(); ++i) f.write(static_cast<std::int64_t>(i) + 2, encode_client_rates(rates[i]));
}

}  // namespace zelt::data::config
