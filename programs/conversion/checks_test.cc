// The disk-space check: the estimate of what the conversion needs, the
// rule "needed < free" and its message.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/backend_virtual.h"
#include "foundation/screen.h"
#include "programs/conversion/checks.h"

namespace zelt::conv {
namespace {

TEST(DiskSpace, NeededIsTheLargestNewFileRoundedDownToAKilobytePlus200000) {
  Counts c;
  c.clients = 100;      // 71000
  c.ledger = 1000;      // 234000: with the clients 305000
  c.fees = 4000;        // 296000
  c.costs = 10;
  c.receipts = 10;
  c.fee_archive = 5000;  // 385000, the largest
  c.cost_archive = 10;
  EXPECT_EQ(needed_bytes(c, false), 385000u / 1024 * 1024 + 200000);
  c.fee_archive = 0;
  EXPECT_EQ(needed_bytes(c, false), 305000u / 1024 * 1024 + 200000);
  // The archive-only run counts the archives alone.
  c.cost_archive = 2000;  // 154000
  EXPECT_EQ(needed_bytes(c, true), 154000u / 1024 * 1024 + 200000);
  // Counts beyond what 16 or 32 bits hold.
  c.ledger = 40000000;  // 9.36 GB
  EXPECT_EQ(needed_bytes(c, false), (71000u + 9360000000u) / 1024 * 1024 + 200000);
}

TEST(DiskSpace, ExactlyEnoughFailsWithTheMessage) {
  term::install_screen(std::make_unique<term::Screen>(std::make_unique<term::VirtualBackend>("zeconv35")));
  term::Screen& sc = term::screen();
  EXPECT_TRUE(space_enough(300000, 300001));
  EXPECT_FALSE(space_enough(5000000000, 5000000000));
  sc.clear();
  sc.position(1000);
  EXPECT_FALSE(space_enough(5000000000, 1000));
  EXPECT_EQ(sc.row_text(10).find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(sc.text_at(1100, 62), "There is not enough available disk space to do the conversion.");
  EXPECT_EQ(sc.text_at(1200, 74), "The disk space available is 1000 bytes and you need 5000000000 bytes.     ");
  EXPECT_EQ(sc.text_at(1300, 77), "You will need to free 4999999000 bytes before continuing with the conversion.");
}

}  // namespace
}  // namespace zelt::conv
