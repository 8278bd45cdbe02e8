/*
 * Checks the 710-byte client record, its number and name chains and the counters in the key files
 * against exact bytes and known results. The record tests work on a Record in memory, while the
 * key header and chain tests mostly write real files in a TempDir and read them back through
 * BlockIndex and ClientFile. Byte offsets count from 0, but record numbers and setting numbers
 * count from 1, so record 0 can mean "none". Many expected offsets are written as plain numbers,
 * so that a field moved in the layout fails here.
 */
#include "datafiles/client.h"

#include <gtest/gtest.h>

#include "datafiles/build_client.h"
#include "foundation/error.h"
#include "tests/support/bytes.h"
#include "tests/support/errors.h"
#include "tests/support/e2e.h"

namespace zelt::data {
namespace {

using test::read_file;
using test::TempDir;
using test::dbl;
using test::expect_past_end;

// The count-and-fill constructor is needed: a string made from a literal of zero bytes would stop
// at the first one.
std::string zeros(int n) { return std::string(n, '\0'); }

TEST(ClientRecord, NewClientTemplateIsByteExact) {
  const std::string settings = "NNNNN0  N0S010YNBNNNNNNNN";
  std::string want = std::string(241, ' ')          // 0-240 filled by the caller
                     + std::string(155, ' ')        // 241-395
                     + "033125" + "1" + zeros(8)    // date added, rate level, client rate
                     + "001001001"                  // timekeepers
                     + "000000000001N"              // values, category, rate type
                     + zeros(11 * 8)                // level rates, amounts A and B
                     + settings                     // 521-545
                     + zeros(4 * 8) + "UPDATE"      // 546-583
                     + zeros(4 * 8)                 // chain pointers
                     + zeros(4 * 8) + "0000000000"  // fee pointers, pointers 5 and 6, counts
                     + zeros(4 * 8) + "0000"        // allocation and ledger pointers
                     + zeros(16);                   // amounts E and F
  // Proves the expected text itself has the full length before it is compared, so a miscounted
  // piece above stops the test here.
  ASSERT_EQ(want.size(), 710u);
  Record r = new_client("033125", client::kFirstDefaults);
  EXPECT_EQ(r.bytes(), want);
  // The same block given as the 25 characters themselves.
  EXPECT_EQ(new_client("033125", settings).bytes(), want);
}

TEST(ClientRecord, SettingsBlockPositions) {
  // Item 6 takes three places and the other 22 take one, which makes 25. "66" is therefore padded
  // to "66 ", and item 7 starts at 521 + 5 + 3 = 529.
  std::string block = settings_block("1,2,3,4,5,66,7,8,9,a,b,c,d,e,f,g,h,i,j,k,l,m,n");
  EXPECT_EQ(block, "1234566 789abcdefghijklmn");
  Record r(710);
  r.put(521, block);
  EXPECT_EQ(r.raw(client::kStatus), "3");
  EXPECT_EQ(r.raw(client::setting(6)), "66 ");
  EXPECT_EQ(r.raw(client::kSalesTaxCode), "8");
  EXPECT_EQ(r.raw(client::kExpenseSetting), "a");
  EXPECT_EQ(r.raw(client::kAdvanceSetting), "c");
  EXPECT_EQ(r.raw(client::kBillingStatus), "f");
  EXPECT_EQ(r.raw(client::setting(23)), "n");
  // Fewer values leave blanks.
  EXPECT_EQ(settings_block("Y,N"), "YN" + std::string(23, ' '));
}

TEST(ClientRecord, FieldsLandAtTheirOffsets) {
  Record r(710);
  r.set_number(client::kNumber, 100001);
  r.set_text(client::kName, "Acme Widgets");
  r.set_text(client::kZip, "12345");
  r.set_number(client::level_rate(9), 1000);
  r.set_number(client::kFirstLedger, 7);
  r.set_text(client::kStatementCount, "0003");
  r.set_number(client::kAmountF, 1);
  EXPECT_EQ(r.slice(0, 8), dbl(100001));
  EXPECT_EQ(r.slice(8, 12), "Acme Widgets");
  EXPECT_EQ(r.slice(194, 10), "12345     ");
  // The last byte is the exponent plus 128, so 8A gives 10. 7A with its hidden top bit set is FA,
  // or 250/256, and 250/256 * 1024 = 1000.
  EXPECT_EQ(r.slice(497, 8), zeros(6) + "\x7A\x8A");  // 1000.0
  // Reads the number back through a field spelled out by hand, which pins the offset as well as
  // the value.
  EXPECT_EQ(r.number(Field{674, 8, Kind::Double}), 7);
  EXPECT_EQ(r.slice(690, 4), "0003");
  EXPECT_EQ(r.slice(702, 8), zeros(7) + "\x81");
}

TEST(ClientRecord, NameKey) {
  // The key is cut or padded to eight characters, and blanks and punctuation count among them.
  EXPECT_EQ(name_key("Smith & sons, ltd"), "SMITH & ");
  EXPECT_EQ(name_key("abc"), "ABC     ");
  EXPECT_EQ(name_key("a{|}~"), "A[\\]^   ");  // every code above 96 loses 32
  EXPECT_EQ(name_key("@`Z"), "@`Z     ");   // 64, 96, 90 stay
}

TEST(ClientNumberDisplay, FormatsWithAndWithoutDecimals) {
  struct Case {
    double number;
    int decimals;
    const char* shown;
  };
  const Case cases[] = {
      {100001, 0, "      100001"},  // format 6.0
      {100001, 2, "     1000.01"},  // format 6.2
      {123456789, 2, "  1234567.89"},
      {5, 2, "         . 5"},     // the point goes before the last two places as they are
      {999999999999, 0, "999999999999"},  // twelve digits fill the field
  };
  for (const Case& c : cases) {
    // The number and decimals are added to the message so that a failure tells which row of the
    // table it came from.
    EXPECT_EQ(client_number_display(c.number, c.decimals), c.shown) << c.number << " " << c.decimals;
  }
}

TEST(ClientKeyHeader, CountersAreRightAlignedAndKeepTheRest) {
  TempDir dir;
  BlockIndex key(dir.file("znclient.key"), KeyKind::Number);
  // A header the file does not hold yet reads as all zero.
  EXPECT_EQ(read_counters(key), ClientCounters{});
  // Filling the header with x shows which bytes the counters touch: six fields of eight
  // characters, 48 in all, with the other 208 left alone.
  Record h(256, 'x');
  key.write_header(h);
  write_counters(key, ClientCounters{3, 60, 1234, 7, 0, 12});
  std::string bytes = read_file(dir.file("znclient.key"));
  EXPECT_EQ(bytes.substr(0, 48),
            "       3      60    1234       7       0      12");
  EXPECT_EQ(bytes.substr(48), std::string(208, 'x'));
  // Fees are the third counter, so only 1234 may change to 1235 and its neighbours must keep their
  // values.
  write_counter(key, client_key::kFees, 1235);
  EXPECT_EQ(read_counters(key), (ClientCounters{3, 60, 1235, 7, 0, 12}));
}

TEST(ClientKeyHeader, CountersReadByNumericValue) {
  Record h(256, ' ');
  // Counters are normally right-aligned, but trailing blanks and leading zeros must not change the
  // value read.
  h.put(8, "60      ");
  h.put(16, " 0000042");
  EXPECT_EQ(counters_from(h).clients, 60);
  EXPECT_EQ(counters_from(h).fees, 42);
  // A header record cut short (old file of fewer bytes) reads its missing
  // counters as 0.
  Record cut(std::string("       5      60"));
  EXPECT_EQ(counters_from(cut).clients, 60);
  EXPECT_EQ(counters_from(cut).costs, 0);
}

TEST(ClientFile, ChainsAndFirstClientFromTheBuiltFiles) {
  TempDir dir;
  const std::string dp = dir.path() + "/";
  // Clients go into records 1 to 4 in the order given here, not sorted. By number that makes the
  // chain 100, 150, 200, 300, or records 2, 4, 3, 1.
  build::write_clients(dp, std::vector<build::ClientSpec>{
                               {300, "Baker"}, {100, "zed"}, {200, "Adams"}, {150, "baker"}});
  ClientFile f(dp + "znclient.dta");
  BlockIndex key(dp + "znclient.key", KeyKind::Number);
  BlockIndex names(dp + "znname.key", KeyKind::Text);
  EXPECT_EQ(first_client_by_number(key), 2);
  EXPECT_EQ(f.number_chain(2), (std::vector<std::int64_t>{2, 4, 3, 1}));
  // Name key, then client number: "ADAMS", "BAKER" 150, "BAKER" 300, "ZED".
  EXPECT_EQ(f.name_chain(3), (std::vector<std::int64_t>{3, 4, 1, 2}));
  // The backward pointer of client 300 leads to client 200 in record 3. Client 100 comes first, so
  // its pointer is 0.
  EXPECT_EQ(f.read(1).number(client::kPreviousByNumber), 3);
  EXPECT_EQ(f.read(2).number(client::kPreviousByNumber), 0);
  EXPECT_EQ(read_counters(key).clients, 4);
  EXPECT_EQ(read_counters(key).entries, 4);
  EXPECT_EQ(key.search(200).entry.record, 3);
  EXPECT_EQ(names.search("ZED").entry.record, 2);
  EXPECT_EQ(names.header().slice(0, 8), "       4");
}

TEST(ClientFile, NoEntryRecordMeansNoFirstClient) {
  TempDir dir;
  BlockIndex key(dir.file("znclient.key"), KeyKind::Number);
  // Only the header is written, so the key file exists but has no entry to start from.
  write_counters(key, ClientCounters{});
  EXPECT_EQ(first_client_by_number(key), 0);
}

TEST(ClientFile, DamagedChainsAreError62) {
  TempDir dir;
  const std::string dp = dir.path() + "/";
  build::write_clients(dp, build::numbered_clients(3));
  ClientFile f(dp + "znclient.dta");
  Record r = f.read(3);
  // Record 3 is reached from record 1, so the bad pointer is met during the walk and not at its
  // start.
  r.set_number(client::kNextByNumber, 9);  // past the end
  f.write(3, r);
  expect_past_end([&] { f.number_chain(1); }, "znclient.dta");
  // With the chain leading back to record 1 there is no end to reach, so number_chain must notice
  // the circle itself and report it like a pointer past the end.
  r.set_number(client::kNextByNumber, 1);  // a circle
  f.write(3, r);
  expect_past_end([&] { f.number_chain(1); }, "znclient.dta");
  expect_past_end([&] { f.read(4); }, "znclient.dta");
}

}  // namespace
}  // namespace zelt::data
