/*
 * Tests the client line functions on records built in memory, with small timekeeper and category
 * files in a temporary directory for the checks that look up a master record. The number texts are
 * tested first on their own and then through check_line, where the order of the checks decides
 * which code is left. The rest covers the transfer into the client record, the comparison of two
 * records and the columns of the verification line.
 */
#include "programs/integration/client_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "datafiles/client.h"
#include "datafiles/exchange.h"
#include "tests/support/e2e.h"

namespace zelt::mvk {
namespace {

namespace c = data::client;
namespace l = data::mvk_line;

// A refused text must give no value at all; reading just a part of it, such as 12 from "12A4",
// would name another client.
TEST(ClientNumberText, NumbersOfTheFormatOnly) {
  struct Case {
    const char* text;
    int decimals;
    std::int64_t want;  // 0: refused (code 40)
  };
  const Case cases[] = {
      {"     1000.01", 2, 100001},
      {"      1000.1", 2, 100010},  // fewer decimals than the format: zeros added
      {"        1000", 2, 100000},
      {"1000.01     ", 2, 100001},  // left-aligned by the other side
      {"        1234", 0, 1234},
      {"     1000-01", 2, 0},       // a sign inside
      {"    1000..01", 2, 0},       // two points in a row
      {"    1000.0.1", 2, 0},       // two points
      {"        0.00", 2, 0},       // value 0
      {"            ", 2, 0},
      {"        12A4", 2, 0},       // not read as 12
      {"    1000.123", 2, 0},       // more decimals than the format has
      {"      1000.1", 0, 0},
      {"     10 00.1", 2, 0},       // a blank between digits
      {"       +1000", 2, 0},
  };
  for (const Case& k : cases) {
    const auto got = client_number_of(k.text, k.decimals);
    // The table can use 0 for refused because 0 is no valid result. A missing value shows as -1,
    // which matches no wanted number.
    if (k.want == 0)
      EXPECT_FALSE(got.has_value()) << '"' << k.text << "\" gave " << got.value_or(-1);
    else
      EXPECT_EQ(got.value_or(-1), k.want) << '"' << k.text << '"';
  }
}

// Blanks alone give 0 and not a refusal; it is the later lookup that turns 0 down.
TEST(WholeNumberText, DigitsBetweenBlanks) {
  EXPECT_EQ(whole_number("007"), 7);
  EXPECT_EQ(whole_number(" 12"), 12);
  EXPECT_EQ(whole_number("   "), 0);
  for (const char* bad : {"1A2", "-1 ", "1.5", "1 2", "A  "})
    EXPECT_FALSE(whole_number(bad).has_value()) << '"' << bad << '"';
}

// Timekeepers 1-3 with 2 free, categories 1-2; counts 3 and 2.
class LineChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    timekeepers.open(dir.file("znempl.dta"), 60);
    categories.open(dir.file("zncat.dta"), 30);
    timekeepers.write(1, Record(std::string(60, 'A')));
    // The "*" in the first byte marks the record as free, although it is in the file and within
    // the count.
    timekeepers.write(2, Record("*" + std::string(59, ' ')));
    timekeepers.write(3, Record(std::string(60, 'C')));
    categories.write(1, Record(std::string(30, 'X')));
    categories.write(2, Record(std::string(30, 'Y')));
    masters = {&timekeepers, &categories, 3, 2};
  }
  Record line(const char* primary, const char* secondary, const char* originating, const char* category,
              const char* number = "     1000.01") {
    Record r = data::blank_line();
    r.set_text(l::kAction, "C");
    r.set_text(l::kClientNumber, number);
    r.set_text(l::kPrimaryTimekeeper, primary);
    r.set_text(l::kSecondaryTimekeeper, secondary);
    r.set_text(l::kOriginatingTimekeeper, originating);
    r.set_text(l::kCategory, category);
    return r;
  }
  // Declared before the files: members are destroyed in reverse order, so the files go before
  // their directory.
  test::TempDir dir;
  RecordFile timekeepers, categories;
  MasterFiles masters;
};

TEST_F(LineChecks, LastFailingCheckGivesTheCode) {
  struct Case {
    const char *p, *s, *o, *cat, *number;
    int code;
  };
  // The row with primary "002" and category "009" fails twice and keeps the later code, 30. The
  // last row fails all five checks and ends with 40.
  const Case cases[] = {
      {"001", "003", "001", "002", "     1000.01", 0},
      {"002", "001", "001", "001", "     1000.01", 20},  // free timekeeper
      {"001", "004", "001", "001", "     1000.01", 21},  // above the count
      {"001", "001", "000", "001", "     1000.01", 22},
      {"1A1", "001", "001", "001", "     1000.01", 20},  // not read as 1
      {"001", "001", "001", "003", "     1000.01", 30},
      {"001", "001", "001", "0.1", "     1000.01", 30},
      {"002", "001", "001", "009", "     1000.01", 30},  // primary and category: 30 only
      {"002", "002", "002", "009", "        12A4", 40},  // the client number is checked last
  };
  for (const Case& k : cases) {
    const LineCheck got = check_line(line(k.p, k.s, k.o, k.cat, k.number), masters, 2);
    EXPECT_EQ(got.code, k.code) << k.p << " " << k.s << " " << k.o << " " << k.cat << " " << k.number;
    // A failed lookup does not stop the number from being read, so the other codes come with
    // 100001.
    if (k.code != 40) {
      EXPECT_EQ(got.number, 100001);
    }
  }
}

// Timekeeper 5 is within the count of 9 but past the 3 records of the file, so the originating
// check gives 22 instead of reading beyond the end.
TEST_F(LineChecks, CountAboveTheFileIsNotFound) {
  masters.timekeeper_count = 9;  // the file holds 3
  EXPECT_EQ(check_line(line("001", "001", "005", "001"), masters, 2).code, 22);
}

// The client starts with a flagged reference and one flagged note, so a single call runs both the
// flagged and the plain path.
TEST(ApplyLine, ReceivedFieldsFlagsAndDate) {
  Record client = data::new_client("010195", c::kFirstDefaults);
  client.set_text(c::kReference, "*FLAGGED REFERENCE");
  client.set_text(c::kNote2, "*NOTE");
  Record line = data::blank_line();
  line.set_text(l::kName, "smith, anna");
  line.set_text(l::kName2, "LEASE");
  line.set_text(l::kAddress2, "2 MAIN ST");
  line.set_text(l::kZip, "12345");
  // The three timekeepers are padded with a blank on the left, with a zero, and with blanks on the
  // right; they all come out as three digits with leading zeros.
  line.set_text(l::kPrimaryTimekeeper, " 7");
  line.set_text(l::kSecondaryTimekeeper, "012");
  line.set_text(l::kOriginatingTimekeeper, "3  ");
  line.set_text(l::kCategory, "5");
  line.set_text(l::kReference, std::string(25, 'R'));
  line.set_text(l::kReference2, "SECOND REF 12X");
  line.set_text(l::kNote1, "PLAIN NOTE");
  line.set_text(l::kNote2, "NEW NOTE");
  line.set_text(l::kDateAdded, "12312024");
  apply_line(client, line, "033125");

  // The name goes over as received, in lower case, while the key below is in capitals.
  EXPECT_EQ(client.raw(c::kName), line.raw(l::kName));
  EXPECT_EQ(client.raw(c::kNameKey), "SMITH, A");
  EXPECT_EQ(client.text(c::kName2), "LEASE");
  EXPECT_EQ(client.text(c::kAddress2), "2 MAIN ST");
  EXPECT_EQ(client.text(c::kZip), "12345");
  EXPECT_EQ(client.raw(c::kPrimaryTimekeeper), "007");
  EXPECT_EQ(client.raw(c::kSecondaryTimekeeper), "012");
  EXPECT_EQ(client.raw(c::kOriginatingTimekeeper), "003");
  EXPECT_EQ(client.raw(c::kCategory), "005");
  EXPECT_EQ(client.raw(c::kReference2), "SECOND REF 1");
  EXPECT_EQ(client.raw(c::kDateAdded), "123124");
  // A flagged field keeps its "*" and loses the received text's last character,
  // in the client and in the line.
  EXPECT_EQ(client.raw(c::kReference), "*" + std::string(24, 'R'));
  EXPECT_EQ(line.raw(l::kReference), "*" + std::string(24, 'R'));
  EXPECT_EQ(client.text(c::kNote2), "*NEW NOTE");
  EXPECT_EQ(line.text(l::kNote2), "*NEW NOTE");
  EXPECT_EQ(client.text(c::kNote1), "PLAIN NOTE");
  EXPECT_EQ(line.text(l::kNote1), "PLAIN NOTE");
  // Fields a line does not carry stay as they were.
  EXPECT_EQ(client.raw(c::kSettings), data::settings_block(c::kFirstDefaults));
  EXPECT_EQ(client.raw(c::kUpdateMarker), "UPDATE");
}

// Both texts count as 0 and so call for the date passed in; the 010195 the client was created with
// must not remain.
TEST(ApplyLine, DateOfZerosOrBlanksIsToday) {
  for (const char* date : {"00000000", "        "}) {
    Record client = data::new_client("010195", c::kFirstDefaults);
    Record line = data::blank_line();
    line.set_text(l::kDateAdded, date);
    apply_line(client, line, "033125");
    EXPECT_EQ(client.raw(c::kDateAdded), "033125") << '"' << date << '"';
  }
}

// Three fields differ but two are reported, in the order of the client-wide list.
TEST(ChangedFields, ClientWideFieldsOnly) {
  Record a = data::new_client("010195", c::kFirstDefaults);
  Record b = a;
  b.set_text(c::kAddress1, "NEW");
  b.set_text(c::kName2, "OTHER CASE");  // not client-wide
  b.set_text(c::kReference2, "R2");
  const auto changed = changed_fields(a, b);
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed[0].offset, c::kAddress1.offset);
  EXPECT_EQ(changed[1].offset, c::kReference2.offset);
}

TEST(VerificationLine, ColumnsAndCode) {
  Record line = data::blank_line();
  line.set_text(l::kClientNumber, "     1000.01");
  line.set_text(l::kName, "ANDERSON, ANNA WITH A NAME LONGER THAN 25");
  line.set_text(l::kName2, "LEASE REVIEW");
  const std::string plain = verification_line(line, 0);
  // The number and both name parts, padded to full width with a blank between them: 12 + 1 + 25 +
  // 1 + 25 = 64.
  ASSERT_EQ(plain.size(), 64u);
  EXPECT_EQ(plain.substr(0, 12), "     1000.01");
  EXPECT_EQ(plain.substr(13, 25), "ANDERSON, ANNA WITH A NAM");
  EXPECT_EQ(plain.substr(39, 25), "LEASE REVIEW             ");
  // The code adds two blanks and two digits, while code 0 above added nothing.
  EXPECT_EQ(verification_line(line, 50), plain + "  50");
}

}  // namespace
}  // namespace zelt::mvk
