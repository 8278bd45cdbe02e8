// The files of an installation that zedump knows: where each lives, its
// record length and the named fields of its header record and of its other
// records.  The field positions come from the data-file modules; this table
// only gives them the names the inspector prints.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "foundation/record.h"

namespace zelt::dump {

enum class Folder { Program, Data, Archive };

struct NamedField {
  std::string name;
  Field field;
};

enum class Shape {
  Records,      // every record through `fields` (record 1 through `header` when it has one)
  BlockIndex,   // 256-byte records of 16 entries behind a header record
  Text,         // a text file of comma-separated items (the customization file)
};

struct FileInfo {
  std::string name;  // base name, e.g. "znclient.dta"
  Folder folder = Folder::Data;
  int record_length = 0;
  Shape shape = Shape::Records;
  std::vector<NamedField> header;  // record 1, when the file has a header record
  std::vector<NamedField> fields;  // data records (block index: the fields of one entry)
  bool text_keys = false;          // block index with 8-character text keys
  // Records with layouts of their own (the system log), by record number;
  // the other records show through `fields`.
  std::map<int, std::vector<NamedField>> by_record = {};
};

// Every known file, in the order zedump lists them.
const std::vector<FileInfo>& catalog();

// The file named `name` (case-insensitive), or nullptr.
const FileInfo* find_file(const std::string& name);

// Where the files of an installation lie: the program directory and the
// data and archive paths read from its customization file.
struct Installation {
  std::string program_dir;  // with a trailing "/"
  std::string data_path;    // data_path as the programs use it, made absolute
  std::string archive_path;
};

// Reads the customization file of `dir` for the data and archive paths;
// relative paths count from `dir`.  A missing customization file is error 53.
Installation locate(const std::string& dir);

std::string path_of(const Installation& inst, const FileInfo& f);

// A field's value as the inspector shows it: texts in double quotes, numbers
// by the number-to-text rule (double precision).
std::string show_value(const Record& rec, const Field& f);

}  // namespace zelt::dump
