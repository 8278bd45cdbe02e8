/*
 * Prints the files of an installation as text, with the catalog deciding how each is laid out.
 * dump_file turns a catalog entry into a path and picks a printer by the file's shape:
 * fixed-length records, block index entries or comma-separated text. The two record-based printers
 * share print_fields and cut the asked range to what exists, while the text printer ignores the
 * range and shows the whole file. list_files opens files only to measure them.
 */
#include "tools/dump/dump.h"

#include <algorithm>
#include <iomanip>

#include "datafiles/keyindex.h"
#include "foundation/record_file.h"
#include "foundation/text_file.h"

namespace zelt::dump {
namespace {

void print_fields(std::ostream& out, const Record& rec, const std::vector<NamedField>& fields,
                  const std::string& indent) {
  // The longest name sets the column, so the equals signs within one record line up.
  std::size_t width = 0;
  for (const auto& nf : fields) width = std::max(width, nf.name.size());
  for (const auto& nf : fields)
    out << indent << std::left << std::setw(static_cast<int>(width)) << nf.name << " = "
        << show_value(rec, nf.field) << "\n";
}

void dump_records(std::ostream& out, const std::string& path, const FileInfo& f, Range range) {
  RecordFile file(path, f.record_length, OpenMode::ReadOnly);
  const std::int64_t count = file.count();
  // A negative last means up to the end, and a larger one is cut to the count: with 10 records, 8
  // to 20 prints 8, 9 and 10, and 12 to 20 prints the heading alone.
  const std::int64_t last = range.last < 0 ? count : std::min(range.last, count);
  out << f.name << ": " << count << " records of " << f.record_length << " bytes\n";
  for (std::int64_t n = std::max<std::int64_t>(range.first, 1); n <= last; ++n) {
    const Record rec = file.read(n);
    const bool header = n == 1 && !f.header.empty();
    out << "record " << n << (header ? " (header)" : "") << "\n";
    // The header layout wins for record 1; otherwise a layout kept for this record number goes
    // before the general one.
    const auto own = f.by_record.find(static_cast<int>(n));
    print_fields(out, rec, header ? f.header : own != f.by_record.end() ? own->second : f.fields, "  ");
  }
}

void dump_block_index(std::ostream& out, const std::string& path, const FileInfo& f, Range range) {
  data::BlockIndex index(path, f.text_keys ? data::KeyKind::Text : data::KeyKind::Number,
                         OpenMode::ReadOnly);
  const Record header = index.header();
  const std::int64_t n = index.entry_count();
  out << f.name << ": " << index.file().count() << " records of 256 bytes, " << n << " entries\n";
  out << "record 1 (header)\n";
  print_fields(out, header, f.header, "  ");
  const std::int64_t last = range.last < 0 ? n : std::min(range.last, n);
  for (std::int64_t k = std::max<std::int64_t>(range.first, 1); k <= last; ++k) {
    const std::int64_t r = data::BlockIndex::record_of(k);
    const int at = data::BlockIndex::offset_of(k);
    // The entry count can claim more than the file holds, so the record number is tested before
    // read is asked for it.
    if (r > index.file().count()) {
      out << "entry " << k << ": past the end of the file (record " << r << ")\n";
      break;
    }
    const Record entry(index.file().read(r).slice(at, data::BlockIndex::kEntryLength));
    out << "entry " << k << " (record " << r << ", byte " << at << ")\n";
    print_fields(out, entry, f.fields, "  ");
  }
}

void dump_text(std::ostream& out, const std::string& path, const FileInfo& f) {
  TextFile file(path, TextFile::Mode::Input);
  out << f.name << ": text file\n";
  int line_no = 0;
  int item_no = 0;
  while (!file.eof()) {
    const std::string line = file.read_line();
    ++line_no;
    out << "line " << line_no << ": " << line << "\n";
    // Items split at commas, as a reader takes them one after the other.
    std::size_t start = 0;
    // The text "a, b," gives "a", "b" and "", since a trailing comma leaves an empty item; an
    // empty line also counts as one. item_no runs on across lines.
    for (;;) {
      const std::size_t comma = line.find(',', start);
      std::string item = line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      // For an item of blanks only, find_first_not_of returns npos, which min turns into the
      // item's size, so all of it goes.
      item.erase(0, std::min(item.find_first_not_of(' '), item.size()));
      out << "  item " << ++item_no << " = \"" << item << "\"\n";
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
}

}  // namespace

void dump_file(std::ostream& out, const Installation& inst, const FileInfo& f, Range range) {
  const std::string path = path_of(inst, f);
  switch (f.shape) {
    case Shape::Records:
      dump_records(out, path, f, range);
      break;
    case Shape::BlockIndex:
      dump_block_index(out, path, f, range);
      break;
    case Shape::Text:
      dump_text(out, path, f);
      break;
  }
}

void list_files(std::ostream& out, const Installation& inst) {
  out << "program directory " << inst.program_dir << "\n"
      << "data path         " << inst.data_path << "\n"
      << "archive path      " << inst.archive_path << "\n";
  for (const FileInfo& f : catalog()) {
    const std::string path = path_of(inst, f);
    out << std::left << std::setw(14) << f.name;
    if (!file_exists(path)) {
      out << "missing\n";
      continue;
    }
    if (f.shape == Shape::Text) {
      out << "text file\n";
      continue;
    }
    RecordFile file(path, f.record_length, OpenMode::ReadOnly);
    out << std::right << std::setw(10) << file.count() << " records of " << f.record_length << " bytes";
    // A remainder means the file does not end on a record boundary: 1000 bytes in 256-byte records
    // leave 232 over.
    if (file.size_bytes() % f.record_length != 0)
      out << " and " << file.size_bytes() % f.record_length << " bytes over";
    out << "\n";
  }
}

}  // namespace zelt::dump
