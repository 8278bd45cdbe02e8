// Streaming a whole record file front to back, for the passes that read
// every record of a 3.4 file once and write every record of its 3.5 file
// once.  Records are read and written in blocks of about a megabyte, so a
// pass costs about what copying its bytes costs, and the memory it takes
// does not depend on the size of the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zelt::conv {

// Reads records first .. last (from 1) of a file of `length`-byte records.
// A file that ends before `last` is error 62 naming the file and the first
// record it lacks; a missing file is error 53 unless no record is wanted.
class StreamReader {
 public:
  StreamReader(const std::string& path, int length, std::int64_t first, std::int64_t last);
  ~StreamReader();
  StreamReader(const StreamReader&) = delete;
  StreamReader& operator=(const StreamReader&) = delete;

  // The next record, or an empty view after the last one.  The view stays
  // valid until the next call.
  std::string_view next();
  // The number of the record next() returned last.
  std::int64_t record() const { return current_; }
  const std::string& path() const { return path_; }

 private:
  void fill();
  int fd_ = -1;
  int length_;
  std::string path_;
  std::int64_t current_;  // record last returned
  std::int64_t last_;
  std::string buffer_;
  std::size_t pos_ = 0;   // next record in buffer_
  std::size_t end_ = 0;   // bytes held in buffer_
};

// Writes a new file (an older file of that name is emptied first) record
// after record.  finish() writes what is left and closes the file; forcing
// it to the disk is the replacing rename's job (files.h).  A file destroyed
// without finish() is left short, which is why the passes only put a
// finished file in the old one's place.
class StreamWriter {
 public:
  StreamWriter(const std::string& path, int length);
  ~StreamWriter();
  StreamWriter(const StreamWriter&) = delete;
  StreamWriter& operator=(const StreamWriter&) = delete;

  // Appends one record: `rec` cut or blank-filled to the record length.
  void append(std::string_view rec);
  // A place for the next record, `length` bytes, filled with blanks; it is
  // part of the file once the next append/reserve/finish call comes.
  char* reserve();
  void finish();
  std::int64_t written() const { return written_; }
  const std::string& path() const { return path_; }

 private:
  void drain();
  int fd_ = -1;
  int length_;
  std::string path_;
  std::string buffer_;
  std::size_t end_ = 0;
  std::int64_t written_ = 0;
};

// Whole runs of records of a file read and written in place, for a pass
// that rewrites a few fields of every record of a file it does not replace
// (the client file of the receipt allocation pass), and the length of a new
// file written by record number.
class BlockFile {
 public:
  // A missing file is error 53 unless `create`.
  BlockFile(const std::string& path, int length, bool create);
  ~BlockFile();
  BlockFile(const BlockFile&) = delete;
  BlockFile& operator=(const BlockFile&) = delete;

  std::int64_t count() const;  // whole records the file holds
  // Records first .. first + buffer.size() / length - 1 into `buffer`; a
  // file that ends before them is error 62.
  void read(std::int64_t first, std::string& buffer) const;
  void write(std::int64_t first, std::string_view records);
  // The file holds exactly `records` records afterwards (added ones read
  // as zero bytes).
  void resize(std::int64_t records);
  // Forces the file to the disk and closes it.
  void finish();
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  int length_;
  std::string path_;
};

}  // namespace zelt::conv
