// Printing the records of an installation's files as named fields.
#pragma once

#include <cstdint>
#include <ostream>

#include "tools/dump/catalog.h"

namespace zelt::dump {

struct Range {
  std::int64_t first = 1;
  std::int64_t last = -1;  // -1: to the end
};

// Every record of `f` in `range` (block index: every entry; the text file:
// its lines and items), one "name = value" line per field.
void dump_file(std::ostream& out, const Installation& inst, const FileInfo& f, Range range = {});

// One line per known file: its name, path, record length and number of
// records (or "missing").
void list_files(std::ostream& out, const Installation& inst);

}  // namespace zelt::dump
