// Statement customization pass: zeheader.dta (66 records of 62 bytes) to
// zeheader.new (83 records), the 3.4 texts moved to their new records and
// the texts that 3.5 adds put between them.
#include <array>
#include <string>

#include "datafiles/config.h"
#include "datafiles/v34_transactions.h"
#include "foundation/error.h"
#include "foundation/record_file.h"
#include "programs/conversion/files.h"
#include "programs/conversion/pass_support.h"
#include "programs/conversion/passes.h"
#include "programs/conversion/places.h"
#include "programs/conversion/record_stream.h"

namespace zelt::conv {

namespace {

// New records first .. last take the 3.4 records from `old_first` on; the
// records between the runs are added texts.  3.4 records 24, 31, 33 and 58
// are not carried over.
struct Run {
  int first, last, old_first;
};
constexpr std::array<Run, 8> kRuns{{{1, 23, 1},
                                    {27, 32, 25},
                                    {35, 35, 32},
                                    {38, 52, 34},
                                    {55, 59, 49},
                                    {66, 69, 54},
                                    {72, 77, 59},
                                    {82, 83, 65}}};

}  // namespace

void statement_custom_pass(RunState&) {
  PlaceScope place(places::kConvStatementTexts);
  namespace cf = data::config;
  announce(0, "CONVERTING STATEMENT CUSTOMIZATION FILE.");
  const std::string old_path = cf::kHeaderFileName;
  const std::string new_path = new_name(old_path);
  StreamReader in(old_path, data::v34::header::kRecordLength, 1, data::v34::header::kRecords);
  std::vector<std::string> old;
  for (std::string_view r = in.next(); !r.empty(); r = in.next()) old.emplace_back(r);

  StreamWriter out(new_path, cf::kHeaderLength);
  for (int n = 1; n <= cf::kHeaderRecords; ++n) {
    if (const cf::AddedText* added = cf::added_35_text(n)) {
      out.append(cf::encode_header_text(added->text, added->length).bytes());
      continue;
    }
    const Run* run = nullptr;
    for (const Run& r : kRuns) {
      if (n >= r.first && n <= r.last) run = &r;
    }
    if (run == nullptr) fail(51, new_path + ": no source for record " + std::to_string(n));
    out.append(old.at(static_cast<std::size_t>(run->old_first + (n - run->first) - 1)));
  }
  out.finish();
  replace_file(new_path, old_path);
}

}  // namespace zelt::conv
