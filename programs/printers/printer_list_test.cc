// The list of available printers on the virtual screen, with pages smaller
// than the program's fifteen lines so that the paging can be seen.
#include "programs/printers/printer_list.h"

#include <gtest/gtest.h>

#include <string>

#include "datafiles/build_config.h"
#include "foundation/backend_virtual.h"
#include "foundation/editor.h"
#include "foundation/screen.h"
#include "tests/support/e2e.h"

namespace zelt::printers {
namespace {

// Demo printers: 1, 2, 3, 5, 6, 7 and 9 defined.
class ListTest : public ::testing::Test {
 protected:
  ListTest() {
    for (cfg::PrinterKind kind : {cfg::PrinterKind::Report, cfg::PrinterKind::Statement})
      cfg::write_printers(kind, data::build::demo_printers(kind), dir.file(cfg::printer_file_name(kind)));
  }

  int choose(const std::string& keys, int page_size) {
    vb = term::install_virtual_screen(keys);
    term::set_key_codes(term::KeyCodes{});
    term::screen().set_colours(15, 7, 0);
    PrinterFiles files(dir.path() + "/");
    return choose_from_list(files, cfg::PrinterKind::Report, 0, page_size);
  }

  // The screen at the k-th {SNAP} as rows.
  std::string row(std::size_t snap, int r) const {
    const std::string& text = vb->snapshots().at(snap);
    std::size_t at = text.find('\n') + 1;
    for (int k = 1; k < r; ++k) at = text.find('\n', at) + 1;
    std::string line = text.substr(at, text.find('\n', at) - at);
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
  }

  test::TempDir dir;
  term::VirtualBackend* vb = nullptr;
};

const std::string kPrompt = "Select Printer (1-15, ESC-return to printer selection";

TEST_F(ListTest, F4ShowsTheNextPageWhileRecordsRemain) {
  // Page 1: 1 2 3; page 2: 5 6 7; page 3: 9 and no record after it.
  EXPECT_EQ(choose("{SNAP}{F4}{SNAP}{PGDN}{SNAP}{F4}2{ENTER}", 3), 2);
  EXPECT_EQ(row(0, 6), "    1    LPT 1                                1");
  EXPECT_EQ(row(0, 8), "    3    LPT 3 LASER                          3");
  EXPECT_EQ(row(0, 10), kPrompt + ", F4-next screen): 01");
  EXPECT_EQ(row(1, 6), "    5    NETWORK LASER FRONT DESK             1               1");
  EXPECT_EQ(row(1, 8), "    7    LPT 1 DRAFT MODE                     1");
  EXPECT_EQ(row(1, 10), kPrompt + ", F4-next screen): 01");
  // A network printer's number stands at column 62 whatever the network
  // type; only its heading depends on network type 1.
  EXPECT_EQ(row(2, 6), "    9    NETWORK LINE PRINTER                 2               3");
  EXPECT_EQ(row(2, 7), "");
  EXPECT_EQ(row(2, 8), kPrompt + "): 01");
  // On the last page F4 is refused; a printer of an earlier page is taken.
  EXPECT_EQ(vb->total_bells(), 1);
}

TEST_F(ListTest, PageEndingAtTheLastDefinedPrinterStillOffersF4) {
  // Records 10-15 remain after printer 9 on a page of 7, all undefined: the
  // next page is empty and puts the prompt right under the headings.
  EXPECT_EQ(choose("{F4}{SNAP}{ESC}", 7), 0);
  EXPECT_EQ(row(0, 6), "");
  EXPECT_EQ(row(0, 7), kPrompt + "): 01");
}

TEST_F(ListTest, BackingOutPicksNothing) {
  EXPECT_EQ(choose("{BS}", 3), 0);
  EXPECT_EQ(choose("{ESC}", 15), 0);
}

}  // namespace
}  // namespace zelt::printers
