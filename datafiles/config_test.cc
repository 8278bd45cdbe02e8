/*
 * Checks the readers and writers of the configuration files, mostly by writing a file into a
 * temporary directory, reading it back and comparing its fields or its raw bytes. Expected records
 * are put together by hand with pad, so a shifted field shows up even when encoder and decoder
 * agree with each other. Sample data comes from kCustom, the build functions or rates_of. Failures
 * are compared by error number: 53 for a missing file, 62 for reading past the end, 63 for a
 * record number below 1.
 */
#include "datafiles/config.h"

#include <gtest/gtest.h>

#include "datafiles/build_config.h"
#include "foundation/error.h"
#include "foundation/mbf.h"
#include "tests/support/errors.h"
#include "tests/support/e2e.h"

namespace zelt::data::config {
namespace {

using test::read_file;
using test::TempDir;
using test::error_of;
using test::write_file;

// s must not be longer than w: the subtraction is unsigned, so a longer string would ask for a
// huge run of blanks instead of being cut.
std::string pad(const std::string& s, std::size_t w) { return s + std::string(w - s.size(), ' '); }

// A 3.5 customization file as the conversion writes it.
const std::string kCustom =
    "OLDZELT35\r\n"
    "HALVORN & CO,1,62,04,C:\\ZELT\\DATA\\,N,Y,N,N,Y,N,Y,Y,Y\r\n"
    "Y,N,N,N,N,,Y,N,N\r\n"
    "30,60,90,120,150\r\n"
    "A,B,B,0,0,0,0,0,0,0,0,0,0,0,0,0,C:\\ZELT\\ARCH\\\r\n"
    "N,N,N,N,N,0,N,0,S,0,1,0,Y,N,B,N,N,N,N,N,N,N,N\r\n";

TEST(Customization, KnownItemsAndSettingsBlock) {
  TempDir d;
  write_file(d.file(kCustomFileName), kCustom);
  const Customization c = read_customization(d.file(kCustomFileName));
  EXPECT_TRUE(c.is_35());
  EXPECT_EQ(c.client_number_format(), "62");
  EXPECT_EQ(c.begin_month(), 4);
  EXPECT_EQ(c.data_path(), "C:\\ZELT\\DATA\\");
  EXPECT_EQ(c.ledger_flag(), "Y");
  // Two commas in a row hold an empty item that still counts; if the reader skipped it, the Y
  // after it would move from place 7 to place 6.
  EXPECT_EQ(c.item({3, 6}), "");
  EXPECT_EQ(c.default_client_flag(), "Y");
  EXPECT_EQ(c.archive_path(), "C:\\ZELT\\ARCH\\");
  EXPECT_EQ(c.client_settings_block(), "NNNNN0  N0S010YNBNNNNNNNN");
  EXPECT_EQ(c.client_settings_block().size(), static_cast<std::size_t>(kClientSettingsWidth));
  EXPECT_EQ(c.text(), kCustom);
}

TEST(Customization, ItemsAreReadAcrossLines) {
  // The same 69 items broken into lines differently (a hand-edited file):
  // each still lands in its place of the six lines.
  std::string flowed = kCustom;
  for (auto& ch : flowed) {
    if (ch == '\r') ch = ',';
    if (ch == '\n') ch = ' ';
  }
  flowed.pop_back();
  flowed.pop_back();  // the last ", "
  flowed += "\r\n";
  TempDir d;
  write_file(d.file(kCustomFileName), flowed);
  EXPECT_EQ(read_customization(d.file(kCustomFileName)).text(), kCustom);
}

TEST(Customization, RewriteChangesOnlyTheMonth) {
  TempDir d;
  write_file(d.file(kCustomFileName), kCustom);
  rewrite_begin_month(7, d.file(kCustomFileName));
  std::string want = kCustom;
  // The commas on both sides make the search match a whole item, and the new text has the same
  // length, so every other byte must stay as it was.
  want.replace(want.find(",04,"), 4, ",07,");
  EXPECT_EQ(read_file(d.file(kCustomFileName)), want);
  rewrite_begin_month(12, d.file(kCustomFileName));
  EXPECT_EQ(read_customization(d.file(kCustomFileName)).item(kBeginMonth), "12");
}

// An item that holds a comma stands in double quotes in the file; the
// rewrite keeps it one item, so every later item stays in its place.
TEST(Customization, RewriteKeepsAQuotedItemWithACommaWhole) {
  TempDir d;
  std::string quoted = kCustom;
  // Replaces the 12 characters of the name. Without the quotes the comma would split it into two
  // items and push the month from place 4 to place 5.
  quoted.replace(quoted.find("HALVORN & CO"), 12, "\"HALVORN, BRIX & CO\"");
  write_file(d.file(kCustomFileName), quoted);
  rewrite_begin_month(7, d.file(kCustomFileName));
  std::string want = quoted;
  want.replace(want.find(",04,"), 4, ",07,");
  EXPECT_EQ(read_file(d.file(kCustomFileName)), want);
  const Customization back = read_customization(d.file(kCustomFileName));
  EXPECT_EQ(back.item({2, 1}), "HALVORN, BRIX & CO");
  EXPECT_EQ(back.begin_month(), 7);
  EXPECT_EQ(back.data_path(), "C:\\ZELT\\DATA\\");
  EXPECT_EQ(back.archive_path(), "C:\\ZELT\\ARCH\\");
}

TEST(Customization, ShortOrMissingFile) {
  TempDir d;
  // Cuts the last 8 of the 69 items. The rest ends in a comma, so even with an empty item after it
  // there are at most 62, still too few.
  write_file(d.file(kCustomFileName), kCustom.substr(0, kCustom.rfind("N,N,N,N,N,N,N,N\r\n")));
  EXPECT_EQ(error_of([&] { read_customization(d.file(kCustomFileName)); }), 62);
  EXPECT_EQ(error_of([&] { read_customization(d.file("nothere.dta")); }), 53);
}

TEST(Customization, BuilderWritesAFileTheReaderTakesBack) {
  TempDir d;
  const Customization c = build::customization("data/", 9, "arch/");
  write_customization(c, d.file(kCustomFileName));
  const std::string text = read_file(d.file(kCustomFileName));
  EXPECT_EQ(text.substr(0, 11), "OLDZELT35\r\n");
  EXPECT_NE(text.find("\r\n30,60,90,120,150\r\n"), std::string::npos);
  EXPECT_NE(text.find(std::string("\r\n") + kFirstClientDefaults + "\r\n"), std::string::npos);
  const Customization back = read_customization(d.file(kCustomFileName));
  EXPECT_EQ(back.text(), text);
  EXPECT_EQ(back.begin_month(), 9);
  EXPECT_EQ(back.data_path(), "data/");
  EXPECT_EQ(back.archive_path(), "arch/");
}

// --- Printer files ---------------------------------------------------------

TEST(Printers, RecordsByteForByte) {
  // Port, flag and number all differ, so exchanging two of these one-character fields would change
  // the bytes. The report record adds up to 30 + 3 + 3 * 75 + 2 * 2 = 262.
  PrinterDefinition p;
  p.description = "LASER";
  p.port = '2';
  p.network_flag = 'Y';
  p.network_number = '3';
  p.controls = {"\x1b@", "C2", "C3"};
  p.settings = {"66", "80"};
  const std::string report = pad("LASER", 30) + "2Y3" + pad("\x1b@", 75) + pad("C2", 75) + pad("C3", 75) + "6680";
  EXPECT_EQ(encode_printer(PrinterKind::Report, p).bytes(), report);

  p.controls = {"S1", "S2", "S3", "S4", "S5"};
  // Nine settings bring the statement record to 30 + 3 + 5 * 75 + 9 * 2 = 426. The last one ends
  // in a blank to show that decoding keeps it.
  p.settings = {"01", "02", "03", "04", "05", "06", "07", "08", "0 "};
  // Flag, network number and port come in another order in this file.
  const std::string statement = pad("LASER", 30) + "Y32" + pad("S1", 75) + pad("S2", 75) + pad("S3", 75) +
                                pad("S4", 75) + pad("S5", 75) + "0102030405060708" + "0 ";
  EXPECT_EQ(encode_printer(PrinterKind::Statement, p).bytes(), statement);
  const PrinterDefinition back = decode_printer(PrinterKind::Statement, Record(statement));
  EXPECT_EQ(back.port, '2');
  EXPECT_EQ(back.network_flag, 'Y');
  EXPECT_EQ(back.network_number, '3');
  EXPECT_EQ(back.settings[8], "0 ");
  EXPECT_TRUE(back.defined());
}

TEST(Printers, DemoFileHasDefinedUndefinedAndNetworkPrinters) {
  TempDir d;
  for (PrinterKind kind : {PrinterKind::Report, PrinterKind::Statement}) {
    const std::string path = d.file(printer_file_name(kind));
    write_printers(kind, build::demo_printers(kind), path);
    EXPECT_EQ(read_file(path).size(), 15u * static_cast<std::size_t>(printer_record_length(kind)));
    PrinterFile f(kind, path);
    ASSERT_EQ(f.count(), 15);
    int defined = 0, network = 0;
    for (int n = 1; n <= 15; ++n) {
      const PrinterDefinition p = f.entry(n);
      defined += p.defined();
      network += p.defined() && p.network();
    }
    EXPECT_EQ(defined, 7);
    EXPECT_EQ(network, 3);
    EXPECT_FALSE(f.entry(4).defined());
    // Decoding returns the description at its full 30 characters, so a comparison must allow for
    // trailing blanks; defined() looks at the first character alone.
    EXPECT_EQ(f.entry(4).description, pad("*", 30));
  }
}

TEST(Printers, MissingShortAndBadNumbers) {
  TempDir d;
  const std::string path = d.file(kReportPrinterFileName);
  EXPECT_EQ(error_of([&] { PrinterFile f(PrinterKind::Report, path); }), 53);
  // Opening a missing printer file must not leave an empty one behind, unlike ClientRateFile,
  // which creates its file.
  EXPECT_FALSE(test::file_exists(path));
  // Three whole definitions and part of a fourth.
  write_file(path, std::string(3 * 262 + 100, 'x'));
  PrinterFile f(PrinterKind::Report, path);
  // 886 bytes hold three records of 262 and 100 bytes over; the partial record is not counted, so
  // entry 4 is past the end.
  EXPECT_EQ(f.count(), 3);
  EXPECT_EQ(f.entry(3).description, std::string(30, 'x'));
  EXPECT_EQ(error_of([&] { f.entry(4); }), 62);
  EXPECT_EQ(error_of([&] { f.entry(0); }), 63);
}

// --- Terminals and statement texts -----------------------------------------

TEST(Terminals, HeaderCountAndRecords) {
  TempDir d;
  const std::string path = d.file(kTerminalFileName);
  Terminal t{"FRONT DESK", 'Y', "SECOND TEXT", "02", "03"};
  write_terminals({t, Terminal{}}, path);
  const std::string f = read_file(path);
  ASSERT_EQ(f.size(), 3u * 54);
  EXPECT_EQ(f.substr(0, 54), "  2" + std::string(51, ' '));
  EXPECT_EQ(f.substr(54, 54), pad("FRONT DESK", 24) + "Y" + pad("SECOND TEXT", 25) + "0203");
  const auto back = read_terminals(path);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].text2, pad("SECOND TEXT", 25));
  EXPECT_EQ(back[1].printer1, "01");

  // A header that counts more terminals than the file holds.
  write_file(path, "  3" + std::string(51, ' ') + f.substr(54));
  // Two terminal records follow a header that says 3, so reading fails instead of returning a
  // shorter list.
  EXPECT_EQ(error_of([&] { read_terminals(path); }), 62);
}

TEST(StatementTexts, LengthsAndAddedTexts) {
  EXPECT_EQ(encode_header_text("DUPLICATE").bytes(), pad("DUPLICATE", 60) + " 9");
  EXPECT_EQ(encode_header_text("").raw(kHeaderTextLength), " 0");
  TempDir d;
  const std::string path = d.file(kHeaderFileName);
  write_header_texts_35(build::statement_texts(), path);
  const std::string f = read_file(path);
  EXPECT_EQ(f.size(), 83u * 62);
  // The added texts carry the lengths of the 3.5 files, the past-due
  // texts one short of their text.
  EXPECT_EQ(f.substr(59 * 62, 62), pad("YOUR ACCOUNT IS 120 DAYS PAST DUE.", 60) + "33");
  // Record n starts at byte (n - 1) * 62, so this is record 63, read again below as texts[62].
  EXPECT_EQ(f.substr(62 * 62, 62), pad("DUPLICATE", 60) + " 9");
  EXPECT_EQ(f.substr(0, 62), pad("ZELT OFFICE", 60) + "11");
  const auto texts = read_header_texts(path);
  EXPECT_EQ(texts[63 - 1], "DUPLICATE");
  EXPECT_EQ(texts[81 - 1], "1");
  EXPECT_EQ(texts[26 - 1], "RECAPITULATION");
}

// --- Client rates ------------------------------------------------------------

ClientRates rates_of(double client, std::initializer_list<std::pair<int, double>> entries) {
  ClientRates c;
  c.client_number = client;
  // Entries fill from the first slot on and the rest keep their blank default; at most 24 may be
  // given, the size of the array.
  std::size_t k = 0;
  for (const auto& [t, r] : entries) c.entries[k++] = {rate_timekeeper_text(t), r};
  return c;
}

TEST(ClientRates, RecordLayout) {
  const Record r = encode_client_rates(rates_of(10, {{7, 1}, {12, -2}}));
  const auto d10 = mbf::encode_double(10);
  const auto s1 = mbf::encode_single(1);
  const auto sm2 = mbf::encode_single(-2);
  std::string want(d10.begin(), d10.end());
  want += "007" + std::string(s1.begin(), s1.end());
  want += "012" + std::string(sm2.begin(), sm2.end());
  // The 22 unused entries are three blanks and a zero rate, stored as four zero bytes; the record
  // comes to 8 + 24 * 7 = 176 bytes.
  for (int k = 3; k <= 24; ++k) want += "   " + std::string(4, '\0');
  EXPECT_EQ(r.bytes(), want);
  EXPECT_EQ(rate_timekeeper_text(0), "   ");
}

TEST(ClientRates, EmptyFileAndLookups) {
  TempDir d;
  const std::string path = d.path() + "/";
  {
    // The constructor creates the missing file. The inner scope ends f before write_client_rates
    // puts a new file in its place.
    ClientRateFile f(path);
    EXPECT_EQ(f.count(), 0);
    EXPECT_FALSE(f.find(100).has_value());
  }
  write_client_rates(path, {});
  EXPECT_EQ(read_file(d.file(kClientRateFileName)), "       0" + std::string(168, ' '));

  std::vector<ClientRates> v;
  // Clients 100 to 900 in ascending order, as the binary search needs; client i * 100 has
  // timekeeper i at rate i * 1000.
  for (int i = 1; i <= 9; ++i) v.push_back(rates_of(i * 100, {{i, i * 1000.0}}));
  v[4].entries[1] = {"005", 7777};  // client 500: two entries for timekeeper 5
  for (std::size_t n : {std::size_t{1}, std::size_t{2}, std::size_t{9}}) {
    write_client_rates(path, std::vector<ClientRates>(v.begin(), v.begin() + static_cast<long>(n)));
    ClientRateFile f(path);
    ASSERT_EQ(f.count(), static_cast<std::int64_t>(n));
    for (std::size_t i = 1; i <= n; ++i) {
      const auto found = f.find(static_cast<double>(i * 100));
      ASSERT_TRUE(found.has_value()) << n << " " << i;
      EXPECT_EQ(*found, static_cast<std::int64_t>(i));
    }
    // One number below the first client, one between 100 and 200 (above the only client when n is
    // 1) and one just above the last.
    for (double missing : {50.0, 150.0, n * 100.0 + 1}) EXPECT_FALSE(f.find(missing).has_value()) << missing;
  }
  ClientRateFile f(path);
  const ClientRates c = f.entry(*f.find(500));
  EXPECT_EQ(c.rate_for(5), 7777);  // the later entry wins
  EXPECT_FALSE(c.rate_for(6).has_value());

  // A count above the records in the file.
  Record header(kClientRateLength);
  // The file holds nine rate records. 5000 is above client 900, so the search must move on into
  // entries 10 to 12, which only the header promises, and fails there instead of reporting no
  // match.
  header.set_number(kRateCount, 12);
  RecordFile(d.file(kClientRateFileName), kClientRateLength).write(1, header);
  EXPECT_EQ(error_of([&] { ClientRateFile(path).find(5000); }), 62);
}

}  // namespace
}  // namespace zelt::data::config
