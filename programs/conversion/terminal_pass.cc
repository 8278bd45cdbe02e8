// Terminal file pass: zeterm.dta (74-byte records) to zeterm.new (54-byte
// records) in the program directory.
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

// Nothing before the last step writes to the old path, so a run that stops earlier in this pass
// leaves the 3.4 file as it was.
void terminal_pass(RunState&) {
  PlaceScope place(places::kConvTerminals);
  namespace t34 = data::v34::terminal;
  namespace cf = data::config;
  announce(1600, "CONVERTING TERMINAL FILE.");
  const std::string old_path = cf::kTerminalFileName;
  const std::string new_path = new_name(old_path);
  std::int64_t terminals = 0;
  {
    StreamReader head(old_path, t34::kRecordLength, 1, 1);
    // The count stands in record 1, so a reader of its own fetches it before the range of the main
    // one can be given.
    terminals = static_cast<std::int64_t>(number_at(head.next(), t34::kCount));
  }
  // With a count of 0 the range below is record 1 alone; a count of 3 gives records 1 to 4.
  if (terminals < 0) terminals = 0;
  StreamReader in(old_path, t34::kRecordLength, 1, terminals + 1);
  StreamWriter out(new_path, cf::kTerminalLength);
  // Record 1 is cut to the new length and otherwise taken over as it is. Reading it here also
  // moves `in` on, so the loop starts at the first terminal.
  out.append(in.next().substr(0, static_cast<std::size_t>(cf::kTerminalLength)));
  for (std::string_view old = in.next(); !old.empty(); old = in.next()) {
    char* rec = out.reserve();
    put(rec, cf::kTerminalText1.offset, field(old, t34::kText1));
    put(rec, cf::kTerminalFlag.offset, field(old, t34::kField).substr(0, 1));
    put(rec, cf::kTerminalText2.offset, field(old, t34::kText2));
    put(rec, cf::kTerminalPrinter1.offset, "01");
    put(rec, cf::kTerminalPrinter2.offset, "01");
  }
  out.finish();
  replace_file(new_path, old_path);
}

}  // namespace zelt::conv
