// Random-access files of fixed-length records, addressed by number from 1.
//
// Record n occupies bytes (n - 1) * L to n * L - 1; the number of records is
// the file length / L, whole part (a partial last record is never cut off).
// Reads and writes go straight to the file with pread/pwrite, so other work
// stations see the writes in the order the job makes them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/record.h"

namespace zelt {

enum class OpenMode {
  Create,     // create the file when it is missing (the programs' usual open)
  MustExist,  // a missing file is error 53
  ReadOnly,   // must exist; opened for reading only
};

// Memory for the whole of a loaded file: mapped pages, in huge pages where
// the system gives them, so that records read in any order do not each miss
// the address cache.
class FileImage {
 public:
  FileImage() = default;
  explicit FileImage(std::size_t size);
  ~FileImage();
  FileImage(FileImage&& other) noexcept;
  FileImage& operator=(FileImage&& other) noexcept;
  FileImage(const FileImage&) = delete;
  FileImage& operator=(const FileImage&) = delete;

  char* data() { return data_; }
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  void shrink(std::size_t size) { size_ = size < size_ ? size : size_; }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t mapped_ = 0;
};

class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const std::string& path, int record_length, OpenMode mode = OpenMode::Create);
  ~RecordFile();
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  void open(const std::string& path, int record_length, OpenMode mode = OpenMode::Create);
  void close();
  bool is_open() const { return fd_ >= 0; }

  const std::string& path() const { return path_; }
  int record_length() const { return length_; }
  std::int64_t size_bytes() const;  // length of the file in bytes
  std::int64_t count() const;       // size_bytes() / record_length()

  // Record n (from 1).  A record past the end of the file reads as zero
  // bytes; a record the file holds only in part (a cut-off last record) is
  // error 62 naming the file and record.  n < 1 is error 63.
  Record read(std::int64_t n) const;
  // Record n as far as the file holds it, the missing bytes zero bytes, and
  // in *got (when given) how many bytes the file held: for readers whose
  // format allows a short last record (text lines without their line end).
  Record read_as_found(std::int64_t n, std::size_t* got = nullptr) const;
  // Record n into `out` when the file holds all of it; false (out
  // unchanged) when the file ends before its last byte.  One read, no look
  // at the file's length.
  bool read_present(std::int64_t n, Record& out) const;
  // Records first .. first + n - 1 straight into out[0 .. n - 1] (each made
  // the record length), in as few reads as the system takes: for a job that
  // reads a file in record order.  The number of whole records read; fewer
  // than n where the file ends before (the records after them unchanged
  // but for their length).
  std::size_t read_many(std::int64_t first, Record* out, std::size_t n) const;

  // Reads the whole file into memory with a few large reads; from then on
  // read() and count() are served from memory (read-only files, for a job
  // that reads every record, such as the installation check).
  void load();
  bool loaded() const { return loaded_; }
  // Writes rec (cut or space-padded to L) as record n; writing after the last
  // record extends the file.
  void write(std::int64_t n, const Record& rec);
  // Writes records count()+1 .. n, each a copy of `empty`, in ascending order
  // (in batches).
  void extend_to(std::int64_t n, const Record& empty);
  // Writes whole records from record `first` on in one write (bytes: a
  // multiple of the record length).
  void write_bytes(std::int64_t first, std::string_view bytes);
  // Forces the written records to the disk.
  void flush();

 private:
  int fd_ = -1;
  int length_ = 0;
  std::string path_;
  bool network_disk_ = false;  // writes are noted for the system lock's release
  bool loaded_ = false;
  FileImage image_;  // the whole file, once loaded
  // Reads up to length_ bytes of record n into buf; the number read.
  std::size_t read_bytes(std::int64_t n, char* buf) const;
};

// Writes records in ascending order from one record number on, in batches
// of about a megabyte, each one pwrite: the way to write a file from its
// start or to extend it.  finish() writes what is left (the destructor
// writes it too, but cannot report a failure).
class SequentialWriter {
 public:
  SequentialWriter(RecordFile& f, std::int64_t first);
  ~SequentialWriter();
  SequentialWriter(const SequentialWriter&) = delete;
  SequentialWriter& operator=(const SequentialWriter&) = delete;

  // Adds the next record (cut or space-padded to the record length).
  void add(const Record& rec);
  void add(std::string_view bytes);
  // The record number the next add() writes.
  std::int64_t next() const { return first_ + pending_; }
  void finish();

 private:
  void write_out();
  RecordFile& file_;
  std::int64_t first_;    // record number of buf_'s first record
  std::int64_t pending_ = 0;
  std::string buf_;
};

// For the tools that inspect damaged installations (zedump): from this call
// on, read() gives a record the file holds only in part as found, its
// missing bytes zero bytes, instead of error 62, so that the damage can be
// reported with the rest.  The programs never call it.
void read_cut_records_as_found();

bool file_exists(const std::string& path);
void remove_file(const std::string& path);                       // error 53 when missing
// Removes the file when it is there; false when it was not (another
// station may have removed a shared file a moment before).
bool remove_if_present(const std::string& path);
void rename_file(const std::string& from, const std::string& to);  // error 58 when `to` exists
// Puts the finished file `new_path` in the place of `old_path` so that a
// station opening `old_path` at any moment finds either the old file whole
// or the new one whole, and a crash leaves one of the two: the new file is
// flushed to the disk, renamed over the old one in one step, and the folder
// is flushed so the new name survives a crash.  `old_path` need not exist.
// A missing `new_path` is error 53; a folder at `old_path` is error 75.
void replace_file(const std::string& new_path, const std::string& old_path);

}  // namespace zelt
