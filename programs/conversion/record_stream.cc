/*
 * Moves fixed-length records between files and memory with plain system calls. The stream reader
 * refills a block buffer when less than one record is left, and the stream writer empties its own
 * when the next record does not fit; the block file works at record positions without a buffer.
 * Interrupted calls are repeated, short transfers continued, and other failures raised with the
 * path.
 */
#include "programs/conversion/record_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "foundation/error.h"
#include "foundation/path_error.h"

namespace zelt::conv {
namespace {
constexpr std::size_t kBlockBytes = 1 << 20;

// Rounds the block down to whole records: 98-byte records give 10699 * 98 = 1048502 bytes. A
// record longer than a block still gets room for one.
std::size_t block_size(int length) {
  std::size_t per = kBlockBytes / static_cast<std::size_t>(length);
  return std::max<std::size_t>(per, 1) * static_cast<std::size_t>(length);
}
}  // namespace

StreamReader::StreamReader(const std::string& path, int length, std::int64_t first, std::int64_t last)
    : length_(length), path_(path), current_(first - 1), last_(last) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // A file that holds no record the count needs may be missing: the 3.4
  // programs create their files by opening them.
  if (fd_ < 0 && errno == ENOENT && last < first) return;
  if (fd_ < 0) fail_path(errno, path);
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  buffer_.resize(block_size(length));
}

StreamReader::~StreamReader() {
  if (fd_ >= 0) ::close(fd_);
}

void StreamReader::fill() {
  // Whole records only: the part of the block left over is moved to the
  // front and the rest read behind it.
  std::size_t rest = end_ - pos_;
  // Source and target may overlap, hence memmove.
  if (rest > 0) std::memmove(buffer_.data(), buffer_.data() + pos_, rest);
  pos_ = 0;
  end_ = rest;
  // Counts from the first record not yet returned, leftover bytes included, so nothing past last_
  // is read.
  std::int64_t wanted_records = last_ - current_;
  std::size_t wanted = std::min<std::size_t>(buffer_.size(), static_cast<std::size_t>(wanted_records) *
                                                                 static_cast<std::size_t>(length_));
  // The records already returned plus the bytes just moved to the front give the place where
  // reading goes on.
  off_t at = static_cast<off_t>(current_) * length_ + static_cast<off_t>(end_);
  while (end_ < wanted) {
    ssize_t n = ::pread(fd_, buffer_.data() + end_, wanted - end_, at);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail_errno(errno, path_);
    }
    if (n == 0) break;
    end_ += static_cast<std::size_t>(n);
    at += n;
  }
  // Reaching the end early is an error only when not even one whole record is held; complete
  // records before the end are still handed out first.
  if (end_ < static_cast<std::size_t>(length_)) {
    fail(62, path_ + ": the file ends before record " + std::to_string(current_ + 1) + " of " +
                 std::to_string(last_));
  }
}

std::string_view StreamReader::next() {
  // Must come before fill(): with no records wanted the file may be missing, leaving no descriptor
  // and an empty buffer.
  if (current_ >= last_) return {};
  if (end_ - pos_ < static_cast<std::size_t>(length_)) fill();
  std::string_view rec(buffer_.data() + pos_, static_cast<std::size_t>(length_));
  pos_ += static_cast<std::size_t>(length_);
  ++current_;
  return rec;
}

StreamWriter::StreamWriter(const std::string& path, int length) : length_(length), path_(path) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) fail_path(errno, path);
  buffer_.resize(block_size(length));
}

StreamWriter::~StreamWriter() {
  if (fd_ >= 0) ::close(fd_);
}

// A write may take fewer bytes than offered, so the loop goes on from `done` until the buffer is
// empty.
void StreamWriter::drain() {
  std::size_t done = 0;
  while (done < end_) {
    ssize_t n = ::write(fd_, buffer_.data() + done, end_ - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail_errno(errno, path_);
    }
    done += static_cast<std::size_t>(n);
  }
  end_ = 0;
}

// Draining starts the buffer over, so a pointer handed out earlier must not be used after the next
// call. The blanks also wipe what an earlier block left there.
char* StreamWriter::reserve() {
  if (end_ + static_cast<std::size_t>(length_) > buffer_.size()) drain();
  char* p = buffer_.data() + end_;
  std::memset(p, ' ', static_cast<std::size_t>(length_));
  end_ += static_cast<std::size_t>(length_);
  ++written_;
  return p;
}

void StreamWriter::append(std::string_view rec) {
  char* p = reserve();
  std::memcpy(p, rec.data(), std::min(rec.size(), static_cast<std::size_t>(length_)));
}

void StreamWriter::finish() {
  drain();
  if (::close(fd_) != 0) {
    // Cleared before the error is raised, so that the destructor does not close the descriptor a
    // second time.
    fd_ = -1;
    fail_errno(errno, path_);
  }
  fd_ = -1;
}

BlockFile::BlockFile(const std::string& path, int length, bool create) : length_(length), path_(path) {
  fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
  if (fd_ < 0) fail_path(errno, path);
}

BlockFile::~BlockFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::int64_t BlockFile::count() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) fail_errno(errno, path_);
  // The division drops an incomplete record at the end.
  return static_cast<std::int64_t>(st.st_size) / length_;
}

void BlockFile::read(std::int64_t first, std::string& buffer) const {
  std::size_t done = 0;
  const off_t at = static_cast<off_t>(first - 1) * length_;
  while (done < buffer.size()) {
    ssize_t n = ::pread(fd_, buffer.data() + done, buffer.size() - done, at + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      fail_errno(errno, path_);
    }
    if (n == 0) {
      // Names the first record not fully read: with first 1, 98-byte records and 200 bytes done, 1
      // + 200 / 98 is record 3.
      fail(62, path_ + ": the file ends before record " +
                   std::to_string(first + static_cast<std::int64_t>(done) / length_));
    }
    done += static_cast<std::size_t>(n);
  }
}

// `records` should hold whole records, as its size is not checked; writing past the end lengthens
// the file.
void BlockFile::write(std::int64_t first, std::string_view records) {
  std::size_t done = 0;
  const off_t at = static_cast<off_t>(first - 1) * length_;
  while (done < records.size()) {
    ssize_t n = ::pwrite(fd_, records.data() + done, records.size() - done, at + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      fail_errno(errno, path_);
    }
    done += static_cast<std::size_t>(n);
  }
}

void BlockFile::resize(std::int64_t records) {
  if (::ftruncate(fd_, static_cast<off_t>(records) * length_) != 0) fail_errno(errno, path_);
}

// Syncs before closing, because a successful close does not promise that the data reached the
// disk. If the sync fails, the descriptor stays open for the destructor to close.
void BlockFile::finish() {
  if (::fsync(fd_) != 0) fail_errno(errno, path_);
  int rc = ::close(fd_);
  fd_ = -1;
  if (rc != 0) fail_errno(errno, path_);
}

}  // namespace zelt::conv
