/*
 * Describes the installation's files as data: for each one its name, folder, record length, shape
 * and named fields, so that a file can be looked up by name and its fields printed without code of
 * its own. The table is built on the first call of catalog(), and find_file() hands out pointers
 * into it. Separately, locate() reads the customization file to learn where the data and archive
 * folders are. path_of() joins those folders to a catalog entry's name, and show_value() turns one
 * field of a record into printable text.
 */
#include "tools/dump/catalog.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

#include "foundation/error.h"
#include "foundation/numtext.h"
#include "tools/dump/aliases.h"

namespace zelt::dump {
namespace {

// Built in three steps because a braced list cannot hold a loop: the fixed names up to rate_type,
// then the numbered level rates, then the remaining names. The result keeps that order, so
// level_rate_1 follows rate_type and amount_a follows level_rate_9.
std::vector<NamedField> client_fields() {
  std::vector<NamedField> f = {
      {"client_number", c::kNumber},
      {"client_name", c::kName},
      {"name_key", c::kNameKey},
      {"address_1", c::kAddress1},
      {"address_2", c::kAddress2},
      {"address_3", c::kAddress3},
      {"city", c::kCity},
      {"state", c::kState},
      {"zip", c::kZip},
      {"reference", c::kReference},
      {"reference_2", c::kReference2},
      {"name_2", c::kName2},
      {"note_1", c::kNote1},
      {"note_2", c::kNote2},
      {"note_3", c::kNote3},
      {"date_added", c::kDateAdded},
      {"rate_level", c::kRateLevel},
      {"client_rate", c::kClientRate},
      {"primary_timekeeper", c::kPrimaryTimekeeper},
      {"secondary_timekeeper", c::kSecondaryTimekeeper},
      {"originating_timekeeper", c::kOriginatingTimekeeper},
      {"timekeeper_value_1", c::kTimekeeperValue1},
      {"timekeeper_value_2", c::kTimekeeperValue2},
      {"timekeeper_value_3", c::kTimekeeperValue3},
      {"category", c::kCategory},
      {"rate_type", c::kRateType},
  };
  // k counts from 1 both in the name and in the call to c::level_rate(), unlike the printer and
  // hourly rate loops below, which index arrays from 0.
  for (int k = 1; k <= 9; ++k) f.push_back({"level_rate_" + std::to_string(k), c::level_rate(k)});
  const std::vector<NamedField> rest = {
      {"amount_a", c::kAmountA},
      {"amount_b", c::kAmountB},
      {"settings", c::kSettings},
      {"amount_c", c::kAmountC},
      {"expense_balance", c::kExpenseBalance},
      {"advance_balance", c::kAdvanceBalance},
      {"amount_d", c::kAmountD},
      {"update_marker", c::kUpdateMarker},
      {"next_by_number", c::kNextByNumber},
      {"previous_by_number", c::kPreviousByNumber},
      {"next_by_name", c::kNextByName},
      {"previous_by_name", c::kPreviousByName},
      {"first_fee", c::kFirstFee},
      {"last_fee", c::kLastFee},
      {"chain_pointer_5", c::kChainPointer5},
      {"chain_pointer_6", c::kChainPointer6},
      {"fee_count", c::kFeeCount},
      {"second_count", c::kSecondCount},
      {"first_allocation", c::kFirstAllocation},
      {"last_allocation", c::kLastAllocation},
      {"first_ledger", c::kFirstLedger},
      {"last_ledger", c::kLastLedger},
      {"statement_count", c::kStatementCount},
      {"amount_e", c::kAmountE},
      {"amount_f", c::kAmountF},
  };
  f.insert(f.end(), rest.begin(), rest.end());
  return f;
}

// Names every item of every block as month_<block>_<item>, both counted from 1, with all items of
// one block before the next: month_1_1, month_1_2 and so on, then month_2_1. The timekeeper and
// the category productivity files both use this list, so a change here alters both.
std::vector<NamedField> productivity_fields() {
  std::vector<NamedField> f;
  for (int b = 1; b <= m::kBlocks; ++b)
    for (int i = 1; i <= m::kBlockItems; ++i)
      f.push_back({"month_" + std::to_string(b) + "_" + std::to_string(i), m::productivity_field(b, i)});
  return f;
}

std::vector<NamedField> timekeeper_fields() {
  std::vector<NamedField> f = {{"name", m::kName}, {"initials", m::kInitials}};
  // kRates is indexed from 0 while the names count from 1, so kRates[0] is shown as hourly_rate_1.
  for (int k = 0; k < m::kRateCount; ++k) f.push_back({"hourly_rate_" + std::to_string(k + 1), m::kRates[k]});
  f.push_back({"level", m::kLevel});
  return f;
}

// Shared by the transaction code key file and the timekeeper key file, which have the same record
// layout. These lists are objects at namespace scope that build_catalog() copies, so the first
// call of catalog() must come after they are initialised, not from the initialiser of a global in
// another source file.
const std::vector<NamedField> kCodeIndexHeader = {{"entries", ci::kCount}};
const std::vector<NamedField> kCodeIndexEntry = {{"code", ci::kCode}, {"record", ci::kRecord}};
// A count held as text in the first 8 bytes of the header. The client rate file and both archive
// files use it.
const std::vector<NamedField> kCounterHeader8 = {{"count", Field{0, 8, Kind::NumText}}};

// Each entry is filled by position: name, folder, record length, shape, header fields, record
// fields. An empty pair of braces in fifth place therefore means that no header fields are named,
// and one in sixth place that no record fields are. Swapping those two lists would still compile,
// since both have the same type.
std::vector<FileInfo> build_catalog() {
  std::vector<FileInfo> v;
  // Takes the entry by value and moves it into the table. Entries written in place are not copied
  // again, while a named f passed in below is copied once and then dropped at the end of its
  // block.
  auto add = [&](FileInfo f) { v.push_back(std::move(f)); };

  // Program directory.
  add({cf::kCustomFileName, Folder::Program, 0, Shape::Text, {}, {}});
  // Has both lists: terminal_count is read from the header, the other five fields from the
  // records.
  add({cf::kTerminalFileName, Folder::Program, cf::kTerminalLength, Shape::Records,
       {{"terminal_count", cf::kTerminalCount}},
       {{"terminal_text_1", cf::kTerminalText1},
        {"terminal_flag", cf::kTerminalFlag},
        {"terminal_text_2", cf::kTerminalText2},
        {"printer_number_1", cf::kTerminalPrinter1},
        {"printer_number_2", cf::kTerminalPrinter2}}});
  add({cf::kHeaderFileName, Folder::Program, cf::kHeaderLength, Shape::Records, {},
       {{"text", cf::kHeaderText}, {"length", cf::kHeaderTextLength}}});
  {
    // Entries with numbered fields are built in a local first, so that loops can append to
    // f.fields before the entry is added. The appended fields come after the ones written out
    // here.
    FileInfo f{cf::kReportPrinterFileName, Folder::Program, cf::report_printer::kLength, Shape::Records, {},
               {{"description", cf::report_printer::kDescription},
                {"parallel_port", cf::report_printer::kPort},
                {"network_flag", cf::report_printer::kNetworkFlag},
                {"network_printer", cf::report_printer::kNetworkNumber}}};
    for (int k = 0; k < 3; ++k)
      f.fields.push_back({"control_string_" + std::to_string(k + 1), cf::report_printer::kControls[k]});
    for (int k = 0; k < 2; ++k)
      f.fields.push_back({"number_setting_" + std::to_string(k + 1), cf::report_printer::kSettings[k]});
    add(f);
  }
  {
    // Close to the report printer entry but not interchangeable with it: the port comes after the
    // network fields here, and there are five control strings and nine number settings instead of
    // three and two. The loop limits must not exceed the sizes of the arrays they index.
    FileInfo f{cf::kStatementPrinterFileName, Folder::Program, cf::statement_printer::kLength, Shape::Records, {},
               {{"description", cf::statement_printer::kDescription},
                {"network_flag", cf::statement_printer::kNetworkFlag},
                {"network_printer", cf::statement_printer::kNetworkNumber},
                {"parallel_port", cf::statement_printer::kPort}}};
    for (int k = 0; k < 5; ++k)
      f.fields.push_back({"control_string_" + std::to_string(k + 1), cf::statement_printer::kControls[k]});
    for (int k = 0; k < 9; ++k)
      f.fields.push_back({"number_setting_" + std::to_string(k + 1), cf::statement_printer::kSettings[k]});
    add(f);
  }

  // System log: records 1, 4 and 5 have layouts of their own; records 2
  // and 3 are not used by these programs.
  {
    // The general field list is a single field across the full record, shown as raw bytes. The
    // records with a layout of their own get their lists through by_record, keyed by record
    // number.
    FileInfo f{sl::kFileName, Folder::Data, sl::kRecordLength, Shape::Records, {},
               {{"record", Field{0, sl::kRecordLength, Kind::Left}}}};
    f.by_record[sl::kMonthRecord] = {{"current_month", sl::kCurrentMonth}, {"date_cleared", sl::kDateCleared}};
    f.by_record[sl::kCounterRecord] = {{"timekeeper_count", sl::kTimekeeperCount},
                                       {"timekeeper_max", sl::kTimekeeperMax},
                                       {"category_count", sl::kCategoryCount},
                                       {"category_max", sl::kCategoryMax},
                                       {"code_count", sl::kCodeCount},
                                       {"code_max", sl::kCodeMax}};
    f.by_record[sl::kVersionRecord] = {{"version", sl::kVersion}};
    add(f);
  }

  // Clients and their key files.
  add({std::string(c::kFileName), Folder::Data, c::kRecordLength, Shape::Records, {}, client_fields()});
  // The header names a count for the entries and further numbers for other files, while the
  // entries themselves pair a client number with a record number.
  add({std::string(c::kKeyFileName), Folder::Data, BlockIndex::kRecordLength, Shape::BlockIndex,
       {{"entries", ck::kEntries},
        {"clients", ck::kClients},
        {"fees", ck::kFees},
        {"fee_descriptions", ck::kFeeDescriptions},
        {"costs", ck::kCosts},
        {"second_descriptions", ck::kSecondDescriptions}},
       {{"client_number", BlockIndex::kNumberKey}, {"record", BlockIndex::kRecordNumber}}});
  // Same record length and shape as the number key file, but the entries are read through the text
  // key and the header names only the entry count. This is the one entry that gives the seventh
  // member, true; all others leave it at its default.
  add({std::string(c::kNameKeyFileName), Folder::Data, BlockIndex::kRecordLength, Shape::BlockIndex,
       {{"entries", BlockIndex::kEntryCount}},
       {{"name_key", BlockIndex::kTextKey}, {"record", BlockIndex::kRecordNumber}},
       true});

  // Transactions.
  add({std::string(fe::kFileName), Folder::Data, fe::kRecordLength, Shape::Records, {},
       {{"client_number", fe::kClientNumber},
        {"timekeeper", fe::kTimekeeper},
        {"date", fe::kDate},
        {"bill_code", fe::kBillCode},
        {"rate_level", fe::kRateLevel},
        {"transaction_code", fe::kCode},
        {"transaction_type", fe::kType},
        {"hours", fe::kHours},
        {"amount", fe::kAmount},
        {"status", fe::kStatus},
        {"sales_tax_code", fe::kSalesTaxCode},
        {"rate", fe::kRate},
        {"category", fe::kCategory},
        {"next_fee", fe::kNext},
        {"first_description", fe::kFirstDescription},
        {"client_record", fe::kClientRecord},
        {"reserved", fe::kReserved},
        {"origin", fe::kOrigin}}});
  add({std::string(fd::kFileName), Folder::Data, fd::kRecordLength, Shape::Records, {},
       {{"text", fd::kText}, {"next_line", fd::kNext}}});
  add({std::string(co::kFileName), Folder::Data, co::kRecordLength, Shape::Records, {},
       {{"client_number", co::kClientNumber},
        {"date", co::kDate},
        {"cost_code_1", co::kCostCode1},
        {"cost_code_2", co::kCostCode2},
        {"transaction_code", co::kCode},
        {"transaction_type", co::kType},
        {"amount", co::kAmount},
        {"status", co::kStatus},
        {"copied_text", co::kCopiedText},
        {"exception_mark", co::kExceptionMark},
        {"four_digit_field", co::kFourDigits},
        {"expense_advance", co::kExpenseAdvance},
        {"origin", co::kOrigin},
        {"amount_copy", co::kAmountCopy}}});

  // Ledger and receipt allocations.
  add({std::string(lg::kFileName), Folder::Data, lg::kRecordLength, Shape::Records,
       {{"count", lg::kCount}},
       {{"client_number", lg::kClientNumber},
        {"status", lg::kStatus},
        {"date", lg::kDate},
        {"statement_number", lg::kStatementNumber},
        {"second_date", lg::kSecondDate},
        {"amount_6", lg::kAmount6},
        {"entry_type", lg::kType},
        {"entry_text_2", lg::kText2},
        {"fee_amount", lg::kFeeAmount},
        {"open_fee_amount", lg::kOpenFee},
        {"amount_3", lg::kAmount3},
        {"amount_4", lg::kAmount4},
        {"amount_5", lg::kAmount5},
        {"expense_amount", lg::kExpenseAmount},
        {"open_expense_amount", lg::kOpenExpense},
        {"expense_amount_2", lg::kExpenseAmount2},
        {"amount_7", lg::kAmount7},
        {"amount_8", lg::kAmount8},
        {"advance_amount", lg::kAdvanceAmount},
        {"open_advance_amount", lg::kOpenAdvance},
        {"advance_amount_2", lg::kAdvanceAmount2},
        {"amount_9", lg::kAmount9},
        {"amount_10", lg::kAmount10},
        {"fee_tax", lg::kFeeTax},
        {"open_fee_tax", lg::kOpenFeeTax},
        {"expense_tax", lg::kExpenseTax},
        {"open_expense_tax", lg::kOpenExpenseTax},
        {"advance_tax", lg::kAdvanceTax},
        {"open_advance_tax", lg::kOpenAdvanceTax},
        {"third_amount", lg::kThirdAmount},
        {"open_third_amount", lg::kOpenThird},
        {"payment_mark", lg::kPaymentMark},
        {"next_entry", lg::kNext},
        {"previous_entry", lg::kPrevious},
        {"reserved", lg::kReserved}}});
  add({std::string(al::kFileName), Folder::Data, al::kRecordLength, Shape::Records,
       {{"count", al::kCount}},
       {{"client_number", al::kClientNumber},
        {"allocation_code", al::kCode},
        {"allocation_text", al::kText},
        {"allocated_amount", al::kAmount},
        {"amount_2", al::kAmount2},
        {"next_allocation", al::kNext},
        {"amount_3", al::kAmount3},
        {"amount_4", al::kAmount4},
        {"amount_5", al::kAmount5}}});
  {
    FileInfo f{cf::kClientRateFileName, Folder::Data, cf::kClientRateLength, Shape::Records, kCounterHeader8,
               {{"client_number", cf::kRateClient}}};
    // Appends the pairs interleaved, timekeeper_1, rate_1, timekeeper_2, rate_2, so that each rate
    // is listed right after the timekeeper it goes with. The helpers take k counted from 1.
    for (int k = 1; k <= cf::kRateEntries; ++k) {
      f.fields.push_back({"timekeeper_" + std::to_string(k), cf::rate_timekeeper_field(k)});
      f.fields.push_back({"rate_" + std::to_string(k), cf::rate_field(k)});
    }
    add(f);
  }

  // Transaction codes.
  add({tc::kFileName, Folder::Data, tc::kRecordLength, Shape::Records, {},
       {{"type", tc::kType},
        {"alpha_code", tc::kAlpha},
        {"line_1", tc::kLine1},
        {"line_1_length", tc::kLine1Length},
        {"rate", tc::kRate},
        {"amount", tc::kAmount},
        {"billable_month", tc::kBillableMonth},
        {"billable_year", tc::kBillableYear},
        {"non_billable_month", tc::kNonBillableMonth},
        {"non_billable_year", tc::kNonBillableYear},
        {"sales_tax", tc::kSalesTax},
        {"debit_account", tc::kDebitAccount},
        {"credit_account", tc::kCreditAccount},
        {"line_2_record", tc::kLine2Pointer},
        {"class", tc::kClass},
        {"bill_code", tc::kBillCode}}});
  add({tc::kDescFileName, Folder::Data, tc::kDescRecordLength, Shape::Records,
       {{"allocated", tc::kDescHeaderCount}},
       {{"text", tc::kDescText}, {"length", tc::kDescLength}, {"next_line", tc::kDescNext}}});
  // Uses the same record length, header and entry lists as the timekeeper key file below; only the
  // name differs.
  add({tc::kKeyFileName, Folder::Data, ci::kRecordLength, Shape::Records, kCodeIndexHeader, kCodeIndexEntry});

  // Timekeepers, categories, levels, productivity.
  add({m::kTimekeeperFileName, Folder::Data, m::kTimekeeperLength, Shape::Records, {}, timekeeper_fields()});
  add({m::kTimekeeperProductivityFileName, Folder::Data, m::kProductivityLength, Shape::Records, {},
       productivity_fields()});
  add({m::kTimekeeperKeyFileName, Folder::Data, ci::kRecordLength, Shape::Records, kCodeIndexHeader,
       kCodeIndexEntry});
  add({m::kCategoryFileName, Folder::Data, m::kCategoryLength, Shape::Records, {},
       {{"description", m::kDescription}}});
  add({m::kCategoryProductivityFileName, Folder::Data, m::kProductivityLength, Shape::Records, {},
       productivity_fields()});
  add({m::kLevelFileName, Folder::Data, m::kLevelLength, Shape::Records, {},
       {{"description", m::kLevelDescription}}});
  // The two matrix files share one layout, so a change to the fields has to be made in both
  // entries.
  add({sl::kCategoryMatrixFileName, Folder::Data, sl::kMatrixRecordLength, Shape::Records, {},
       {{"first", sl::kMatrixFirst}, {"second", sl::kMatrixSecond}}});
  add({sl::kCodeMatrixFileName, Folder::Data, sl::kMatrixRecordLength, Shape::Records, {},
       {{"first", sl::kMatrixFirst}, {"second", sl::kMatrixSecond}}});

  // Exchange files of the case-management product (present only while an
  // exchange is under way).
  add({std::string(xk::kFileName), Folder::Data, xk::kRecordLength, Shape::Records,
       {{"transactions", xk::kCount}, {"second_number", xk::kSecond}}, {}});
  // The names given here need not match the constants: hold_print reads the field kStatus, which
  // the fee file above shows as status.
  add({std::string(xf::kFileName), Folder::Data, xf::kRecordLength, Shape::Records, {},
       {{"client_number", xf::kClientNumber},
        {"timekeeper", xf::kTimekeeper},
        {"timekeeper_integer", xf::kTimekeeperInteger},
        {"date", xf::kDate},
        {"transaction_code", xf::kCode},
        {"transaction_type", xf::kType},
        {"hours", xf::kHours},
        {"amount", xf::kAmount},
        {"hold_print", xf::kStatus},
        {"rate", xf::kRate},
        {"category", xf::kCategory},
        {"first_description", xf::kFirstDescription}}});
  add({std::string(xd::kFileName), Folder::Data, xd::kRecordLength, Shape::Records, {},
       {{"text", xd::kText}, {"next_line", xd::kNext}}});
  // Both directions of the exchange use the same line layout, so the loop adds two entries that
  // differ only in their file name.
  for (auto name : {xl::kFromMorvikFileName, xl::kToMorvikFileName}) {
    add({std::string(name), Folder::Data, xl::kLineLength, Shape::Records, {},
         {{"action", xl::kAction},
          {"client_number", xl::kClientNumber},
          {"client_name", xl::kName},
          {"name_2", xl::kName2},
          {"address_1", xl::kAddress1},
          {"address_2", xl::kAddress2},
          {"address_3", xl::kAddress3},
          {"city", xl::kCity},
          {"state", xl::kState},
          {"zip", xl::kZip},
          {"primary_timekeeper", xl::kPrimaryTimekeeper},
          {"secondary_timekeeper", xl::kSecondaryTimekeeper},
          {"originating_timekeeper", xl::kOriginatingTimekeeper},
          {"category", xl::kCategory},
          {"reference", xl::kReference},
          {"reference_2", xl::kReference2},
          {"note_1", xl::kNote1},
          {"note_2", xl::kNote2},
          {"note_3", xl::kNote3},
          {"date_added", xl::kDateAdded}}});
  }

  // Archives.
  add({std::string(ar::kFeeFileName), Folder::Archive, ar::kRecordLength, Shape::Records, kCounterHeader8,
       {{"record", Field{0, ar::kRecordLength, Kind::Left}}}});
  // Like the fee archive, it names no single fields: the record is shown whole, as one field of
  // kRecordLength bytes.
  add({std::string(ar::kCostFileName), Folder::Archive, ar::kRecordLength, Shape::Records, kCounterHeader8,
       {{"record", Field{0, ar::kRecordLength, Kind::Left}}}});
  return v;
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a byte above 127 gives where char is signed.
std::string lower(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// An empty path stays empty; adding a slash to it would turn it into the root directory. "office"
// becomes "office/", and "office/" is returned unchanged.
std::string with_slash(std::string p) {
  if (!p.empty() && p.back() != '/') p += '/';
  return p;
}

}  // namespace

// The table is built once, on the first call, and lives until the program ends. References to it
// and pointers into it stay valid because the vector is const and does not grow.
const std::vector<FileInfo>& catalog() {
  static const std::vector<FileInfo> files = build_catalog();
  return files;
}

// Only the name asked for is lowered, not the names in the table, so a catalog name has to be in
// lower case to be found. The match is on the bare file name: a name with a folder in front finds
// nothing. Gives nullptr for an unknown name, which the caller must check for.
const FileInfo* find_file(const std::string& name) {
  const std::string want = lower(name);
  for (const FileInfo& f : catalog())
    if (f.name == want) return &f;
  return nullptr;
}

// The order matters: the customization file is found through program_dir, and the two other
// folders come out of that file. With dir "office" and a data path of "data/", program_dir is
// "office/" and data_path "office/data/". An error thrown while the file is read passes through to
// the caller.
Installation locate(const std::string& dir) {
  Installation inst;
  // An empty dir means the current directory and gives "./".
  inst.program_dir = with_slash(dir.empty() ? "." : dir);
  const cf::Customization custom = cf::read_customization(inst.program_dir + cf::kCustomFileName);
  // An absolute path is kept as it stands and a relative one is taken from the program directory,
  // not from the current one. An empty path gives the program directory itself. No slash is added
  // at the end here, although path_of() appends the file name directly, so the path must already
  // end in one.
  auto resolve = [&](const std::string& p) {
    if (!p.empty() && p[0] == '/') return p;
    return inst.program_dir + p;
  };
  inst.data_path = resolve(custom.data_path());
  inst.archive_path = resolve(custom.archive_path());
  return inst;
}

// Plain joining of folder and name, relying on the folder ending in a slash; it does not check
// that the file exists.
std::string path_of(const Installation& inst, const FileInfo& f) {
  switch (f.folder) {
    case Folder::Program:
      return inst.program_dir + f.name;
    case Folder::Data:
      return inst.data_path + f.name;
    case Folder::Archive:
      return inst.archive_path + f.name;
  }
  // Reached only when folder holds none of the three values. It gives the bare name, which is then
  // relative to the current directory.
  return f.name;
}

// Int16, Single and Double fields are decoded and printed as numbers. All other kinds, numbers
// kept as text among them, are printed as their raw bytes in quotes, so that padding and odd bytes
// in the file stay visible.
std::string show_value(const Record& rec, const Field& f) {
  switch (f.kind) {
    case Kind::Int16:
    case Kind::Single:
    case Kind::Double:
      // Only a Single field is formatted with single precision; an Int16 goes the same way as a
      // Double.
      return number_to_text(rec.number(f), f.kind == Kind::Single ? Precision::Single : Precision::Double);
    default: {
      std::string s = rec.raw(f);
      std::string out = "\"";
      // The loop variable is unsigned so that bytes from 128 up compare as large values and the
      // shift below gives an index from 0 to 15. With a signed char they would be negative and
      // index outside the digits.
      for (unsigned char ch : s) {
        // Printable ASCII, 32 to 126, goes out as it is; the rest becomes \x and two upper-case
        // hex digits. Byte 138, for example, has 138 >> 4 = 8 and 138 & 15 = 10, which gives \x8A.
        if (ch < 32 || ch >= 127) {
          static const char* hex = "0123456789ABCDEF";
          out += "\\x";
          out += hex[ch >> 4];
          out += hex[ch & 15];
        } else {
          out += static_cast<char>(ch);
        }
      }
      return out + "\"";
    }
  }
}

}  // namespace zelt::dump
