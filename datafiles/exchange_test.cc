/*
 * Checks the exchange files byte for byte, both as written by the code and as damaged by hand. The
 * first tests decode single fields from hand-made records; those on the ExchangeDir fixture write
 * into a fresh temporary directory, then compare raw file contents or reopen the files through the
 * classes. Expected bytes are spelled out from the layout and not built with the record helpers,
 * so a mistake in a field's offset or width shows. The last test runs the installation checker on
 * sound files first and then on files with three kinds of damage.
 */
#include "datafiles/exchange.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "datafiles/client.h"
#include "tests/support/bytes.h"
#include "foundation/error.h"
#include "tests/support/errors.h"
#include "tests/support/e2e.h"
#include "tools/dump/check.h"

namespace zelt::data {
namespace {

using test::error_of;
using test::read_file;
using test::TempDir;
using test::write_file;
using test::dbl;
using test::sgl;

// The low byte comes first, as in the files: bytes2(0x2C, 0x01) is 44 + 256 = 300.
std::string bytes2(unsigned char a, unsigned char b) { return std::string{char(a), char(b)}; }

// Everything outside the given bytes is blank, so a helper reading at a wrong offset would meet
// blanks.
Record transaction_with(int offset, const std::string& bytes) {
  Record r(mvk_fee::kRecordLength, ' ');
  r.put(offset, bytes);
  return r;
}

TEST(TimeExchangeFields, TimekeeperIsTextOnlyWhenBothBytesAreDigitsOrBlanks) {
  // The rows sit on the border between the two forms. A single digit beside a byte that is neither
  // digit nor blank must give the integer, 49 + 1 * 256 = 305, and FF FF must come out as -1,
  // which shows the integer is signed.
  struct Case {
    std::string bytes;
    int timekeeper;
  } cases[] = {
      {"07", 7},                   // two text digits
      {bytes2(7, 0), 7},           // the integer form, text value 0
      {"12", 12},
      {" 9", 9},
      {bytes2('1', 0), 49},        // "1" and a zero byte: the integer 49
      {bytes2('1', 1), 305},       // the integer 305, not timekeeper 1
      {bytes2(0x2C, 0x01), 300},   // 300 as an integer
      {"00", 0x3030},              // text value 0: read as the integer
      {bytes2(0xFF, 0xFF), -1},
  };
  for (const auto& c : cases) {
    // The bytes are printed as numbers on failure because several are not printable.
    EXPECT_EQ(timekeeper_of(transaction_with(8, c.bytes)), c.timekeeper)
        << int(static_cast<unsigned char>(c.bytes[0])) << " "
        << int(static_cast<unsigned char>(c.bytes[1]));
  }
}

TEST(TimeExchangeFields, CodeIsReadWithoutSignAndRefusedWhenBillCodeIsAbove3) {
  // 0D 52 is 13 + 82 * 256 = 21005. 40000 is the smallest value refused, and 19000 shows that a
  // transaction code of 0 still splits.
  struct Case {
    std::string bytes;
    unsigned value;
    std::optional<TransactionCode> split;
  } cases[] = {
      {bytes2(0x0D, 0x52), 21005, TransactionCode{2, 1, 5}},
      {bytes2(5, 0), 5, TransactionCode{0, 0, 5}},
      {bytes2(0xE9, 0x80), 33001, TransactionCode{3, 3, 1}},  // negative as a signed integer
      {bytes2(0x38, 0x4A), 19000, TransactionCode{1, 9, 0}},
      {bytes2(0x40, 0x9C), 40000, std::nullopt},
      {bytes2(0xFF, 0xFF), 65535, std::nullopt},
  };
  for (const auto& c : cases) {
    Record t = transaction_with(16, c.bytes);
    EXPECT_EQ(code_value_of(t), c.value);
    EXPECT_EQ(split_code(code_value_of(t)), c.split) << c.value;
    // Values that split must also join back to the same number; the refused ones have no parts to
    // join.
    if (c.split) {
      EXPECT_EQ(code_value(*c.split), c.value);
    }
  }
}

class ExchangeDir : public ::testing::Test {
 protected:
  TempDir dir;
  // Built from dir, so it must be declared after it: members are initialised in declaration order.
  // The closing slash also lets the tests append file names directly.
  std::string dp = dir.path() + "/";
};

TEST_F(ExchangeDir, AppendedEntriesAreWrittenByteForByte) {
  TimeExchange x(dp);
  // Three entries cover the variants: text timekeeper with two lines, integer timekeeper with
  // none, and one line after an entry without any. Designated initialisers must keep the order of
  // TimeEntry's members.
  TimeEntry a{.client_number = 100001, .timekeeper = 7, .form = TimekeeperForm::Text,
              .date = "033125", .code = {2, 1, 5}, .hours = 150, .amount = 0,
              .rate = 12500, .category = 0, .status = " ",
              .description = {"FIRST LINE", "SECOND LINE"}};
  TimeEntry b = a;
  b.timekeeper = 300;
  b.form = TimekeeperForm::Integer;
  b.code = {3, 3, 1};
  b.amount = 4550;
  b.category = 4;
  b.description = {};
  TimeEntry c = a;
  c.description = {"THIRD"};
  EXPECT_EQ(append_time_entry(x, a), 1);
  EXPECT_EQ(append_time_entry(x, b), 2);
  EXPECT_EQ(append_time_entry(x, c), 3);
  x.close();

  const std::string fees = read_file(dp + "znfee.mvk");
  ASSERT_EQ(fees.size(), 3u * 42);
  const std::string zeros4(4, '\0');
  EXPECT_EQ(fees.substr(0, 42), dbl(100001) + "07" + "033125" + bytes2(0x0D, 0x52) + " " +
                                    bytes2(150, 0) + dbl(0) + " " + sgl(12500) + bytes2(0, 0) +
                                    zeros4 + bytes2(1, 0));
  // Timekeeper 300 is 2C 01 and code 3/3/1 is 33001, E9 80. With no description the pointer is 0.
  EXPECT_EQ(fees.substr(42, 42), dbl(100001) + bytes2(0x2C, 0x01) + "033125" +
                                     bytes2(0xE9, 0x80) + " " + bytes2(150, 0) + dbl(4550) +
                                     " " + sgl(12500) + bytes2(4, 0) + zeros4 + bytes2(0, 0));
  EXPECT_EQ(fees.substr(84 + 40, 2), bytes2(3, 0));

  const std::string lines = read_file(dp + "znfdesc1.mvk");
  ASSERT_EQ(lines.size(), 3u * 52);
  EXPECT_EQ(lines.substr(0, 52), "FIRST LINE" + std::string(40, ' ') + bytes2(2, 0));
  EXPECT_EQ(lines.substr(52, 52), "SECOND LINE" + std::string(39, ' ') + bytes2(0, 0));
  EXPECT_EQ(lines.substr(104, 52), "THIRD" + std::string(45, ' ') + bytes2(0, 0));

  const std::string key = read_file(dp + "znfeekey.mvk");
  // Three transactions and, independently, three description lines; the remaining 112 bytes of the
  // new record are blank.
  EXPECT_EQ(key, "       3       3" + std::string(112, ' '));

  TimeExchange back(dp, OpenMode::MustExist);
  EXPECT_EQ(back.declared_count(), 3);
  EXPECT_EQ(back.held(), 3);
  EXPECT_EQ(timekeeper_of(back.read(2)), 300);
  ExchangeDescription d = back.description(back.read(1));
  EXPECT_FALSE(d.broken);
  EXPECT_EQ(d.lines, (std::vector<std::string>{"FIRST LINE" + std::string(40, ' '),
                                               "SECOND LINE" + std::string(39, ' ')}));
  // A first pointer of 0 means no lines and is not a broken chain.
  EXPECT_TRUE(back.description(back.read(2)).lines.empty());
  EXPECT_EQ(error_of([&] { back.read(4); }), 62);
}

TEST_F(ExchangeDir, OutOfRangeEntriesAreRefusedBeforeAnythingIsWritten) {
  // Neither entry has description lines, and time_record fails before the fee record is written,
  // so both counts must stay 0.
  TimeExchange x(dp);
  TimeEntry e;
  e.client_number = 1;
  e.timekeeper = 100;  // no two-digit form
  e.date = "010125";
  EXPECT_EQ(error_of([&] { append_time_entry(x, e); }), 6);
  // The timekeeper is made valid again so that the second error can come from the bill code alone.
  e.timekeeper = 1;
  e.code = {4, 0, 1};
  EXPECT_EQ(error_of([&] { append_time_entry(x, e); }), 6);
  EXPECT_EQ(x.held(), 0);
  EXPECT_EQ(x.declared_count(), 0);
}

TEST_F(ExchangeDir, BrokenDescriptionChainsStopWithTheReason) {
  // Lines: 1 -> 2 -> 1 (circle), 3 -> 9 (past the end), 4 -> -2, 5 alone.
  auto line = [](const std::string& text, unsigned char lo, unsigned char hi) {
    std::string t = text;
    // Padding to 50 puts the two pointer bytes at their offset in the 52-byte record.
    t.resize(50, ' ');
    return t + bytes2(lo, hi);
  };
  write_file(dp + "znfdesc1.mvk", line("ONE", 2, 0) + line("TWO", 1, 0) + line("THREE", 9, 0) +
                                      line("FOUR", 0xFE, 0xFF) + line("FIVE", 0, 0));
  RecordFile d(dp + "znfdesc1.mvk", mvk_desc::kRecordLength, OpenMode::MustExist);
  struct Case {
    std::int64_t first;
    std::size_t lines;
    bool broken;
    std::string why;
  } cases[] = {
      {1, 2, true, "circle"}, {3, 1, true, "past the end"}, {4, 1, true, "negative"},
      {5, 1, false, ""},      {0, 0, false, ""},            {6, 0, true, "past the end"},
      {-1, 0, true, "negative"},
  };
  for (const auto& c : cases) {
    ExchangeDescription got = read_exchange_description(d, c.first);
    EXPECT_EQ(got.lines.size(), c.lines) << c.first;
    EXPECT_EQ(got.broken, c.broken) << c.first;
    // A fragment of the reason is enough, so the numbers around it need not be repeated here.
    EXPECT_NE(got.why.find(c.why), std::string::npos) << c.first << ": " << got.why;
  }
}

TEST_F(ExchangeDir, DeclaredCountIsTheTextValueAndAMissingKeyIsZero) {
  TimeExchange x(dp);
  EXPECT_EQ(x.declared_count(), 0);  // created empty
  for (auto [text, count] : {std::pair{"      12", 12}, {"  -3    ", 0}, {"ABC     ", 0},
                             {"  7.9   ", 7}}) {
    // The file is replaced while x has it open; declared_count keeps no copy of the number and
    // reads record 1 at each call.
    write_file(dp + "znfeekey.mvk", std::string(text) + std::string(120, ' '));
    EXPECT_EQ(x.declared_count(), count) << text;
  }
  x.close();
  delete_time_exchange(dp);
  for (auto name : {"znfeekey.mvk", "znfee.mvk", "znfdesc1.mvk"}) {
    EXPECT_FALSE(test::file_exists(dp + name)) << name;
  }
}

TEST(ClientCaseFields, FlagsDatesAndNumberText) {
  // The blank added at the end keeps the width at eight; a star further in, as in the next case,
  // is left alone.
  EXPECT_EQ(drop_flag("*HOLD   "), "HOLD    ");
  EXPECT_EQ(drop_flag("A*B "), "A*B ");
  // 80 and 81 are the two sides of the century change: 2080 and 1981. The placeholder "MMDDYY"
  // takes the date passed in, 021426, with its century added.
  for (auto [in, out] : {std::pair{"033125", "03312025"}, {"123180", "12312080"},
                         {"010181", "01011981"}, {"063099", "06301999"}, {"070400", "07042000"},
                         {"MMDDYY", "02142026"}}) {
    EXPECT_EQ(morvik_date(in, "021426"), out) << in;
  }
}

Record sample_client(double number) {
  Record c(client::kRecordLength, ' ');
  c.set_number(client::kNumber, number);
  c.set_text(client::kName, "ACME WIDGETS");
  c.set_text(client::kName2, "LEASE DISPUTE");
  c.set_text(client::kAddress1, "1 MAIN ST");
  c.set_text(client::kCity, "SPRINGFIELD");
  c.set_text(client::kState, "IL");
  c.set_text(client::kZip, "62701");
  c.set_text(client::kPrimaryTimekeeper, "007");
  c.set_text(client::kSecondaryTimekeeper, "000");
  c.set_text(client::kOriginatingTimekeeper, "012");
  c.set_text(client::kCategory, "003");
  c.set_text(client::kReference, "*REF ONE");
  // Fills all 12 characters, so the blank that transfer_line adds in the 13th place can be seen.
  c.set_text(client::kReference2, "REF-TWO-1234");
  c.set_text(client::kNote1, "*NOTE ONE");
  c.set_text(client::kNote2, "NOTE TWO");
  c.set_text(client::kDateAdded, "040599");
  return c;
}

TEST(ClientCaseFields, TransferLineIsWrittenByteForByte) {
  const std::string line = transfer_line(sample_client(123456), 2, "033125").bytes();
  auto pad = [](std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
  };
  const std::string expect = "A" + std::string(5, ' ') + "1234.56" + pad("ACME WIDGETS", 50) +
                             pad("LEASE DISPUTE", 50) + pad("1 MAIN ST", 35) + pad("", 70) +
                             pad("SPRINGFIELD", 20) + "IL " + pad("62701", 10) + "007000012003" +
                             pad("REF ONE", 25) + "REF-TWO-1234 " + pad("NOTE ONE", 35) +
                             pad("NOTE TWO", 35) + pad("", 35) + "04051999" + "\r\n";
  EXPECT_EQ(line, expect);
  // With no decimals the number has no point and is still right-aligned in 12 characters.
  EXPECT_EQ(transfer_line(sample_client(1234), 0, "033125").raw(mvk_line::kClientNumber),
            std::string(8, ' ') + "1234");
}

TEST_F(ExchangeDir, LinesAreCountedByRoundingAndAShortLastLineIsDamaged) {
  const std::string whole = blank_line().bytes();
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += whole;
  struct Case {
    std::string bytes;
    std::int64_t count;
    bool last_whole;
  } cases[] = {
      {ten, 10, true},
      {ten.substr(0, 4158), 10, true},  // last line without its line end
      {ten + "\x1a", 10, true},         // a stray end-of-file byte
      {ten + std::string(300, 'Z'), 11, false},
      {ten.substr(0, 4160 - 3), 10, false},  // 413 characters of line 10
  };
  for (const auto& c : cases) {
    write_file(dp + "mvk_zelt.dta", c.bytes);
    ClientCaseLines lines(dp + "mvk_zelt.dta", OpenMode::MustExist);
    ASSERT_EQ(lines.count(), c.count) << c.bytes.size();
    auto last = lines.read(c.count);
    EXPECT_EQ(last.has_value(), c.last_whole) << c.bytes.size();
    if (last) {
      // Holds for the file without its last CR LF too, since read puts the line end back.
      EXPECT_EQ(last->bytes(), whole);
    }
    // Damage at the end must not affect the lines before it.
    EXPECT_TRUE(lines.read(1).has_value());
    EXPECT_EQ(error_of([&] { lines.read(c.count + 1); }), 63);
  }
}

TEST_F(ExchangeDir, LinesAreWrittenBackInPlace) {
  ClientCaseLines lines(dp + "mvk_zelt.dta");
  Record l = blank_line();
  l.set_text(mvk_line::kAction, "A");
  lines.append(l);
  lines.append(l);
  Record marked = *lines.read(2);
  marked.set_text(mvk_line::kAction, "X");
  lines.write(2, marked);
  EXPECT_EQ(read_file(dp + "mvk_zelt.dta"), l.bytes() + marked.bytes());
}

TEST_F(ExchangeDir, TransferFileReplacesTheOldOneOnlyWhenComplete) {
  const std::string path = dp + "zelt_mvk.dta";
  write_file(path, "OLD FILE");
  Record l = transfer_line(sample_client(1001), 0, "033125");
  {
    // The inner block ends without commit, so the destructor has to remove the new file and leave
    // the old contents alone.
    LineFileWriter w(path);
    w.add(l);
    EXPECT_EQ(read_file(path), "OLD FILE");  // still the old file while writing
  }  // dropped without commit
  EXPECT_EQ(read_file(path), "OLD FILE");
  {
    LineFileWriter w(path);
    w.add(l);
    w.add(l);
    w.commit();
    // The number of lines can still be asked for after commit has closed the file.
    EXPECT_EQ(w.lines(), 2);
  }
  EXPECT_EQ(read_file(path), l.bytes() + l.bytes());
  // No new file is left beside it.
  int files = 0;
  // A temporary file left by either writer would raise this count above 1.
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += !e.is_directory();
  EXPECT_EQ(files, 1);
}

// The installation checker's findings about the exchange files.
std::vector<std::string> exchange_faults(const std::string& dir) {
  std::vector<std::string> out;
  // One directory serves for all three paths. Findings about files other than the exchange files
  // are filtered out, as the tests do not create those.
  for (const dump::Fault& f : dump::check_installation({dir, dir, dir})) {
    if (f.file.find(".mvk") != std::string::npos || f.file == mvk_line::kFromMorvikFileName ||
        f.file == mvk_line::kToMorvikFileName) {
      out.push_back(dump::describe(f));
    }
  }
  return out;
}

TEST_F(ExchangeDir, CheckerFindsDamagedExchangeFiles) {
  {
    TimeExchange x(dp);
    TimeEntry e;
    e.client_number = 1001;
    e.timekeeper = 1;
    e.date = "033125";
    e.description = {"ONE", "TWO"};
    append_time_entry(x, e);
    append_time_entry(x, e);
    ClientCaseLines lines(dp + "mvk_zelt.dta");
    lines.append(blank_line());
    lines.append(blank_line());
  }
  // Sound files give no findings, so the three below come from the damage that follows.
  EXPECT_EQ(exchange_faults(dp), std::vector<std::string>{});

  // Line 4 points back to line 3; the count is above the records; the last
  // client/case line is cut short.
  RecordFile lines(dp + "znfdesc1.mvk", mvk_desc::kRecordLength);
  Record l = lines.read(4);
  // The chain becomes 3, 4, 3, a circle reached from transaction 2, which is why the finding names
  // the fee record and not the line.
  l.set_number(mvk_desc::kNext, 3);
  lines.write(4, l);
  write_file(dp + "znfeekey.mvk", "       5" + std::string(120, ' '));
  write_file(dp + "mvk_zelt.dta", read_file(dp + "mvk_zelt.dta").substr(0, 416 + 300));
  const auto faults = exchange_faults(dp);
  // The checks below go by position, so they rely on the order of the findings: key file, fee
  // file, client/case lines.
  ASSERT_EQ(faults.size(), 3u) << ::testing::PrintToString(faults);
  EXPECT_NE(faults[0].find("znfeekey.mvk record 1 field transactions: counts 5 transactions"), std::string::npos);
  EXPECT_NE(faults[1].find("znfee.mvk record 2 field first_description: the description chain is broken"),
            std::string::npos);
  EXPECT_NE(faults[2].find("mvk_zelt.dta record 2: the last line is shorter"), std::string::npos);
}

}  // namespace
}  // namespace zelt::data
