#include "foundation/path_error.h"

#include <sys/stat.h>

#include <cerrno>

#include "foundation/error.h"

namespace zelt {
namespace {

// The folder part of a path ("." for a bare name).
std::string folder_of(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

bool is_folder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void fail_path(int err, const std::string& path) {
  if (err == ENOENT && !is_folder(folder_of(path))) fail(76, path);
  fail_errno(err, path);
}

}  // namespace zelt
