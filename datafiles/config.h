// The configuration files of an installation.
//
// In the program directory (bare names):
//   zecustom.dta  customization: six lines of comma-separated items, read
//                 item by item whatever line an item stands on:
//                   line 1  "OLDZELT35"                               1 item
//                   line 2  ..., client number format (3), beginning
//                           month as two digits (4), data path (5), ... 14
//                   line 3  ledger flag (1), ..., default client flag (7) 9
//                   line 4  aging periods in days                      5
//                   line 5  ..., archive path (17)                    17
//                   line 6  default client settings                   23
//   zeterm.dta    terminals, 54-byte records; record 1 is the header with
//                 the number of terminals in its first 3 characters.
//   zeheader.dta  statement texts, 62-byte records: 60 characters of text
//                 and its length right-aligned in 2 ("DUPLICATE", " 9").
//   zepconfg.dta  report printers, 262-byte records, record n = printer n.
//   zestcnfg.dta  statement printers, 426-byte records.
// In the data directory:
//   znclrate.dta  client rates, 176-byte records: record 1 holds the number
//                 of rate records (8 characters, right-aligned) and 168
//                 blanks; records 2 to count + 1, ascending by client
//                 number, hold a client number (MBF double) and 24 entries
//                 of a timekeeper (3 digits, or blanks) and a rate in cents
//                 per hour (MBF single).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "datafiles/file_names.h"
#include "foundation/record.h"
#include "foundation/record_file.h"

namespace zelt::data::config {

// --- Customization file ---------------------------------------------------

inline constexpr const char* kCustomFileName = "zecustom.dta";

// The menu's station settings in the current directory: one file for every
// work station, and one per station that overrides it.
inline constexpr const char* kStationSettingsFileName = "zestation.dta";
inline constexpr StationFileName kOwnStationSettingsFileName{"zestn", ".dta"};

inline constexpr const char* kCustom35Marker = "OLDZELT35";
inline constexpr const char* kCustomMarkerPrefix = "OLDZELT3";  // the first 8 characters of 3.4 and 3.5 files
inline constexpr int kCustomLines = 6;
inline constexpr std::array<int, kCustomLines> kCustomLineItems{1, 14, 9, 5, 17, 23};
inline constexpr int kCustomItems = 69;
inline constexpr const char* kFirstClientDefaults = "N,N,N,N,N,0,N,0,S,0,1,0,Y,N,B,N,N,N,N,N,N,N,N";
inline constexpr const char* kAgingPeriods = "30,60,90,120,150";

// Known items, as (line, item) from 1.
struct ItemPlace {
  int line;
  int item;
};
inline constexpr ItemPlace kClientNumberFormat{2, 3};
inline constexpr ItemPlace kBeginMonth{2, 4};
inline constexpr ItemPlace kDataPath{2, 5};
inline constexpr ItemPlace kLedgerFlag{3, 1};
inline constexpr ItemPlace kDefaultClientFlag{3, 7};
inline constexpr ItemPlace kArchivePath{5, 17};
inline constexpr int kClientSettingsLine = 6;
// The client settings block of a client record: 23 settings, the sixth
// three characters wide (left-aligned), the others one.
inline constexpr int kClientSettingsWidth = 25;

class Customization {
 public:
  Customization();  // 69 empty items, line 1 the 3.5 marker

  std::vector<std::string>& line(int n) { return lines_.at(static_cast<std::size_t>(n - 1)); }
  const std::vector<std::string>& line(int n) const { return lines_.at(static_cast<std::size_t>(n - 1)); }
  const std::string& item(ItemPlace p) const;
  void set_item(ItemPlace p, std::string value);

  bool is_35() const { return item({1, 1}) == kCustom35Marker; }
  std::string client_number_format() const { return item(kClientNumberFormat); }
  int begin_month() const;  // the number of item 4 of line 2
  void set_begin_month(int month);  // two digits with a leading zero
  std::string data_path() const { return item(kDataPath); }
  std::string ledger_flag() const { return item(kLedgerFlag); }
  std::string default_client_flag() const { return item(kDefaultClientFlag); }
  std::string archive_path() const { return item(kArchivePath); }
  // The 23 default client settings as the 25-character settings block.
  std::string client_settings_block() const;

  // The file's text: each line its items joined by commas, ended by CR LF.
  // An item holding a comma is written in double quotes (the reader takes
  // it back as one item); every other item is written as it is.
  std::string text() const;

 private:
  std::array<std::vector<std::string>, kCustomLines> lines_;
};

// Reads the 69 items in order, whatever line they stand on; a file with
// fewer items is error 62, a missing file error 53.
Customization read_customization(const std::string& path = kCustomFileName);
// Writes the six lines again, items joined by commas (see text()).
void write_customization(const Customization& c, const std::string& path = kCustomFileName);
// Reads the file, sets the beginning month and writes it back.
void rewrite_begin_month(int month, const std::string& path = kCustomFileName);

// --- Terminal file --------------------------------------------------------

inline constexpr const char* kTerminalFileName = "zeterm.dta";
inline constexpr int kTerminalLength = 54;
inline constexpr Field kTerminalCount{0, 3, Kind::Right};  // header record
inline constexpr Field kTerminalText1{0, 24, Kind::Left};
inline constexpr Field kTerminalFlag{24, 1, Kind::Flag};
inline constexpr Field kTerminalText2{25, 25, Kind::Left};
inline constexpr Field kTerminalPrinter1{50, 2, Kind::Left};
inline constexpr Field kTerminalPrinter2{52, 2, Kind::Left};

struct Terminal {
  std::string text1;
  char flag = ' ';
  std::string text2;
  std::string printer1 = "01";
  std::string printer2 = "01";
};

Record encode_terminal(const Terminal& t);
Terminal decode_terminal(const Record& r);
// Terminal k is record k + 1.  A missing file is error 53, a file shorter
// than its count error 62.
std::vector<Terminal> read_terminals(const std::string& path = kTerminalFileName);
void write_terminals(const std::vector<Terminal>& terminals, const std::string& path = kTerminalFileName);

// --- Statement customization file -----------------------------------------

inline constexpr const char* kHeaderFileName = "zeheader.dta";
inline constexpr int kHeaderLength = 62;
inline constexpr int kHeaderRecords = 83;
inline constexpr Field kHeaderText{0, 60, Kind::Left};
inline constexpr Field kHeaderTextLength{60, 2, Kind::Right};

// A statement text record; the length is that of the text without its
// trailing blanks unless given (two characters, right-aligned).
Record encode_header_text(const std::string& text);
Record encode_header_text(const std::string& text, const std::string& length);
std::string decode_header_text(const Record& r);  // the text, trailing blanks removed

struct AddedText {
  int record;
  const char* text;
  const char* length;  // as the 3.5 files hold it (not always the text's)
};
// The statement texts that the 3.5 layout adds, by record number, with the
// lengths that go with them.
extern const std::array<AddedText, 21> kAdded35Texts;

// Record n of the list is record n + 1 of the file.  A missing file is
// error 53.
std::vector<std::string> read_header_texts(const std::string& path = kHeaderFileName);
// Writes the list as a new file, with the lengths the added texts carry at
// their records.
void write_header_texts_35(const std::vector<std::string>& texts, const std::string& path = kHeaderFileName);
// The added text of record n, if it is one.
const AddedText* added_35_text(int record);

// --- Printer configuration files -------------------------------------------

inline constexpr const char* kReportPrinterFileName = "zepconfg.dta";
inline constexpr const char* kStatementPrinterFileName = "zestcnfg.dta";
inline constexpr int kPrinterCapacity = 15;

enum class PrinterKind { Report, Statement };

namespace report_printer {
inline constexpr int kLength = 262;
inline constexpr Field kDescription{0, 30, Kind::Left};
inline constexpr Field kPort{30, 1, Kind::Flag};
inline constexpr Field kNetworkFlag{31, 1, Kind::Flag};
inline constexpr Field kNetworkNumber{32, 1, Kind::Flag};
inline constexpr std::array<Field, 3> kControls{{{33, 75, Kind::Left}, {108, 75, Kind::Left}, {183, 75, Kind::Left}}};
inline constexpr std::array<Field, 2> kSettings{{{258, 2, Kind::Left}, {260, 2, Kind::Left}}};
}  // namespace report_printer

namespace statement_printer {
inline constexpr int kLength = 426;
inline constexpr Field kDescription{0, 30, Kind::Left};
inline constexpr Field kNetworkFlag{30, 1, Kind::Flag};
inline constexpr Field kNetworkNumber{31, 1, Kind::Flag};
inline constexpr Field kPort{32, 1, Kind::Flag};
inline constexpr std::array<Field, 5> kControls{{{33, 75, Kind::Left},
                                                 {108, 75, Kind::Left},
                                                 {183, 75, Kind::Left},
                                                 {258, 75, Kind::Left},
                                                 {333, 75, Kind::Left}}};
inline constexpr std::array<Field, 9> kSettings{{{408, 2, Kind::Left},
                                                 {410, 2, Kind::Left},
                                                 {412, 2, Kind::Left},
                                                 {414, 2, Kind::Left},
                                                 {416, 2, Kind::Left},
                                                 {418, 2, Kind::Left},
                                                 {420, 2, Kind::Left},
                                                 {422, 2, Kind::Left},
                                                 {424, 2, Kind::Left}}};
}  // namespace statement_printer

// One printer definition of either file.
struct PrinterDefinition {
  std::string description;  // "*" first = undefined
  char port = '1';
  char network_flag = 'N';
  char network_number = '0';
  std::vector<std::string> controls;  // 3 (report) or 5 (statement); missing ones blank
  std::vector<std::string> settings;  // 2 (report) or 9 (statement), two characters each
  bool defined() const { return description.empty() || description[0] != '*'; }
  bool network() const { return network_flag == 'Y'; }
};

int printer_record_length(PrinterKind kind);
const char* printer_file_name(PrinterKind kind);
Record encode_printer(PrinterKind kind, const PrinterDefinition& p);
PrinterDefinition decode_printer(PrinterKind kind, const Record& r);

// An open printer definition file (read only).
class PrinterFile {
 public:
  // Opens `path` (the file's bare name by default); a missing file is
  // error 53.
  explicit PrinterFile(PrinterKind kind, const std::string& path = {});
  PrinterKind kind() const { return kind_; }
  const std::string& path() const { return file_.path(); }
  std::int64_t count() const { return file_.count(); }
  // Printer n; n below 1 is error 63, a printer past the end of the file
  // error 62 naming the file.
  PrinterDefinition entry(std::int64_t n) const;

 private:
  PrinterKind kind_;
  RecordFile file_;
};

// Writes the definitions as records 1, 2, ... of a new file.
void write_printers(PrinterKind kind, const std::vector<PrinterDefinition>& printers,
                    const std::string& path = {});

// --- Client rate file -----------------------------------------------------

inline constexpr const char* kClientRateFileName = "znclrate.dta";
// The conversion's work file while it sorts the client rates.
inline constexpr const char* kClientRateWorkFileName = "znsort.dta";
inline constexpr int kClientRateLength = 176;
inline constexpr int kRateEntries = 24;
inline constexpr Field kRateCount{0, 8, Kind::NumText};  // header record
inline constexpr Field kRateClient{0, 8, Kind::Double};
// Entry k (1-24).
Field rate_timekeeper_field(int k);  // 3 characters of text
Field rate_field(int k);             // MBF single

struct RateEntry {
  std::string timekeeper = "   ";  // "007", or three blanks for an empty entry
  double rate = 0;                 // cents per hour
  bool empty() const { return timekeeper == "   "; }
};

struct ClientRates {
  double client_number = 0;
  std::array<RateEntry, kRateEntries> entries;
  // The rate of the last entry whose timekeeper has the value t, if any.
  std::optional<double> rate_for(int timekeeper) const;
};

Record encode_client_rates(const ClientRates& c);
ClientRates decode_client_rates(const Record& r);
// "000" style: the number with three digits, or blanks for 0 and below.
std::string rate_timekeeper_text(int timekeeper);

class ClientRateFile {
 public:
  // data_path + "znclrate.dta", created when missing (empty: count 0).
  explicit ClientRateFile(const std::string& data_path);
  const std::string& path() const { return file_.path(); }
  // The count of record 1 (0 for an empty file).
  std::int64_t count() const;
  // Rate record i (1 to count), record i + 1 of the file; a record past
  // the end of the file is error 62 naming the file.
  ClientRates entry(std::int64_t i) const;
  // Binary search over entries 1 to count by client number; the entry
  // found, or nothing.
  std::optional<std::int64_t> find(double client_number) const;

 private:
  RecordFile file_;
};

// Writes a new client rate file: the header and the records in the order
// given (the caller keeps them sorted by client number).
void write_client_rates(const std::string& data_path, const std::vector<ClientRates>& rates);

}  // namespace zelt::data::config
