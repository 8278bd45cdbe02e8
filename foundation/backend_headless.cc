// The headless backend.
#include "foundation/backend_headless.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace zelt::term {

HeadlessBackend::HeadlessBackend(std::string program)
    : VirtualBackend(std::move(program)) {
  // Offsets in messages count from the start of the script file when
  // standard input is one; a pipe counts from this program's first byte.
  off_t at = ::lseek(0, 0, SEEK_CUR);
  if (at > 0) set_start_offset(static_cast<long>(at));
}

int HeadlessBackend::next_byte() {
  unsigned char c;
  for (;;) {
    ssize_t n = ::read(0, &c, 1);
    if (n == 1) return c;
    if (n < 0 && errno == EINTR) continue;
    return -1;
  }
}

// Reads ahead with pread, which leaves the file offset where it is; a pipe
// or a terminal cannot be read ahead.
bool HeadlessBackend::peek(std::string& out, std::size_t n) {
  out.clear();
  off_t at = ::lseek(0, 0, SEEK_CUR);
  if (at < 0) return false;
  std::string buf(n, '\0');
  ssize_t got = ::pread(0, buf.data(), n, at);
  if (got < 0) return false;
  buf.resize(static_cast<std::size_t>(got));
  out = buf;
  return true;
}

void HeadlessBackend::present(const Cell (&grid)[kRows][kCols], int row, int col) {
  VirtualBackend::present(grid, row, col);
  handed_over_ = false;
}

void HeadlessBackend::hand_over(const Cell (&grid)[kRows][kCols], int row, int col) {
  VirtualBackend::hand_over(grid, row, col);
  handed_over_ = true;
}

void HeadlessBackend::input_exhausted() {
  take_snapshot();
  handed_over_ = true;
  std::fflush(nullptr);
  std::exit(3);
}

void HeadlessBackend::bad_script(const KeyScriptError& e) {
  std::fprintf(stderr, "%s: unknown key %s at byte %ld of the key script\n", program().c_str(),
               e.token().c_str(), e.offset());
  handed_over_ = true;
  std::fflush(nullptr);
  std::exit(2);
}

void HeadlessBackend::emit_snapshot(const std::string& text) {
  const char* path = std::getenv("ZELT_SCREEN");
  if (path == nullptr || *path == '\0') return;
  int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::fprintf(stderr, "%s: the snapshot file %s cannot be opened\n", program().c_str(), path);
    return;
  }
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  ::close(fd);
}

}  // namespace zelt::term
