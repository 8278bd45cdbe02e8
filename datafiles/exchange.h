// The exchange files shared with the case-management product MORVIK, in the
// billing data directory.
//
// Time transactions, written by MORVIK and merged into the fee files:
//
//   znfeekey.mvk  128-byte records, only record 1:
//     0   8  number of transactions in znfee.mvk, decimal text ("      12")
//     8   8  a second number in the same form (MORVIK's; never used here)
//     16 112 not used
//
//   znfee.mvk  42-byte records 1 .. that number, one per transaction:
//     0   8  client number, MBF double, decimals shifted in (1000.01 -> 100001)
//     8   2  timekeeper: two text digits ("07") or a 16-bit integer (07 00)
//     10  6  date "MMDDYY"
//     16  2  code B*10000 + L*1000 + T, 16 bits read without sign:
//            B bill code 0-3, L rate level 0-9, T transaction code 1-999
//     18  1  code type (set by the merge from the code record)
//     19  2  hours, 16-bit integer, hundredths of an hour
//     21  8  amount, MBF double, cents
//     29  1  hold/print status; "D" once the merge has added it
//     30  4  rate, MBF single, cents per hour; 0 = found by the merge
//     34  2  category, 16-bit integer; 0 = the client's
//     36  4  not used
//     40  2  first description line in znfdesc1.mvk, 16-bit integer; 0 = none
//
//   znfdesc1.mvk  52-byte records:
//     0  50  line text
//     50  2  next line, 16-bit integer; 0 = last line
//
// Client/case lines (mvk_zelt.dta from MORVIK, zelt_mvk.dta to MORVIK): 414
// characters and CR LF, 416 bytes a line, line r at byte (r - 1) * 416.
//
//   off len  content                          client record (off, len)
//   0    1   action "A" add, "C" change, "X" processed
//   1   12   client number text               0 (8)
//   13  50   name                             8 (50)
//   63  50   second name line (the case)      241 (50)
//   113 35   address 1, 2, 3 at 113, 148, 183 66, 101, 136 (35)
//   218 20   city                             171 (20)
//   238  3   state                            191 (3)
//   241 10   ZIP code                         194 (10)
//   251  3   primary timekeeper "007"         411 (3)
//   254  3   secondary timekeeper             414 (3)
//   257  3   originating timekeeper           417 (3)
//   260  3   category                         429 (3)
//   263 25   reference, leading "*" dropped   204 (25)
//   288 13   second reference and a space     229 (12)
//   301 35   notes 1, 2, 3 at 301, 336, 371,  291, 326, 361 (35)
//            leading "*" dropped
//   406  8   date added "MMDDCCYY"            396 (6) "MMDDYY"
//   414  2   CR LF
//
// The number of lines of mvk_zelt.dta is its length / 416 rounded to the
// nearest whole number, so a last line without its line end still counts and
// a stray end-of-file byte does not.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/file_names.h"
#include "foundation/record.h"
#include "foundation/record_file.h"

namespace zelt::data {

namespace mvk_key {
inline constexpr const char* kFileName = "znfeekey.mvk";
constexpr int kRecordLength = 128;
constexpr Field kCount{0, 8, Kind::NumText};
constexpr Field kSecond{8, 8, Kind::NumText};
}  // namespace mvk_key

namespace mvk_fee {
inline constexpr const char* kFileName = "znfee.mvk";
constexpr int kRecordLength = 42;
constexpr Field kClientNumber{0, 8, Kind::Double};
constexpr Field kTimekeeper{8, 2, Kind::Left};  // read with timekeeper_of
constexpr Field kTimekeeperInteger{8, 2, Kind::Int16};  // its integer form
constexpr Field kDate{10, 6, Kind::Left};
constexpr Field kCode{16, 2, Kind::Int16};  // read with code_value_of
constexpr Field kType{18, 1, Kind::Flag};
constexpr Field kHours{19, 2, Kind::Int16};
constexpr Field kAmount{21, 8, Kind::Double};
constexpr Field kStatus{29, 1, Kind::Flag};
constexpr Field kRate{30, 4, Kind::Single};
constexpr Field kCategory{34, 2, Kind::Int16};
constexpr Field kUnused{36, 4, Kind::Left};
constexpr Field kFirstDescription{40, 2, Kind::Int16};
constexpr std::string_view kMerged = "D";
}  // namespace mvk_fee

namespace mvk_desc {
inline constexpr const char* kFileName = "znfdesc1.mvk";
constexpr int kRecordLength = 52;
constexpr Field kText{0, 50, Kind::Left};
constexpr Field kNext{50, 2, Kind::Int16};
}  // namespace mvk_desc

namespace mvk_line {
inline constexpr const char* kFromMorvikFileName = "mvk_zelt.dta";
inline constexpr const char* kToMorvikFileName = "zelt_mvk.dta";
constexpr int kLineLength = 416;
constexpr int kTextLength = 414;
constexpr Field kAction{0, 1, Kind::Flag};
constexpr Field kClientNumber{1, 12, Kind::Left};
constexpr Field kName{13, 50, Kind::Left};
constexpr Field kName2{63, 50, Kind::Left};
constexpr Field kAddress1{113, 35, Kind::Left};
constexpr Field kAddress2{148, 35, Kind::Left};
constexpr Field kAddress3{183, 35, Kind::Left};
constexpr Field kCity{218, 20, Kind::Left};
constexpr Field kState{238, 3, Kind::Left};
constexpr Field kZip{241, 10, Kind::Left};
constexpr Field kPrimaryTimekeeper{251, 3, Kind::Left};
constexpr Field kSecondaryTimekeeper{254, 3, Kind::Left};
constexpr Field kOriginatingTimekeeper{257, 3, Kind::Left};
constexpr Field kCategory{260, 3, Kind::Left};
constexpr Field kReference{263, 25, Kind::Left};
constexpr Field kReference2{288, 13, Kind::Left};
constexpr Field kNote1{301, 35, Kind::Left};
constexpr Field kNote2{336, 35, Kind::Left};
constexpr Field kNote3{371, 35, Kind::Left};
constexpr Field kDateAdded{406, 8, Kind::Left};
constexpr Field kLineEnd{414, 2, Kind::Left};
constexpr std::string_view kAdd = "A";
constexpr std::string_view kChange = "C";
constexpr std::string_view kProcessed = "X";
}  // namespace mvk_line

// ------------------------------------------------------ time transactions

// The timekeeper at offset 8: the two bytes as text when both are digits or
// blanks and their value is at least 1, otherwise the bytes as a signed
// 16-bit integer ("07" -> 7, 07 00 -> 7, 31 00 -> 49).
int timekeeper_of(const Record& transaction);

enum class TimekeeperForm { Text, Integer };
// Writes the timekeeper in the given form; the text form holds 1 to 99 only
// (error 6 otherwise), the integer form -32768 to 32767.
void put_timekeeper(Record& transaction, int timekeeper, TimekeeperForm form);

// The code at offset 16 as an unsigned 16-bit value (0 .. 65535).
unsigned code_value_of(const Record& transaction);
// Writes a code value 0 .. 65535 (error 6 otherwise) as 16 bits.
void put_code_value(Record& transaction, unsigned value);

struct TransactionCode {
  int bill = 0;   // B, 0-3
  int level = 0;  // L, 0-9
  int code = 0;   // T, 0-999 (the merge checks it against the code file)
  bool operator==(const TransactionCode&) const = default;
};
// B, L and T of a code value; none when B is not 0 to 3 (40000 and above).
std::optional<TransactionCode> split_code(unsigned value);
unsigned code_value(const TransactionCode& c);

// A transaction's description lines, in chain order.  The walk stops at a
// pointer that is negative, past the end of znfdesc1.mvk or back to a line
// already read: the chain is broken, `why` says how, and `lines` holds the
// lines read before the break.
struct ExchangeDescription {
  std::vector<std::string> lines;  // 50 characters each, as stored
  bool broken = false;
  std::string why;
};
ExchangeDescription read_exchange_description(const RecordFile& descriptions, std::int64_t first);

// The three time transaction files of a data directory.
class TimeExchange {
 public:
  TimeExchange() = default;
  // Opens (with Create: creates empty when missing) the three files in `dir`.
  explicit TimeExchange(const std::string& dir, OpenMode mode = OpenMode::Create);
  void open(const std::string& dir, OpenMode mode = OpenMode::Create);
  void close();

  // The number in znfeekey.mvk (its whole part; 0 when the file has no
  // record 1 or the text is not a number above 0).
  std::int64_t declared_count() const;
  // The number of transactions znfee.mvk holds (its length / 42).
  std::int64_t held() const { return fees_.count(); }

  // Transaction i; one the file does not hold is error 62 naming the file.
  Record read(std::int64_t i) const;
  // Rewrites transaction i (marking it merged goes this way).
  void write(std::int64_t i, const Record& transaction) { fees_.write(i, transaction); }
  ExchangeDescription description(const Record& transaction) const;

  RecordFile& key() { return key_; }
  RecordFile& fees() { return fees_; }
  RecordFile& descriptions() { return descriptions_; }
  const RecordFile& descriptions() const { return descriptions_; }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  RecordFile key_, fees_, descriptions_;
};

// Deletes the three time transaction files of `dir` (those present).
void delete_time_exchange(const std::string& dir);

// A transaction as the case-management side writes it.
struct TimeEntry {
  double client_number = 0;  // decimals shifted in
  int timekeeper = 0;
  TimekeeperForm form = TimekeeperForm::Text;
  std::string date;  // "MMDDYY"
  TransactionCode code;
  int hours = 0;       // hundredths
  double amount = 0;   // cents
  double rate = 0;     // cents per hour
  int category = 0;
  std::string status = " ";
  std::vector<std::string> description;  // each cut to 50 characters
};

// The 42-byte record of an entry, description pointer `first_description`.
Record time_record(const TimeEntry& e, std::int64_t first_description);

// Appends an entry after the last transaction znfee.mvk holds: its lines
// after the last description record, then the transaction, then the count
// in znfeekey.mvk (bytes 8-15 get the number of description records), so
// the files are whole up to the last finished write.  A pointer that would
// not fit in 16 bits is error 6.  Returns the transaction's record number.
std::int64_t append_time_entry(TimeExchange& x, const TimeEntry& e);

// ------------------------------------------------------- client/case lines

// A line of 414 blanks and CR LF.
Record blank_line();

// Drops a leading "*": the rest moves one place left and a blank fills the
// end (the width stays).
std::string drop_flag(std::string_view field);

// The eight-character date for MORVIK from a client's "MMDDYY": "MMDD",
// the century ("20" for years below 81, else "19"), "YY".  The text
// "MMDDYY" itself, which marks a date never entered, gives `today`.
std::string morvik_date(std::string_view mmddyy, std::string_view today);

// The "A" line of a client record for zelt_mvk.dta, its number written with
// `decimals` places (client_number_display) and its date by morvik_date.
Record transfer_line(const Record& client, int decimals, std::string_view today);

// mvk_zelt.dta read as lines, written back one line at a time.
class ClientCaseLines {
 public:
  ClientCaseLines() = default;
  explicit ClientCaseLines(const std::string& path, OpenMode mode = OpenMode::Create);
  void open(const std::string& path, OpenMode mode = OpenMode::Create);
  void close() { file_.close(); }
  const std::string& path() const { return file_.path(); }

  // Length / 416, rounded to the nearest whole number.
  std::int64_t count() const;
  // Line r (1 .. count()): 416 bytes.  A line the file holds fewer than 414
  // characters of is damaged: none.  r outside 1 .. count() is error 63.
  std::optional<Record> read(std::int64_t r) const;
  // Writes line r (416 bytes; the line end is put in).
  void write(std::int64_t r, const Record& line);
  // Appends a line after the last whole line.
  void append(const Record& line) { write(count() + 1, line); }

 private:
  RecordFile file_;
};

// Writes a whole file of lines as a new file beside `path` and puts it in
// place of the old one only when every line is on the disk, so a reader
// never sees half a file.  Lines are added with add(), then commit().  A
// writer dropped without commit() removes its new file.
class LineFileWriter {
 public:
  explicit LineFileWriter(std::string path);
  ~LineFileWriter();
  LineFileWriter(const LineFileWriter&) = delete;
  LineFileWriter& operator=(const LineFileWriter&) = delete;
  void add(const Record& line);
  std::int64_t lines() const { return lines_; }
  void commit();

 private:
  std::string path_;
  std::string temp_;
  RecordFile file_;
  std::int64_t lines_ = 0;
  bool done_ = false;
};

// The per-station files of the merges (station suffix before the extension).
namespace merge_files {
inline constexpr StationFileName kRejectFileName{"zemerg", ".err"};
inline constexpr StationFileName kVerificationFileName{"zncerr", ".dta"};
}  // namespace merge_files

}  // namespace zelt::data
