// File steps the conversion passes share: putting a finished ".new" file in
// the old file's place, and checking the counts and pointers read from 3.4
// files before they are used.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/record_file.h"

namespace zelt::conv {

// Puts the finished `new_path` in the place of `old_path` (the
// foundation's replacing rename): after a crash the old name holds either
// the whole old file or the whole new one.
inline void replace_with_new(const std::string& old_path, const std::string& new_path) {
  replace_file(new_path, old_path);
}

// A record pointer (or count) read from a 3.4 file as a record number:
// a whole number from 0 to `last`.  Anything else is error 62 naming the
// file, the record and the value.
std::int64_t checked_pointer(double value, std::int64_t last, const std::string& file,
                             std::int64_t record);

// The file must hold at least `records` whole records: a file shorter than
// its count is error 62 naming it.
void require_records(const RecordFile& f, std::int64_t records);

// The same for a file read through a ChainReader.
class ChainReader;
class RecordBlocks;
void require_records(const ChainReader& f, std::int64_t records);
void require_records(const RecordBlocks& f, std::int64_t records);

// A two-character 3.4 number made three characters by a "0" in front
// ("07" -> "007"); a number written with a leading blank (" 7") becomes
// "007" as well, not "0 7".
std::string zero_widened(const std::string& two);

// Carries the MBF number of a Single or Double field of `from` into the
// field of the same width of `to` without decoding it: the bytes as they
// stand, or zero bytes for a zero (an exponent byte of 0).
void copy_number(Record& to, const Field& to_field, const Record& from, const Field& from_field);

// Sets a Double pointer field to the record number n (0 or above, below
// 2^53): the same bytes as Record::set_number, built straight from the
// whole number.
void set_pointer(Record& to, const Field& field, std::int64_t n);

// Bounds a walk along a chain of one file: at most `limit` steps (the
// number of records the file holds), so a chain that loops ends with
// error 62 instead of running for ever.
class ChainWalk {
 public:
  ChainWalk(std::string file, std::int64_t limit) : file_(std::move(file)), limit_(limit) {}
  // Counts one more record of the walk.
  void step(std::int64_t record);

 private:
  std::string file_;
  std::int64_t limit_;
  std::int64_t steps_ = 0;
};

// Reads the records of a finished file (a 3.4 file, or a new file of an
// earlier pass) through a window of whole records, so that reading along
// chains that mostly run forwards costs few system calls.  A record past
// the end of the file is error 62 naming the file: in a 3.4 file it is a
// pointer or count that the file does not hold.
class ChainReader {
 public:
  ChainReader(const std::string& path, int record_length);
  ~ChainReader();
  ChainReader(const ChainReader&) = delete;
  ChainReader& operator=(const ChainReader&) = delete;

  const std::string& path() const { return path_; }
  std::int64_t count() const { return count_; }
  Record read(std::int64_t n);
  // The bytes of record n in the window, valid until the next read or view.
  std::string_view view(std::int64_t n);

 private:
  int fd_ = -1;
  int length_;
  std::string path_;
  std::int64_t count_ = 0;
  std::int64_t first_ = 0;  // first record in the window
  std::int64_t held_ = 0;   // records in the window
  std::string window_;
};

// Writes a new file whose records mostly come in ascending order: records
// that follow on from the last one collect in a buffer that goes to the
// disk in large writes; any other write, and any read, of a record is
// served from the buffer or the file.  The file is made empty when the
// writer is made (a ".new" left by an earlier run is replaced), unless
// `keep` asks for the records already there to stay (a pass that rewrites
// a new file of its own in place).  close() writes the rest; a failed
// write (a full disk) is an error.
class ChainWriter {
 public:
  ChainWriter(const std::string& path, int record_length, bool keep = false);
  ~ChainWriter();
  ChainWriter(const ChainWriter&) = delete;
  ChainWriter& operator=(const ChainWriter&) = delete;

  const std::string& path() const { return path_; }
  void write(std::int64_t n, const Record& rec);
  Record read(std::int64_t n);
  void flush();
  void close();

 private:
  void put(std::int64_t n, const std::string& bytes);
  int fd_ = -1;
  int length_;
  std::string path_;
  std::int64_t first_ = 1;  // record of the buffer's first byte
  std::string buffer_;
};

// A file of records read and rewritten in place in an order that mostly
// runs forwards (the client file along its number chain): one block of
// records is held at a time, read whole when a record of it is first
// wanted and written whole when another block is wanted or at flush().
// Records past the end of the file read as zero bytes; a record past the
// end of the file that is wanted must be checked by the caller.
class RecordBlocks {
 public:
  RecordBlocks(const std::string& path, int record_length);
  ~RecordBlocks();
  RecordBlocks(const RecordBlocks&) = delete;
  RecordBlocks& operator=(const RecordBlocks&) = delete;

  const std::string& path() const { return path_; }
  std::int64_t count() const { return count_; }
  Record read(std::int64_t n);
  void write(std::int64_t n, const Record& rec);
  void flush();
  void close();

 private:
  void hold(std::int64_t n);
  int fd_ = -1;
  int length_;
  std::string path_;
  std::int64_t count_ = 0;
  std::int64_t block_ = -1;  // block held, records block_ * kPer + 1 ...
  bool dirty_ = false;
  std::string data_;
};

}  // namespace zelt::conv
