#include "foundation/error.h"

#include <cerrno>

namespace zelt {
namespace {
// Each thread has its own place: passes that run at the same time each
// report their own.
thread_local int g_place = 0;
RetryHandler g_retry = nullptr;

std::string what_text(int number, const std::string& detail, int place) {
  std::string s = "error " + std::to_string(number) + " at place " + std::to_string(place);
  if (!detail.empty()) s += ": " + detail;
  return s;
}
}  // namespace

Error::Error(int number, std::string detail, int place)
    : std::runtime_error(what_text(number, detail, place == 0 ? g_place : place)),
      number_(number),
      place_(place == 0 ? g_place : place),
      detail_(std::move(detail)) {}

int error_number_from_errno(int err) {
  switch (err) {
    case ENOENT: return 53;
    case ENOTDIR: return 76;
    case EISDIR: return 75;
    case EACCES:
    case EPERM:
    case EROFS: return 70;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return 61;
    case EIO: return 72;
    case EBADF: return 52;
    case ENAMETOOLONG:
    case EINVAL: return 64;
    case EMFILE:
    case ENFILE: return 67;
    case ETIMEDOUT: return 24;
    case EPIPE:
    case ENXIO:
    case ENODEV:
    case ECONNREFUSED: return 25;
    case EBUSY:
    case ETXTBSY: return 75;
    default: return 57;
  }
}

void fail(int number, const std::string& detail) { throw Error(number, detail); }
void fail_errno(int err, const std::string& detail) {
  throw Error(error_number_from_errno(err), detail);
}

void set_place(int place) { g_place = place; }
int current_place() { return g_place; }

bool is_retryable(int number) {
  return number == 24 || number == 25 || number == 27 || number == 72;
}

void set_retry_handler(RetryHandler handler) { g_retry = handler; }
RetryHandler retry_handler() { return g_retry; }

}  // namespace zelt
