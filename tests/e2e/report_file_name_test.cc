// A report saved to a file is made under the name as the operator typed it,
// its case kept, while the screen shows the name in capitals.
#include <gtest/gtest.h>

#include <string>

#include "datafiles/build_masters.h"
#include "tests/e2e/zeedetc_fixture.h"

namespace zelt::test {
namespace {

TEST(SavedReport, FileKeepsTheCaseOfTheNameAsTyped) {
  EdetcOffice office;
  data::build::write_categories(office.data(), {{1, "LITIGATION"}, {4, "TAX"}});
  auto r = office.job(3, "{ESC}{ENTER}S{ENTER}tclist.txt{ENTER}{ENTER}{ENTER}{ENTER}{SNAP}Y{ENTER}{ENTER}");
  ASSERT_EQ(r.status, 0) << r.err;
  const Snapshot& dialog = r.nth("zeedetc");
  EXPECT_TRUE(dialog.contains("PATH & FILENAME: TCLIST.TXT ")) << dialog.dump();
  ASSERT_TRUE(file_exists(office.data() + "tclist.txt"));
  EXPECT_NE(read_file(office.data() + "tclist.txt").find("  4 TAX"), std::string::npos);
  EXPECT_FALSE(file_exists(office.data() + "TCLIST.TXT"));
}

}  // namespace
}  // namespace zelt::test
