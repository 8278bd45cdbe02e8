// The 3.5 client record of a 3.4 client record, byte range by byte range.
#include <gtest/gtest.h>

#include <string>

#include "datafiles/client.h"
#include "tests/support/bytes.h"
#include "datafiles/v34_client.h"
#include "programs/conversion/client_ledger.h"
#include "programs/conversion/files.h"

namespace zelt::conv {
namespace {

namespace o34 = data::v34::client;
using test::dbl;

// A 3.4 client whose every byte tells where it came from: offset i holds
// the character 'A' + i % 26, with the fields the mapping tests set apart.
Record sample_client() {
  std::string b(o34::kRecordLength, ' ');
  for (int i = 0; i < o34::kRecordLength; ++i) b[static_cast<std::size_t>(i)] = static_cast<char>('A' + i % 26);
  // The letters give a wrong source away: offset 417 holds 'B' and offset 402 holds 'M', so a
  // piece copied without its shift would not match.
  Record c(b);
  // The three timekeepers stand for the three forms of a number: led by a blank, two digits, and
  // led by a zero.
  c.set_text(o34::kPrimaryTimekeeper, " 7");
  c.set_text(o34::kSecondaryTimekeeper, "12");
  c.set_text(o34::kOriginatingTimekeeper, "03");
  c.set_text(o34::kSetting561, "X");
  c.set_text(o34::kSetting562, "01");
  c.set_text(o34::kSetting564, "Y");
  c.set_text(o34::kSetting565, "5");
  c.set_text(o34::kSetting566, "07");
  c.set_text(o34::kSetting568, "N");
  // Small letters do not occur in the filling pattern, so a setting taken from a neighbouring byte
  // shows up at once.
  c.set_text(o34::kSetting569, "q");
  c.set_text(o34::kSetting570, "r");
  c.set_text(o34::kSetting571, "30");
  c.set_text(o34::kSetting573, "s");
  c.set_text(o34::kSetting574, "t");
  c.set_text(o34::kSetting575, "u");
  c.set_text(o34::kSetting576, "v");
  c.set_text(o34::kSetting577, "w");
  c.set_number(o34::kCostAmount, 4321);
  c.set_text(o34::kMarker, "MARKER");
  // Six bytes other than "UPDATE", so the new marker has to come from kMarker.
  c.set_text(o34::kUpdateFlag, "OTHER ");
  return c;
}

TEST(ClientPass, EveryRangeOfTheNewRecordFollowsTheRules) {
  const Record old = sample_client();
  RunState run;
  run.default_client_flag = true;
  for (char t : {'E', 'A'}) {
    SCOPED_TRACE(std::string(1, t));
    run.cost_treatment = t;
    const Record c = convert_client(old, run);
    // Stops here on a wrong length, before the slices below could reach past the end.
    ASSERT_EQ(c.size(), 710u);
    const std::string zero8(8, '\0');
    struct Range {
      int offset;
      std::string bytes;
    };
    // The ranges follow each other without a gap from 0 to 710, each offset being the one before
    // plus its length (402 + 9 = 411). A changed layout has to keep this so, or some bytes go
    // unchecked.
    const Range ranges[] = {
        {0, old.slice(0, 402)},
        {402, old.slice(417, 9)},
        {411, "007"},  // " 7" widened
        {414, "012"},
        {417, "003"},
        {420, old.slice(404, 3)},
        {423, old.slice(409, 3)},
        {426, old.slice(414, 3)},
        {429, old.slice(426, 3)},
        {432, "N"},
        {433, std::string(72, '\0')},
        {505, old.slice(493, 16)},
        {521, "XN01S50 07r"},
        {532, t == 'E' ? "w1" : "01"},
        {534, t == 'E' ? "0" : "w"},
        {535, "tqBSN30"},
        {542, "vsuu"},
        {546, old.slice(626, 8)},
        {554, t == 'E' ? dbl(4321) : zero8},
        {562, t == 'E' ? zero8 : dbl(4321)},
        {570, old.slice(674, 8)},
        {578, "MARKER"},
        {584, old.slice(702, 74)},
        {658, old.slice(776, 8)},
        {666, zero8 + zero8 + zero8},  // allocation and ledger pointers 0
        {690, "0000"},
        {694, std::string(16, '\0')},
    };
    // The length comes from the expected string, zero bytes included, and a mismatch does not end
    // the loop, so one run reports every wrong range.
    for (const Range& r : ranges) {
      EXPECT_EQ(c.slice(r.offset, static_cast<int>(r.bytes.size())), r.bytes) << "offset " << r.offset;
    }
  }
}

// Takes the branches the sample client leaves out: setting 565 as "N", 568 as "Y", 564 other than
// "Y", and the update flag set.
TEST(ClientPass, SettingsAndMarkerVariants) {
  Record old = sample_client();
  RunState run;
  old.set_text(o34::kSetting565, "N");
  old.set_text(o34::kSetting568, "Y");
  old.set_text(o34::kSetting564, "N");
  old.set_text(o34::kUpdateFlag, "UPDATE");
  const Record c = convert_client(old, run);
  EXPECT_EQ(c.slice(522, 1), "D");
  // Four bytes over two settings: the "N" of setting 5, then setting 6 as "N" filled up to three
  // characters.
  EXPECT_EQ(c.slice(525, 4), "NN  ");
  EXPECT_EQ(c.slice(538, 1), "N");  // no default client flag
  EXPECT_EQ(c.slice(578, 6), "UPDATE");
}

TEST(ClientPass, TwoCharacterNumbersWidenWithALeadingZero) {
  // A blank before a digit turns into a zero, but two blanks stay blank behind the added zero, so
  // an empty number does not become "000".
  const std::pair<const char*, const char*> cases[] = {{"07", "007"}, {" 7", "007"}, {"12", "012"}, {"  ", "0  "}};
  for (const auto& [two, three] : cases) EXPECT_EQ(zero_widened(two), three) << "'" << two << "'";
}

// The numbers sit at the edges of a byte (255, 256), above 31 bits (2147483649) and at 2^52 + 1,
// which a double still holds exactly. Whole records are compared, so a byte written outside
// offsets 4 to 11 would show too.
TEST(ClientPass, PointersAreTheBytesOfTheirNumbers) {
  for (std::int64_t n : {INT64_C(0), INT64_C(1), INT64_C(2), INT64_C(3), INT64_C(255), INT64_C(256), INT64_C(1000),
                         INT64_C(123457), INT64_C(2147483649), (INT64_C(1) << 52) + 1}) {
    Record a(16, ' '), b(16, ' ');
    set_pointer(a, Field{4, 8, Kind::Double}, n);
    b.set_number(Field{4, 8, Kind::Double}, static_cast<double>(n));
    EXPECT_EQ(a.bytes(), b.bytes()) << n;
  }
}

}  // namespace
}  // namespace zelt::conv
