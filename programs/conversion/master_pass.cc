/*
 * Turns a 3.4 master file into its 3.5 file and a productivity file in one walk, where old record
 * r yields record r of both. The caller's MasterPass supplies lengths, offsets and limits, and
 * totals(r) supplies the sums gathered by the fee pass. Both outputs grow under ".new" names and
 * are finished before either takes its final name.
 */
#include <string>

#include "datafiles/masters.h"
#include "foundation/error.h"
#include "foundation/record_file.h"
#include "programs/conversion/files.h"
#include "programs/conversion/master_passes.h"
#include "programs/conversion/pass_support.h"
#include "programs/conversion/productivity.h"
#include "programs/conversion/record_stream.h"

namespace zelt::conv {

void convert_master(RunState& run, const MasterPass& pass,
                    const std::function<std::array<double, kGroups>(std::int64_t)>& totals) {
  const std::string old_path = run.data_file(pass.file);
  const std::string new_path = new_name(old_path);
  const std::string prod_path = run.data_file(pass.productivity_file);
  if (pass.count > pass.max_number) {
    fail(9, old_path + ": " + std::to_string(pass.count) + " records, more than the " +
                std::to_string(pass.max_number) + " the productivity totals hold");
  }
  // The block depends on the run's months alone, so one value serves all records.
  const int block = productivity_block(static_cast<int>(text_to_number(run.begin_month)),
                                       static_cast<int>(text_to_number(run.current_month)));

  StreamReader in(old_path, pass.old_length, 1, pass.count);
  StreamWriter out(new_path, pass.new_length);
  // The productivity file is new in 3.5: it is written whole and put in
  // place before the master file it belongs to replaces the old one.
  const std::string prod_new = new_name(prod_path);
  StreamWriter prod(prod_new, data::masters::kProductivityLength);
  // An empty view marks the end of the input.
  for (std::string_view old = in.next(); !old.empty(); old = in.next()) {
    const std::int64_t r = in.record();
    show_reading(pass.row, r);
    char* rec = out.reserve();
    // The kept bytes and the tail together make up the new record: for a timekeeper 59 bytes and
    // "1" give 60.
    put(rec, 0, old.substr(0, static_cast<std::size_t>(pass.copied)));
    put(rec, pass.copied, pass.tail);
    prod.append(productivity_record(std::string(old), pass.figures_offset, totals(r), block).bytes());
    show_writing(pass.row, r);
  }
  out.finish();
  prod.finish();
  finish_row(pass.row);
  replace_file(prod_new, prod_path);
  replace_file(new_path, old_path);
}

}  // namespace zelt::conv
