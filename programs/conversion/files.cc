#include "programs/conversion/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>

#include "foundation/error.h"
#include "foundation/numtext.h"

namespace zelt::conv {
namespace {

void sync_path(const std::string& path, bool directory) {
  int fd = ::open(path.c_str(), directory ? (O_RDONLY | O_DIRECTORY) : O_RDWR);
  if (fd < 0) fail_errno(errno, path);
  int rc = ::fsync(fd);
  int err = errno;
  ::close(fd);
  // A directory that cannot be forced (some network file systems) does not
  // make the rename undone; a file that cannot be forced does.
  if (rc != 0 && !directory) fail_errno(err, path);
}

std::string directory_of(const std::string& path) {
  std::string::size_type slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

void replace_with_new(const std::string& old_path, const std::string& new_path) {
  if (!file_exists(new_path)) fail(53, new_path);
  sync_path(new_path, false);
  if (std::rename(new_path.c_str(), old_path.c_str()) != 0) fail_errno(errno, new_path);
  sync_path(directory_of(old_path), true);
}

std::int64_t checked_pointer(double value, std::int64_t last, const std::string& file,
                             std::int64_t record) {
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

void ChainWalk::step(std::int64_t record) {
  if (++steps_ > limit_) {
    fail(62, file_ + ": the chain through record " + std::to_string(record) +
                 " loops (more than " + std::to_string(limit_) + " records)");
  }
}

}  // namespace zelt::conv
