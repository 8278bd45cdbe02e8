// The version 3.4 layouts of the transaction, master, archive and
// configuration files, as the conversion reads them and the 3.4 generator
// writes them.  The 3.5 layouts are in transactions.h, ledger.h, tcode.h,
// masters.h and config.h.
//
// The receipt allocations (znpymt.dta) are with the client side in
// v34_client.h.
//
// znfee.dta, fees, 72 bytes, records 1 .. fee count:
//    0  8  client number (double)       39  1  sales tax code
//    8  2  timekeeper (" 7", "07")      40  8  rate, cents per hour (double)
//   10  6  date MMDDYY                  48  3  category (" 12")
//   16  1  bill code                    51 21  next fee (double), first
//   17  1  rate level                          description line (double),
//   18  3  transaction code                    client record (single),
//   21  1  transaction type                    reserved: 3.5 offsets 52-72
//   22  8  hours, hundredths (double)
//   30  8  amount, cents (double)
//   38  1  status, "D" deleted
//
// znexp.dta, costs and payments, 51 bytes, records 1 .. cost count:
//    0  8  client number (double)       19  1  transaction type
//    8  6  date MMDDYY                  20  8  amount, cents (double)
//   14  1  cost code 1                  28  1  status, "D" deleted
//   15  1  cost code 2                  29 22  text
//   16  3  transaction code
//
// zntcode.dta, transaction codes, 129 bytes: the 3.5 record (tcode.h)
// without its class (129) and bill code (130).
//
// znempl.dta, timekeepers, 253 bytes; zncat.dta, categories, 222 bytes.
// Both hold 24 doubles of month, year and productivity figures after
// their text part:
//   timekeeper  0 59  the 3.5 record without its level; double i (1-24)
//                     at 59 + 8 (i - 1)
//   category    0 30  description; double i at 30 + 8 (i - 1)
// Doubles 5-10 (timekeeper 91-138, category 62-109) are the figures the
// month-end clearing sets to 0.
//
// znfarch.dta / zncarch.dta, archives, 72 characters; record 1 holds the
// count in its first 8 characters, data records are 2 .. count + 1, a
// first character "D" marks a deleted record.
//   fee archive              cost/payment archive
//    0 12  client number      0 12  client number
//   12  3  timekeeper " 07"  12  3  archive code
//   15 14  text 1            15 14  text 1
//   29  6  codes: one character not carried over, bill code (cost code 1),
//          rate level (cost code 2), transaction code (3)
//   35 35  text 2            35 23  text 2
//                            58 12  not carried over
//   70  2  record end        70  2  record end
//
// zeterm.dta, terminals, 74 bytes; record 1 the header (number of
// terminals in its first 3 characters), terminal k record k + 1:
//    0 24  terminal text 1    24 25  terminal field (its first character
//   49 25  terminal text 2           is the 3.5 terminal flag)
//
// zeheader.dta, statement texts, 62 bytes, 66 records: the 3.5 record.
//
// znclrate.dta, client rates, 80 bytes; record 1 the header (count in its
// first 8 characters), rate record i is record i + 1:
//    0  8  client number (double)
//    8 72  12 entries of a timekeeper (2 characters, " 7") at 8 + 6 (k - 1)
//          and a rate (single) at 10 + 6 (k - 1)
//
// zecustom.dta: comma-separated items as in 3.5, 51 of them and sometimes
// a 52nd; the items the conversion moves are numbered below.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/record.h"

namespace zelt::data::v34 {

// The numeric value of a short number text, as text_to_number gives it,
// without its general parse for the usual case of digits and blanks.
double number(std::string_view text);
// A two-character 3.4 number (timekeeper " 7" or "07") as the three
// characters of 3.5: a number above 0 written as digits, with or without
// a leading blank, becomes three digits ("007"); anything else gets a "0"
// in front ("0" followed by the two characters).  put_widened writes the
// three characters at `out`.
void put_widened(char* out, std::string_view two);
std::string widen_number(std::string_view two);
// A code character whose value is 0 (a blank, "0", a letter) becomes "0";
// a digit 1-9 stays.
inline char zero_when_empty(char code) { return code >= '1' && code <= '9' ? code : '0'; }
// A transaction code as its number aligned right in 3 ("007" -> "  7"),
// written at `out`.
void put_code_text(char* out, std::string_view code);

namespace fee {
constexpr int kRecordLength = 72;
constexpr Field kClientNumber{0, 8, Kind::Double};
constexpr Field kTimekeeper{8, 2, Kind::Left};
constexpr Field kDate{10, 6, Kind::Left};
constexpr Field kMonth{10, 2, Kind::Left};
constexpr Field kYear{14, 2, Kind::Left};
constexpr Field kBillCode{16, 1, Kind::Flag};
constexpr Field kRateLevel{17, 1, Kind::Flag};
constexpr Field kCode{18, 3, Kind::Left};
constexpr Field kType{21, 1, Kind::Flag};
constexpr Field kHours{22, 8, Kind::Double};
constexpr Field kAmount{30, 8, Kind::Double};
constexpr Field kStatus{38, 1, Kind::Flag};
constexpr Field kSalesTaxCode{39, 1, Kind::Flag};
constexpr Field kRate{40, 8, Kind::Double};
constexpr Field kCategory{48, 3, Kind::NumText};
constexpr Field kNext{51, 8, Kind::Double};
constexpr Field kFirstDescription{59, 8, Kind::Double};
constexpr Field kClientRecord{67, 4, Kind::Single};
constexpr Field kReserved{71, 1, Kind::Flag};
// Offsets 10-71 move one place up in the 3.5 record.
constexpr Field kShifted{10, 62, Kind::Left};
}  // namespace fee

namespace cost {
constexpr int kRecordLength = 51;
constexpr Field kClientNumber{0, 8, Kind::Double};
constexpr Field kDate{8, 6, Kind::Left};
constexpr Field kCostCode1{14, 1, Kind::Flag};
constexpr Field kCostCode2{15, 1, Kind::Flag};
constexpr Field kCode{16, 3, Kind::Left};
constexpr Field kType{19, 1, Kind::Flag};
constexpr Field kAmount{20, 8, Kind::Double};
constexpr Field kStatus{28, 1, Kind::Flag};
constexpr Field kText{29, 22, Kind::Left};
}  // namespace cost

namespace tcode {
constexpr int kRecordLength = 129;
constexpr Field kType{0, 1, Kind::Flag};
constexpr Field kAlpha{1, 3, Kind::Left};
constexpr Field kBillableYear{80, 8, Kind::Double};
constexpr Field kNonBillableYear{96, 8, Kind::Double};
}  // namespace tcode

// The 24 doubles of a timekeeper or category record.
constexpr int kFigures = 24;
constexpr int kFirstClearedFigure = 5;
constexpr int kLastClearedFigure = 10;
constexpr int kProductivityDoubles = kLastClearedFigure - kFirstClearedFigure + 1;

namespace timekeeper {
constexpr int kRecordLength = 253;
constexpr Field kText{0, 59, Kind::Left};
constexpr Field kInitials{20, 3, Kind::Left};
constexpr int kFiguresOffset = 59;
constexpr int kProductivityOffset = kFiguresOffset + 8 * (kFirstClearedFigure - 1);  // 91
}  // namespace timekeeper

namespace category {
constexpr int kRecordLength = 222;
constexpr Field kDescription{0, 30, Kind::Left};
constexpr int kFiguresOffset = 30;
constexpr int kProductivityOffset = kFiguresOffset + 8 * (kFirstClearedFigure - 1);  // 62
}  // namespace category

// Double i (1-24) of a master record whose figures start at `offset`.
constexpr Field figure(int offset, int i) { return Field{offset + 8 * (i - 1), 8, Kind::Double}; }

namespace archive {
constexpr int kRecordLength = 72;
constexpr Field kCount{0, 8, Kind::NumText};  // record 1
constexpr Field kClientNumber{0, 12, Kind::Left};
constexpr Field kTimekeeper{12, 3, Kind::Left};   // fee archive
constexpr Field kArchiveCode{12, 3, Kind::Left};  // cost archive
constexpr Field kText1{15, 14, Kind::Left};
constexpr Field kCodes{29, 6, Kind::Left};
constexpr Field kCode1{30, 1, Kind::Flag};  // bill code / cost code 1
constexpr Field kCode2{31, 1, Kind::Flag};  // rate level / cost code 2
constexpr Field kCode{32, 3, Kind::Left};
constexpr Field kFeeText2{35, 35, Kind::Left};
constexpr Field kCostText2{35, 23, Kind::Left};
constexpr Field kCostNotCarried{58, 12, Kind::Left};
constexpr Field kRecordEnd{70, 2, Kind::Left};
}  // namespace archive

namespace terminal {
constexpr int kRecordLength = 74;
constexpr Field kCount{0, 3, Kind::Left};  // header record
constexpr Field kText1{0, 24, Kind::Left};
constexpr Field kField{24, 25, Kind::Left};
constexpr Field kText2{49, 25, Kind::Left};
}  // namespace terminal

namespace header {
constexpr int kRecordLength = 62;
constexpr int kRecords = 66;
}  // namespace header

namespace client_rate {
constexpr int kRecordLength = 80;
constexpr int kEntries = 12;
constexpr Field kCount{0, 8, Kind::NumText};  // header record
constexpr Field kClientNumber{0, 8, Kind::Double};
constexpr Field timekeeper(int k) { return Field{8 + 6 * (k - 1), 2, Kind::Left}; }
constexpr Field rate(int k) { return Field{10 + 6 * (k - 1), 4, Kind::Single}; }
}  // namespace client_rate

namespace custom {
constexpr int kItems = 51;            // and sometimes a 52nd
constexpr int kClientNumberFormat = 4;
constexpr int kDataPath = 5;
constexpr int kLedgerFlag = 17;
constexpr int kDefaultClientFlag = 22;
constexpr int kArchivePath = 51;
constexpr int kOptionalItem = 52;
// Report printer: control strings 1-3 and number settings 1-2.
constexpr std::array<int, 3> kReportControls{13, 14, 10};
constexpr std::array<int, 2> kReportSettings{11, 12};
// Statement printer: control strings 1-4, number settings 1-6 and 8.
constexpr std::array<int, 4> kStatementControls{25, 26, 27, 28};
constexpr std::array<int, 4> kStatementSettings1to4{31, 32, 33, 34};
constexpr int kStatementSetting5 = 29;
constexpr int kStatementSetting6 = 30;
constexpr int kStatementSetting8 = 35;

// Items 1-51 of a 3.4 customization file, and item 52 when the file goes
// on after item 51.  A missing file is error 53, one with fewer than 51
// items error 62.
std::vector<std::string> read_items(const std::string& path);
// Item n (from 1) of what read_items gave; "" past the end.
inline std::string item(const std::vector<std::string>& items, int n) {
  return n >= 1 && n <= static_cast<int>(items.size()) ? items[static_cast<std::size_t>(n - 1)] : "";
}
}  // namespace custom

}  // namespace zelt::data::v34
