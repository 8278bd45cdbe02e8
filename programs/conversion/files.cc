/*
 * Moves fixed-length records between disk and memory by record number, counted from 1, so record n
 * starts at byte (n - 1) * length. A reader with a sliding window, a writer that gathers
 * consecutive records and a block holder that rewrites in place share the same open, pread and
 * pwrite helpers, which turn system errors into failures naming the path. The two writing classes
 * keep changes in memory until flush() or close(); their destructors only close the descriptor, so
 * close() must be called for the last records to reach the file. Beside them stand checks on
 * counts and pointers, and helpers that handle number fields as bytes.
 */
#include "programs/conversion/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "foundation/error.h"
#include "foundation/numtext.h"

namespace zelt::conv {
std::int64_t checked_pointer(double value, std::int64_t last, const std::string& file,
                             std::int64_t record) {
  // The negated first test also catches NaN, which compares false with everything. The range is
  // settled before the cast, because converting a double that does not fit is undefined. With last
  // = 50, the values 0 and 50 pass, while -1, 12.5 and 51 fail.
  if (!(value >= 0) || value > static_cast<double>(last) || value != std::floor(value)) {
    fail(62, file + " record " + std::to_string(record) + ": pointer or count " +
                 number_to_text(value, Precision::Double) + " outside 0-" +
                 std::to_string(last));
  }
  return static_cast<std::int64_t>(value);
}

void require_records(const RecordFile& f, std::int64_t records) {
  if (f.count() < records) {
    fail(62, f.path() + " holds " + std::to_string(f.count()) + " records of " +
                 std::to_string(f.record_length()) + " bytes, its count needs " +
                 std::to_string(records));
  }
}

namespace {
// Serves both classes through their path() and count(), since they have no common base.
template <class File>
void require_counted(const File& f, std::int64_t records) {
  if (f.count() < records) {
    fail(62, f.path() + " holds " + std::to_string(f.count()) + " records, its count needs " +
                 std::to_string(records));
  }
}
}  // namespace

void require_records(const ChainReader& f, std::int64_t records) { require_counted(f, records); }
void require_records(const RecordBlocks& f, std::int64_t records) { require_counted(f, records); }

void copy_number(Record& to, const Field& to_field, const Record& from, const Field& from_field) {
  const std::size_t w = static_cast<std::size_t>(from_field.width);
  const char* src = from.bytes().data() + from_field.offset;
  char* dst = to.bytes().data() + to_field.offset;
  // A zero exponent byte makes the number zero whatever the other bytes hold, so leftover mantissa
  // bytes are not carried over.
  if (src[w - 1] == 0) {
    std::fill(dst, dst + w, '\0');
  } else {
    std::copy(src, src + w, dst);
  }
}

void set_pointer(Record& to, const Field& field, std::int64_t n) {
  char* dst = to.bytes().data() + field.offset;
  // Zero has no leading one bit to place, and __builtin_clzll is undefined for it. From 2^53 up a
  // whole number may not fit a double exactly, so these values take the ordinary route.
  if (n <= 0 || n >= (INT64_C(1) << 53)) {
    to.set_number(field, static_cast<double>(n));
    return;
  }
  // The number is shifted until its leading one bit is bit 55. For n = 5, bits is 3 and m is 5 <<
  // 53; byte 6 is 0xA0 masked to 0x20, and byte 7 is 131. The mask drops the leading one, which
  // the format implies, and leaves the sign bit clear for a positive number.
  int bits = 64 - __builtin_clzll(static_cast<unsigned long long>(n));
  const std::uint64_t m = static_cast<std::uint64_t>(n) << (56 - bits);
  for (int i = 0; i < 6; ++i) dst[i] = static_cast<char>((m >> (8 * i)) & 0xFF);
  dst[6] = static_cast<char>((m >> 48) & 0x7F);
  dst[7] = static_cast<char>(128 + bits);
}

std::string zero_widened(const std::string& two) {
  // Only a blank followed by a digit is rewritten; two blanks, for example, just get the "0" in
  // front and keep both blanks.
  if (two.size() == 2 && two[0] == ' ' && two[1] >= '0' && two[1] <= '9') return std::string("00") + two[1];
  return "0" + two;
}

void ChainWalk::step(std::int64_t record) {
  // A walk of exactly limit_ records passes. One step more must have met some record twice, when
  // limit_ is the number of records in the file.
  if (++steps_ > limit_) {
    fail(62, file_ + ": the chain through record " + std::to_string(record) +
                 " loops (more than " + std::to_string(limit_) + " records)");
  }
}

namespace {

constexpr std::size_t kWindowBytes = 1 << 18;
constexpr std::size_t kBufferBytes = 1 << 20;
// The part of a ChainReader's window kept before the record it is read
// for: 1/kWindowBehind of it.
constexpr std::int64_t kWindowBehind = 16;

// pread of the whole range, or an error naming the file.
std::size_t read_at(int fd, char* to, std::size_t bytes, std::int64_t offset, const std::string& path) {
  std::size_t done = 0;
  while (done < bytes) {
    ssize_t got = ::pread(fd, to + done, bytes - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      fail_errno(errno, path);
    }
    // End of file is no error here; the returned count is simply short. ChainReader::view() checks
    // it, while ChainWriter::read() and RecordBlocks::hold() rely on their buffers being
    // zero-filled beforehand.
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

// Opens an existing file of records and counts its whole records.
int open_records(const std::string& path, int flags, int length, std::int64_t& count) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) fail_errno(errno, path);
  const off_t size = ::lseek(fd, 0, SEEK_END);
  if (size < 0) {
    // close() may change errno, so the lseek error is saved first.
    const int err = errno;
    ::close(fd);
    fail_errno(err, path);
  }
  // The division drops a partial record at the end: 2250 bytes of 110-byte records count as 20.
  count = static_cast<std::int64_t>(size) / length;
  return fd;
}

// Repeats pwrite until the whole range is written, since one call may take only part of it.
void write_at(int fd, const char* from, std::size_t bytes, std::int64_t offset, const std::string& path) {
  std::size_t done = 0;
  while (done < bytes) {
    ssize_t put = ::pwrite(fd, from + done, bytes - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (put < 0) {
      if (errno == EINTR) continue;
      fail_errno(errno, path);
    }
    done += static_cast<std::size_t>(put);
  }
}

}  // namespace

ChainReader::ChainReader(const std::string& path, int record_length)
    : length_(record_length), path_(path) {
  fd_ = open_records(path, O_RDONLY, record_length, count_);
}

ChainReader::~ChainReader() {
  if (fd_ >= 0) ::close(fd_);
}

// Copies the bytes out of the window, so the record outlives later reads, unlike a view.
Record ChainReader::read(std::int64_t n) { return Record(std::string(view(n))); }

std::string_view ChainReader::view(std::int64_t n) {
  // count_ was taken when the file was opened, so records added afterwards are refused.
  if (n < 1 || n > count_) {
    fail(62, path_ + ": record " + std::to_string(n) + " is not in the file (" + std::to_string(count_) +
                 " records of " + std::to_string(length_) + " bytes)");
  }
  if (n < first_ || n >= first_ + held_) {
    // The window starts a little before n: chains that run forwards step
    // back a few records now and then, and such a step should not read the
    // whole window again.
    const std::int64_t per = std::max<std::int64_t>(1, static_cast<std::int64_t>(kWindowBytes) / length_);
    // With 110-byte records per is 2383, so a miss on record 1000 starts the window 148 records
    // earlier, at 852, and a long enough file fills it up to record 3234.
    const std::int64_t start = std::max<std::int64_t>(1, n - per / kWindowBehind);
    const std::int64_t want = std::min(per, count_ - start + 1);
    window_.resize(static_cast<std::size_t>(want * length_));
    const std::size_t got = read_at(fd_, window_.data(), window_.size(), (start - 1) * length_, path_);
    first_ = start;
    held_ = static_cast<std::int64_t>(got) / length_;
    if (held_ < n - start + 1) fail(62, path_ + ": record " + std::to_string(n) + " cannot be read");
  }
  return std::string_view(window_).substr(static_cast<std::size_t>((n - first_) * length_),
                                          static_cast<std::size_t>(length_));
}

ChainWriter::ChainWriter(const std::string& path, int record_length, bool keep)
    : length_(record_length), path_(path) {
  // Opened for reading too, because read() goes back to the file for records outside the buffer.
  // With keep the file must already exist, as O_CREAT is left out.
  fd_ = ::open(path.c_str(), keep ? (O_RDWR | O_CLOEXEC) : (O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC), 0644);
  if (fd_ < 0) fail_errno(errno, path);
  buffer_.reserve(kBufferBytes + static_cast<std::size_t>(length_));
}

ChainWriter::~ChainWriter() {
  if (fd_ >= 0) ::close(fd_);
}

// The buffer covers an unbroken run from first_. With first_ = 1 and three records held, record 2
// is replaced in the buffer and record 4 is appended; record 9 causes a flush, is written directly
// and makes 10 the next record to follow on.
void ChainWriter::put(std::int64_t n, const std::string& bytes) {
  const std::int64_t held = static_cast<std::int64_t>(buffer_.size()) / length_;
  if (n >= first_ && n < first_ + held) {
    buffer_.replace(static_cast<std::size_t>((n - first_) * length_), static_cast<std::size_t>(length_), bytes);
    return;
  }
  if (n == first_ + held) {
    buffer_ += bytes;
    if (buffer_.size() >= kBufferBytes) flush();
    return;
  }
  // The held records get their offset from first_, so they must be written before first_ moves.
  flush();
  write_at(fd_, bytes.data(), bytes.size(), (n - 1) * length_, path_);
  first_ = n + 1;
}

void ChainWriter::write(std::int64_t n, const Record& rec) {
  if (n < 1) fail(63, path_ + ": record " + std::to_string(n));
  if (rec.size() == static_cast<std::size_t>(length_)) {
    put(n, rec.bytes());
    return;
  }
  std::string bytes = rec.bytes();
  // Pads a short record with blanks and cuts a long one; put() finds records by multiples of
  // length_, so each must have exactly that size.
  bytes.resize(static_cast<std::size_t>(length_), ' ');
  put(n, bytes);
}

namespace {
// Closes a file written through a buffer: a failed close is a failed write.
void close_written(int& fd, const std::string& path) {
  const int rc = ::close(fd);
  // Cleared before the error is raised, so that the destructor does not close the same descriptor
  // again.
  fd = -1;
  if (rc != 0) fail_errno(errno, path);
}
}  // namespace

// Looks in the buffer first, as the file may lack the record or hold an older state of it. A
// record past the end of the file comes back as zero bytes.
Record ChainWriter::read(std::int64_t n) {
  const std::int64_t held = static_cast<std::int64_t>(buffer_.size()) / length_;
  if (n >= first_ && n < first_ + held) {
    return Record(buffer_.substr(static_cast<std::size_t>((n - first_) * length_), static_cast<std::size_t>(length_)));
  }
  std::string bytes(static_cast<std::size_t>(length_), '\0');
  read_at(fd_, bytes.data(), bytes.size(), (n - 1) * length_, path_);
  return Record(bytes);
}

void ChainWriter::flush() {
  if (!buffer_.empty()) write_at(fd_, buffer_.data(), buffer_.size(), (first_ - 1) * length_, path_);
  // Counted before the buffer is emptied: three records held from 5 leave first_ at 8, and the run
  // can go on.
  first_ += static_cast<std::int64_t>(buffer_.size()) / length_;
  buffer_.clear();
}

void ChainWriter::close() {
  if (fd_ < 0) return;
  flush();
  close_written(fd_, path_);
}

namespace {
constexpr std::int64_t kBlockRecords = 512;
}  // namespace

RecordBlocks::RecordBlocks(const std::string& path, int record_length) : length_(record_length), path_(path) {
  fd_ = open_records(path, O_RDWR, record_length, count_);
}

RecordBlocks::~RecordBlocks() {
  if (fd_ >= 0) ::close(fd_);
}

// Makes the block of record n the one in memory, writing back a changed block before data_ is
// refilled. Record 512 is the last of block 0 and record 513 the first of block 1.
void RecordBlocks::hold(std::int64_t n) {
  if (n < 1) fail(63, path_ + ": record " + std::to_string(n));
  const std::int64_t block = (n - 1) / kBlockRecords;
  if (block == block_) return;
  flush();
  data_.assign(static_cast<std::size_t>(kBlockRecords * length_), '\0');
  const std::int64_t first = block * kBlockRecords + 1;
  if (first <= count_) {
    const std::int64_t records = std::min(kBlockRecords, count_ - first + 1);
    read_at(fd_, data_.data(), static_cast<std::size_t>(records * length_), (first - 1) * length_, path_);
  }
  block_ = block;
}

Record RecordBlocks::read(std::int64_t n) {
  hold(n);
  return Record(data_.substr(static_cast<std::size_t>(((n - 1) % kBlockRecords) * length_),
                             static_cast<std::size_t>(length_)));
}

void RecordBlocks::write(std::int64_t n, const Record& rec) {
  hold(n);
  std::string bytes = rec.bytes();
  bytes.resize(static_cast<std::size_t>(length_), ' ');
  data_.replace(static_cast<std::size_t>(((n - 1) % kBlockRecords) * length_), static_cast<std::size_t>(length_),
                bytes);
  dirty_ = true;
  // flush() takes the extent of the block from count_. If the file has 3 records and record 6 is
  // written, count_ becomes 6 and records 4 and 5 go out as zero bytes.
  count_ = std::max(count_, n);
}

void RecordBlocks::flush() {
  if (!dirty_ || block_ < 0) return;
  const std::int64_t first = block_ * kBlockRecords + 1;
  // The last block ends at count_, so its unused tail does not lengthen the file.
  const std::int64_t records = std::min(kBlockRecords, count_ - first + 1);
  write_at(fd_, data_.data(), static_cast<std::size_t>(records * length_), (first - 1) * length_, path_);
  dirty_ = false;
}

void RecordBlocks::close() {
  if (fd_ < 0) return;
  flush();
  close_written(fd_, path_);
}

}  // namespace zelt::conv
