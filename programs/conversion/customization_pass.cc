// Customization file pass: zecustom.dta from its 3.4 items to the six lines
// of 3.5, written as zecustom.new and renamed over the old file, so that an
// interruption leaves the whole 3.4 file or the whole 3.5 file.  Items that
// hold a comma are written in double quotes, so each stays one item.
#include <string>
#include <vector>

#include "datafiles/config.h"
#include "datafiles/v34_transactions.h"
#include "foundation/error.h"
#include "foundation/record_file.h"
#include "foundation/text_file.h"
#include "programs/conversion/files.h"
#include "programs/conversion/pass_support.h"
#include "programs/conversion/passes.h"
#include "programs/conversion/places.h"

namespace zelt::conv {

namespace {
namespace cf = data::config;
namespace cu = data::v34::custom;

cf::Customization customization_35(const std::vector<std::string>& items, const RunState& run) {
  auto it = [&](int n) { return cu::item(items, n); };
  cf::Customization c;
  c.line(2) = {it(2), it(3), it(4), run.begin_month, it(5), it(6), it(7),
               it(8), it(9), it(15), it(16), "Y", "Y", "Y"};
  c.line(3) = {run.ledger_interface ? "Y" : "N", it(18), it(20), "N", it(21), "", it(22), it(23),
               items.size() > static_cast<std::size_t>(cu::kItems) ? it(cu::kOptionalItem) : "N"};
  c.line(4) = {"30", "60", "90", "120", "150"};
  std::vector<std::string>& line5 = c.line(5);
  line5 = {it(36), it(37), it(37)};
  for (int n = 38; n <= 50; ++n) line5.push_back(it(n));
  line5.push_back(it(cu::kArchivePath));
  c.line(6).clear();
  std::string defaults = cf::kFirstClientDefaults;
  for (std::size_t start = 0;;) {
    std::size_t comma = defaults.find(',', start);
    c.line(6).push_back(defaults.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return c;
}
}  // namespace

void customization_pass(RunState& run) {
  PlaceScope place(places::kConvCustomization);
  announce(0, "CONVERTING CUSTOMIZATION FILE.");
  const std::string path = cf::kCustomFileName;
  const std::string new_path = new_name(path);
  const cf::Customization c = customization_35(cu::read_items(path), run);
  {
    TextFile out(new_path, TextFile::Mode::Output);
    out.write(c.text());
    out.close();
  }
  replace_file(new_path, path);
}

}  // namespace zelt::conv
