// The headless backend.
#include "foundation/backend_headless.h"

#include <fcntl.h>  // pipe2, tee (GNU)
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace zelt::term {

namespace {

// The byte offset in the key script where the next program starts reading,
// handed on in the environment for a script on a pipe.
constexpr char kOffsetVariable[] = "ZELT_KEY_SCRIPT_OFFSET";

}  // namespace

HeadlessBackend::HeadlessBackend(std::string program)
    : VirtualBackend(std::move(program)) {
  // Offsets in messages count from the start of the whole script: a file
  // tells its position; on a pipe the program before says how far it read.
  off_t at = ::lseek(0, 0, SEEK_CUR);
  if (at >= 0) {
    set_start_offset(static_cast<long>(at));
  } else if (const char* handed = std::getenv(kOffsetVariable)) {
    char* end = nullptr;
    long n = std::strtol(handed, &end, 10);
    if (end != handed && *end == '\0' && n > 0) set_start_offset(n);
  }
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

// Reads ahead without taking anything from standard input: a file with
// pread, which leaves the file offset where it is; a pipe with tee(2), which
// copies what is waiting in the pipe into a private pipe without consuming
// it.  Only what the writer has already put into the pipe can be seen.
bool HeadlessBackend::peek(std::string& out, std::size_t n) {
  out.clear();
  off_t at = ::lseek(0, 0, SEEK_CUR);
  if (at >= 0) {
    std::string buf(n, '\0');
    ssize_t got = ::pread(0, buf.data(), n, at);
    if (got < 0) return false;
    buf.resize(static_cast<std::size_t>(got));
    out = buf;
    return true;
  }
  return peek_pipe(out, n);
}

bool HeadlessBackend::peek_pipe(std::string& out, std::size_t n) {
  if (peek_pipe_[0] < 0) {
    if (::pipe2(peek_pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
      peek_pipe_[0] = peek_pipe_[1] = -1;
      return false;
    }
  }
  ssize_t copied;
  do {
    copied = ::tee(0, peek_pipe_[1], n, SPLICE_F_NONBLOCK);
  } while (copied < 0 && errno == EINTR);
  if (copied < 0) return errno == EAGAIN;  // nothing waiting yet: nothing to see
  std::string buf(static_cast<std::size_t>(copied), '\0');
  std::size_t have = 0;
  while (have < buf.size()) {
    ssize_t got = ::read(peek_pipe_[0], buf.data() + have, buf.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    have += static_cast<std::size_t>(got);
  }
  buf.resize(have);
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
  ::setenv(kOffsetVariable, std::to_string(script_offset()).c_str(), 1);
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
