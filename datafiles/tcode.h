// Transaction codes: zntcode.dta and its description lines zntcdesc.dta.
//
// zntcode.dta, 131-byte records; record n is transaction code n.
//    0  1  type "0"-"6" or "9"; "*" = free record
//    1  3  alpha code, upper case (three spaces = none)
//    4 50  description line 1
//   54  2  length of line 1 (position of its last non-space character,
//          right-aligned: " 7", "50", " 0")
//   56  8  rate, MBF double, thousandths
//   64  8  amount, MBF double, cents
//   72  8  billable total, month to date (MBF double, cents, as the
//   80  8  billable total, year to date   three totals below)
//   88  8  non-billable total, month to date
//   96  8  non-billable total, year to date
//  104  1  sales tax "Y"/"N"
//  105  8  G/L debit account, MBF double (0 = none)
//  113  8  G/L credit account, MBF double (0 = none)
//  121  8  record of description line 2 in zntcdesc.dta, MBF double (0 = none)
//  129  1  class "E", "A", "F" or a space
//  130  1  bill code "0"-"3"
//
// zntcdesc.dta, 60-byte records.  Record 1: bytes 0-7 the number of
// continuation records allocated so far, right-aligned digits; the rest is
// not used.  Records 2 on: 50 characters of text, the 2-character length,
// and the MBF double record number of the next line (0 = last line).  A
// description has at most 11 lines: line 1 in the code record and lines 2
// to 11 along the chain.  Records are never given back: the header count
// only grows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/record.h"
#include "foundation/record_file.h"

namespace zelt::data::tcode {

inline constexpr const char* kFileName = "zntcode.dta";
inline constexpr const char* kDescFileName = "zntcdesc.dta";
inline constexpr const char* kKeyFileName = "zntcode.key";
inline constexpr int kRecordLength = 131;
inline constexpr int kDescRecordLength = 60;
inline constexpr int kLineWidth = 50;
inline constexpr int kMaxLines = 11;
// Code numbers are written with three digits in the index.
inline constexpr int kHighestCode = 999;
// The alpha code table entry of a free record.
inline constexpr const char* kFreeAlpha = "~~~";

inline constexpr Field kType{0, 1, Kind::Flag};
inline constexpr Field kAlpha{1, 3, Kind::Left};
inline constexpr Field kLine1{4, 50, Kind::Left};
inline constexpr Field kLine1Length{54, 2, Kind::Right};
inline constexpr Field kRate{56, 8, Kind::Double};
inline constexpr Field kAmount{64, 8, Kind::Double};
inline constexpr Field kBillableMonth{72, 8, Kind::Double};
inline constexpr Field kBillableYear{80, 8, Kind::Double};
inline constexpr Field kNonBillableMonth{88, 8, Kind::Double};
inline constexpr Field kNonBillableYear{96, 8, Kind::Double};
inline constexpr Field kSalesTax{104, 1, Kind::Flag};
inline constexpr Field kDebitAccount{105, 8, Kind::Double};
inline constexpr Field kCreditAccount{113, 8, Kind::Double};
inline constexpr Field kLine2Pointer{121, 8, Kind::Double};
inline constexpr Field kClass{129, 1, Kind::Flag};
inline constexpr Field kBillCode{130, 1, Kind::Flag};

// Continuation records.
inline constexpr Field kDescHeaderCount{0, 8, Kind::Right};
inline constexpr Field kDescText{0, 50, Kind::Left};
inline constexpr Field kDescLength{50, 2, Kind::Right};
inline constexpr Field kDescNext{52, 8, Kind::Double};

// "*", 55 spaces, six MBF zeros, "N", three MBF zeros, "F", "0".
Record free_record();
// A free record taken for a new code: type "0", sales tax "N".
Record new_record();
bool is_free(const Record& code);

// Names shown on the code screen and the lists; empty for an unknown value.
std::string type_name(char type);       // "Normal", ... "Fin. Chg. Credit"
std::string bill_code_name(char code);  // "Billable/Printable", ...
inline constexpr std::string_view kTypes = "01234569";

// Position of the last non-space character of a line, as 2 characters.
std::string line_length_text(std::string_view line);

// The lines of a code's description and, for lines 2 to 11, the
// continuation record that held each line when it was read (0 = none).
// lines[0] is line 1.
struct Description {
  std::array<std::string, kMaxLines> lines;
  std::array<double, kMaxLines> records{};
  Description();
  // Sets line i (from 1), cut or space-filled to 50 characters.
  void set_line(int i, std::string_view text);
  const std::string& line(int i) const { return lines[i - 1]; }
  // Number of the last line that is not all spaces; 0 when all are blank.
  int last_line() const;
};

// The description file zntcdesc.dta.
class DescriptionFile {
 public:
  explicit DescriptionFile(const std::string& data_path);  // created when missing
  RecordFile& file() { return file_; }
  const RecordFile& file() const { return file_; }
  // The header count of record 1 (0 for an empty file).
  std::int64_t header_count() const;
  // Stores c in record 1, keeping bytes 8-59.
  void write_header_count(std::int64_t c);

 private:
  RecordFile file_;
};

// Reads a code's description: line 1 from the code record, then at most
// ten continuation records along the chain; a longer chain is cut off.  A
// pointer past the end of the file is error 62 naming the file.
Description read_description(const Record& code, const DescriptionFile& desc);

// Writes code n with its description.  The lines are written from the last
// non-blank one back to line 2; a line that had a continuation record is
// written there again, any other takes a new record (header_count + 1, the
// count kept by the caller and raised here).  When continuation lines were
// written, the header count is stored in record 1.  Then the code record
// gets the line-2 pointer, line 1 and its length, and is written as record
// n.  The remembered records of `d` are updated to where the lines went.
void write_code(RecordFile& codes, std::int64_t n, Record code, Description& d, DescriptionFile& desc,
                std::int64_t& header_count);

// Reads code n; n past the end of the file is error 62 naming the file.
Record read_code(const RecordFile& codes, std::int64_t n);
// Writes the free record as code n; its continuation records are abandoned.
void free_code(RecordFile& codes, std::int64_t n);

// Sets the two month-to-date totals to zero, and with year_to_date the two
// year-to-date totals as well.
void clear_totals(Record& code, bool year_to_date);
// clear_totals on codes 1 to count, each read and written back.
void clear_all_totals(RecordFile& codes, std::int64_t count, bool year_to_date);

// Entry n (n = 1 to count) is the alpha code of record n, "~~~" for a free
// record; entry 0 is unused.
std::vector<std::string> alpha_table(const RecordFile& codes, std::int64_t count);

// zntcode.key is rebuilt by the code index of keyindex.h from the alpha
// code field kAlpha of records 1 to the code count.

// Writes the free record as records count + 1 to max.
void extend_codes(RecordFile& codes, std::int64_t count, std::int64_t max);

}  // namespace zelt::data::tcode
