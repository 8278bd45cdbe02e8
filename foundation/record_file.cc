/*
 * Reads and writes fixed-length records at byte offset (n - 1) * length with positioned system
 * calls, so calls share no file position. An open RecordFile reads through its descriptor or,
 * after load(), from a memory image that later changes to the file do not reach and that rules out
 * writing. Single records and the batches gathered by SequentialWriter both go out through
 * write_bytes(), which notes writes on a network disk until close() reports them. Path-based
 * functions at the end test, remove, rename and replace whole files.
 */
#include "foundation/record_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "foundation/error.h"
#include "foundation/lock.h"
#include "foundation/path_error.h"

namespace zelt {

RecordFile::RecordFile(const std::string& path, int record_length, OpenMode mode) {
  open(path, record_length, mode);
}

RecordFile::~RecordFile() { close(); }

// The source gives up its descriptor and is left closed, so its destructor closes nothing and one
// object owns the file.
RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      length_(other.length_),
      path_(std::move(other.path_)),
      network_disk_(other.network_disk_),
      loaded_(std::exchange(other.loaded_, false)),
      image_(std::move(other.image_)) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  // Without this test a self-assignment would close the very file it is meant to keep.
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    length_ = other.length_;
    network_disk_ = other.network_disk_;
    path_ = std::move(other.path_);
    loaded_ = std::exchange(other.loaded_, false);
    image_ = std::move(other.image_);
  }
  return *this;
}

// Closes any earlier file first and sets the descriptor only after the checks, so a failed open
// leaves the object closed.
void RecordFile::open(const std::string& path, int record_length, OpenMode mode) {
  close();
  // count() divides by the length, so zero must not get in.
  if (record_length < 1) fail(5, path + ": record length " + std::to_string(record_length));
  int flags = O_RDWR | O_CLOEXEC;
  if (mode == OpenMode::Create) flags |= O_CREAT;
  // Sets the flags afresh instead of adding to them, because O_RDWR has to go.
  if (mode == OpenMode::ReadOnly) flags = O_RDONLY | O_CLOEXEC;
  int fd = with_retry([&] {
    int f = ::open(path.c_str(), flags, 0666);
    if (f < 0) fail_path(errno, path);
    return f;
  });
  // A folder opens without error when only reading is asked for, so it has to be caught here. No
  // object owns the descriptor yet, hence the close by hand.
  if (is_folder(path)) {
    ::close(fd);
    fail(75, path);
  }
  fd_ = fd;
  length_ = record_length;
  network_disk_ = mode != OpenMode::ReadOnly && on_network_disk(fd);
  path_ = path;
}

// May be called on a closed object. The path is kept, so that error 52 can still name the file.
void RecordFile::close() {
  if (fd_ >= 0) {
    // Must come before the close, while the descriptor still belongs to this file.
    if (network_disk_) closing_written(fd_);
    ::close(fd_);
  }
  fd_ = -1;
  loaded_ = false;
  image_ = FileImage();
}

std::int64_t RecordFile::size_bytes() const {
  if (fd_ < 0) fail(52, path_);
  if (loaded_) return static_cast<std::int64_t>(image_.size());
  struct stat st;
  if (::fstat(fd_, &st) != 0) fail_errno(errno, path_);
  return st.st_size;
}

// size_bytes() fails on a closed file before the division, so the zero length of a never opened
// object does no harm.
std::int64_t RecordFile::count() const { return size_bytes() / length_; }

// buf must have room for a whole record. A result below the record length means the file ended
// there; the rest of buf is left untouched.
std::size_t RecordFile::read_bytes(std::int64_t n, char* buf) const {
  if (fd_ < 0) fail(52, path_);
  if (n < 1) fail(63, path_ + ": record " + std::to_string(n));
  const auto length = static_cast<std::size_t>(length_);
  // Record 3 of length 20 starts at byte 40; in a loaded file of 58 bytes, 18 bytes are left to
  // copy. The check for n < 1 comes first because n - 1 would otherwise wrap to a huge offset.
  const std::uint64_t at = static_cast<std::uint64_t>(n - 1) * length;
  if (loaded_) {
    if (at >= image_.size()) return 0;
    const std::size_t got = std::min<std::size_t>(length, image_.size() - at);
    std::memcpy(buf, image_.data() + at, got);
    return got;
  }
  return with_retry([&] {
    std::size_t done = 0;
    // pread may deliver less than asked, so it is repeated from where it stopped; only a result of
    // 0 means the end of the file.
    while (done < length) {
      ssize_t r = ::pread(fd_, buf + done, length - done, static_cast<off_t>(at + done));
      if (r < 0) {
        if (errno == EINTR) continue;
        fail_errno(errno, path_);
      }
      if (r == 0) break;
      done += static_cast<std::size_t>(r);
    }
    return done;
  });
}

namespace {
// One switch for all record files of the process; read() alone looks at it.
bool cut_records_as_found = false;
}  // namespace

void read_cut_records_as_found() { cut_records_as_found = true; }

Record RecordFile::read(std::int64_t n) const {
  // Shortcut for records wholly in the image. Bad numbers and records at or past the end take the
  // common path below, so a loaded file gives the same errors as an unloaded one.
  if (loaded_ && n >= 1) {
    const auto length = static_cast<std::size_t>(length_);
    const std::uint64_t at = static_cast<std::uint64_t>(n - 1) * length;
    if (at + length <= image_.size()) return Record(std::string(image_.data() + at, length));
  }
  std::size_t got = 0;
  Record rec = read_as_found(n, &got);
  // A record wholly past the end of the file reads as zero bytes; one that
  // the file holds only in part is damage, never filled up.
  if (got > 0 && got < static_cast<std::size_t>(length_) && !cut_records_as_found) {
    fail(62, path_ + ": record " + std::to_string(n) + " is cut short: the file ends after " +
                 std::to_string(got) + " of its " + std::to_string(length_) + " bytes");
  }
  return rec;
}

Record RecordFile::read_as_found(std::int64_t n, std::size_t* got) const {
  // Missing bytes past the end of the file stay zero bytes.
  std::string buf(static_cast<std::size_t>(length_ > 0 ? length_ : 0), '\0');
  const std::size_t done = read_bytes(n, buf.data());
  if (got != nullptr) *got = done;
  return Record(std::move(buf));
}

bool RecordFile::read_present(std::int64_t n, Record& out) const {
  if (loaded_ && n >= 1) {
    // Into the record's own buffer: a walk reading member after member
    // allocates nothing.
    const auto length = static_cast<std::size_t>(length_);
    const std::uint64_t at = static_cast<std::uint64_t>(n - 1) * length;
    if (at + length > image_.size()) return false;
    out.bytes().assign(image_.data() + at, length);
    return true;
  }
  std::string buf(static_cast<std::size_t>(length_ > 0 ? length_ : 0), '\0');
  // Reads into a buffer of its own, so that a short read leaves `out` as it was.
  if (read_bytes(n, buf.data()) < buf.size()) return false;
  out = Record(std::move(buf));
  return true;
}

std::size_t RecordFile::read_many(std::int64_t first, Record* out, std::size_t n) const {
  if (fd_ < 0) fail(52, path_);
  if (first < 1) fail(63, path_ + ": record " + std::to_string(first));
  const auto length = static_cast<std::size_t>(length_);
  // Sized before any read, because the read entries below point straight into these buffers.
  for (std::size_t i = 0; i < n; ++i) out[i].bytes().resize(length);
  const std::uint64_t start = static_cast<std::uint64_t>(first - 1) * length;
  if (loaded_) {
    // The first test keeps the unsigned subtraction from wrapping when `first` lies past the end;
    // the division drops a partial last record.
    const std::size_t have = start >= image_.size() ? 0 : std::min(n, (image_.size() - start) / length);
    for (std::size_t i = 0; i < have; ++i) std::memcpy(out[i].bytes().data(), image_.data() + start + i * length, length);
    return have;
  }
  // One preadv for up to kBatch records, each into its own record's bytes.
  constexpr std::size_t kBatch = 1024;
  // preadv takes a limited number of entries in one call, 1024 on Linux.
  iovec iov[kBatch];
  std::size_t whole = 0;  // records read whole so far
  return with_retry([&] {
    // Set back inside the lambda, so that a repeated run starts again at the first record.
    whole = 0;
    std::size_t partial = 0;  // bytes of record `whole` read so far
    while (whole < n) {
      const std::size_t k = std::min(kBatch, n - whole);
      // A read may stop inside a record; the first entry then takes only the rest of that record.
      iov[0] = {out[whole].bytes().data() + partial, length - partial};
      for (std::size_t i = 1; i < k; ++i) iov[i] = {out[whole + i].bytes().data(), length};
      const ssize_t r = ::preadv(fd_, iov, static_cast<int>(k),
                                 static_cast<off_t>(start + whole * length + partial));
      if (r < 0) {
        if (errno == EINTR) continue;
        fail_errno(errno, path_);
      }
      if (r == 0) break;  // the file ends here
      // With length 7, a first read of 17 bytes gives whole = 2 and partial = 3; the next one goes
      // on at start + 17 and asks for the 4 missing bytes of out[2].
      const std::size_t bytes = partial + static_cast<std::size_t>(r);
      whole += bytes / length;
      partial = bytes % length;
    }
    return whole;
  });
}

void RecordFile::load() {
  if (fd_ < 0) fail(52, path_);
  FileImage image(static_cast<std::size_t>(size_bytes()));
  with_retry([&] {
    std::size_t done = 0;
    while (done < image.size()) {
      ssize_t r = ::pread(fd_, image.data() + done, std::min<std::size_t>(image.size() - done, 1 << 24),
                          static_cast<off_t>(done));
      if (r < 0) {
        if (errno == EINTR) continue;
        fail_errno(errno, path_);
      }
      if (r == 0) break;  // shorter than when it was measured
      done += static_cast<std::size_t>(r);
    }
    // Only bytes really read count as file contents, so count() never includes pages that were not
    // filled.
    image.shrink(done);
  });
  // Put in place only after the read has succeeded; a failed load leaves the object reading as
  // before.
  image_ = std::move(image);
  loaded_ = true;
}

FileImage::FileImage(std::size_t size) {
  // mmap refuses a length of zero, so an empty file has no mapping and a null data pointer.
  if (size == 0) return;
  constexpr std::size_t kHuge = 2u << 20;
  // Rounded up to whole 2 MiB pages: 3,000,000 bytes map 4,194,304.
  const std::size_t mapped = (size + kHuge - 1) / kHuge * kHuge;
  void* p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  ::madvise(p, mapped, MADV_HUGEPAGE);  // a hint: plain pages where refused
  data_ = static_cast<char*>(p);
  size_ = size;
  mapped_ = mapped;
}

FileImage::~FileImage() {
  // Unmaps the mapped length, not size_, which shrink() may have lowered.
  if (data_ != nullptr) ::munmap(data_, mapped_);
}

FileImage::FileImage(FileImage&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

FileImage& FileImage::operator=(FileImage&& other) noexcept {
  if (this != &other) {
    if (data_ != nullptr) ::munmap(data_, mapped_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, 0);
  }
  return *this;
}

void RecordFile::write(std::int64_t n, const Record& rec) {
  const auto length = static_cast<std::size_t>(length_);
  // A record of the right size is written without a copy; others are cut or padded in a copy, so
  // rec stays unchanged.
  if (rec.size() == length) {
    write_bytes(n, rec.bytes());
    return;
  }
  std::string buf = rec.bytes();
  buf.resize(length, ' ');
  write_bytes(n, buf);
}

void RecordFile::extend_to(std::int64_t n, const Record& empty) {
  const std::int64_t from = count() + 1;
  if (from > n) return;
  SequentialWriter out(*this, from);
  for (std::int64_t i = from; i <= n; ++i) out.add(empty);
  // Called openly because the destructor would swallow a write error.
  out.finish();
}

void RecordFile::write_bytes(std::int64_t first, std::string_view bytes) {
  if (fd_ < 0) fail(52, path_);
  // The image would no longer match the file after a write.
  if (loaded_) fail(75, path_ + ": loaded for reading");
  if (first < 1) fail(63, path_ + ": record " + std::to_string(first));
  with_retry([&] {
    std::size_t done = 0;
    const off_t at = static_cast<off_t>((first - 1) * length_);
    while (done < bytes.size()) {
      // A short write goes on with the remaining bytes; a repeated run puts the same bytes at the
      // same place again.
      ssize_t w = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
      if (w < 0) {
        if (errno == EINTR) continue;
        fail_errno(errno, path_);
      }
      if (w == 0) fail(61, path_);  // nothing taken: no room left
      done += static_cast<std::size_t>(w);
    }
  });
  if (network_disk_) note_written(fd_);
}

SequentialWriter::SequentialWriter(RecordFile& f, std::int64_t first) : file_(f), first_(first) {}

SequentialWriter::~SequentialWriter() {
  // An exception leaving a destructor would end the program.
  try {
    write_out();
  } catch (const std::exception&) {
    // finish() reports failures; a writer left by an error writes what it can.
  }
}

void SequentialWriter::add(const Record& rec) { add(std::string_view(rec.bytes())); }

void SequentialWriter::add(std::string_view bytes) {
  const auto length = static_cast<std::size_t>(file_.record_length());
  const std::size_t at = buf_.size();
  buf_.append(bytes.substr(0, std::min(bytes.size(), length)));
  buf_.resize(at + length, ' ');
  ++pending_;
  // Tested after padding, so a batch holds whole records only. With length 100 it goes out at
  // 10486 records, 1,048,600 bytes, the first multiple to reach 1 MiB.
  if (buf_.size() >= (1u << 20)) write_out();
}

void SequentialWriter::finish() { write_out(); }

void SequentialWriter::write_out() {
  // Makes the destructor's call after finish() do nothing.
  if (pending_ == 0) return;
  file_.write_bytes(first_, buf_);
  // Moved on only after the write succeeded; until then the batch stays in the buffer and the
  // destructor tries it once more.
  first_ += pending_;
  pending_ = 0;
  buf_.clear();
}

// Does not reach records still held by a SequentialWriter; finish() that first.
void RecordFile::flush() {
  if (fd_ < 0) fail(52, path_);
  with_retry([&] {
    if (::fdatasync(fd_) != 0) fail_errno(errno, path_);
  });
}

bool file_exists(const std::string& path) {
  struct stat st;
  // Whatever is not a folder counts as a file, devices included; a path that cannot be looked up
  // counts as absent.
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

void remove_file(const std::string& path) {
  if (!remove_if_present(path)) fail_path(ENOENT, path);
}

bool remove_if_present(const std::string& path) {
  if (is_folder(path)) fail(75, path);
  if (::unlink(path.c_str()) == 0) return true;
  // Judged by the result of unlink itself, so when two stations remove the same file, one gets
  // true and the other false.
  if (errno == ENOENT) return false;
  fail_path(errno, path);
  return false;
}

void rename_file(const std::string& from, const std::string& to) {
  if (!file_exists(from)) fail_path(ENOENT, from);
  // rename would silently replace an existing file, so the target is looked for first.
  if (file_exists(to) || is_folder(to)) fail(58, to);
  if (::rename(from.c_str(), to.c_str()) != 0) fail_path(errno, from + " -> " + to);
}

}  // namespace zelt

namespace zelt {
namespace {

// The folder that holds `path` ("." for a bare name).
std::string folder_of(const std::string& path) {
  // "d/m.dta" gives "d", "/m.dta" gives "/" and "m.dta" gives ".".
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void sync_path(const std::string& path, int flags) {
  with_retry([&] {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) fail_path(errno, path);
    const int rc = ::fsync(fd);
    // Saved because close may change errno.
    const int err = errno;
    ::close(fd);
    // A folder that cannot be flushed (some network file systems) is
    // flushed by its server; only a failed file flush stops the step.
    if (rc != 0 && (flags & O_DIRECTORY) == 0) fail_errno(err, path);
  });
}

}  // namespace

void replace_file(const std::string& new_path, const std::string& old_path) {
  if (is_folder(new_path)) fail(75, new_path);
  if (!file_exists(new_path)) fail_path(ENOENT, new_path);
  if (is_folder(old_path)) fail(75, old_path);
  // The data must be on the disk before the name moves; otherwise a crash could leave the old name
  // on a file without its contents. Both paths must lie on one file system, since rename cannot
  // cross to another.
  sync_path(new_path, O_RDONLY);
  with_retry([&] {
    if (::rename(new_path.c_str(), old_path.c_str()) != 0) fail_path(errno, new_path + " -> " + old_path);
  });
  sync_path(folder_of(old_path), O_RDONLY | O_DIRECTORY);
}

}  // namespace zelt
