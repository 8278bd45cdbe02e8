#include "foundation/text_file.h"

#include <cerrno>
#include <utility>

#include "foundation/error.h"
#include "foundation/path_error.h"

namespace zelt {
namespace {

constexpr int kEndOfFileMark = 26;  // Ctrl+Z: DOS editors end text files with it

// The error of a failed write or flush; a failure without errno is a full disk.
[[noreturn]] void fail_write(const std::string& path) {
  fail_errno(errno != 0 ? errno : ENOSPC, path);
}

// A file that is not open is 52 (bad file number); reading a file opened for
// writing, or the other way round, is 54 (bad file mode).
void need(std::FILE* fp, TextFile::Mode mode, bool reading, const std::string& path) {
  if (fp == nullptr) fail(52, path);
  if ((mode == TextFile::Mode::Input) != reading) fail(54, path);
}

}  // namespace

TextFile::TextFile(const std::string& path, Mode mode) { open(path, mode); }

TextFile::~TextFile() {
  try {
    close();
  } catch (const Error&) {
    // A destructor cannot report; callers that write close() themselves.
  }
}

TextFile::TextFile(TextFile&& other) noexcept
    : fp_(std::exchange(other.fp_, nullptr)), path_(std::move(other.path_)), mode_(other.mode_) {}

TextFile& TextFile::operator=(TextFile&& other) noexcept {
  if (this != &other) {
    try {
      close();
    } catch (const Error&) {
    }
    fp_ = std::exchange(other.fp_, nullptr);
    path_ = std::move(other.path_);
    mode_ = other.mode_;
  }
  return *this;
}

void TextFile::open(const std::string& path, Mode mode) {
  close();
  // "e": the file is not inherited by the next program started.
  const char* how = mode == Mode::Input ? "rbe" : mode == Mode::Output ? "wbe" : "abe";
  if (is_folder(path)) fail(75, path);
  std::FILE* fp = std::fopen(path.c_str(), how);
  if (fp == nullptr) fail_path(errno, path);
  fp_ = fp;
  path_ = path;
  mode_ = mode;
}

void TextFile::close() {
  if (fp_ == nullptr) return;
  std::FILE* fp = std::exchange(fp_, nullptr);
  errno = 0;
  bool flushed = mode_ == Mode::Input || std::fflush(fp) == 0;
  int flush_errno = errno;
  bool closed = std::fclose(fp) == 0;
  if (!flushed) {
    errno = flush_errno;
    fail_write(path_);
  }
  if (!closed && mode_ != Mode::Input) fail_write(path_);
}

int TextFile::peek() {
  if (fp_ == nullptr) fail(52, path_);
  int c = std::getc(fp_);
  if (c == EOF) return EOF;
  std::ungetc(c, fp_);
  return c == kEndOfFileMark ? EOF : c;
}

int TextFile::get() {
  int c = peek();
  if (c != EOF) std::getc(fp_);
  return c;
}

bool TextFile::eof() {
  need(fp_, mode_, true, path_);
  return peek() == EOF;
}

std::string TextFile::read_line() {
  need(fp_, mode_, true, path_);
  if (peek() == EOF) fail(62, path_);
  std::string line;
  for (int c = get(); c != EOF; c = get()) {
    if (c == '\n') break;
    if (c == '\r') {
      if (peek() == '\n') get();
      break;
    }
    line += static_cast<char>(c);
  }
  return line;
}

std::string TextFile::read_item() {
  need(fp_, mode_, true, path_);
  while (peek() == ' ') get();
  if (peek() == EOF) fail(62, path_);
  std::string item;
  // Ends the item at a comma or a line end, taking it; a CR LF pair is one end.
  auto take_end = [&](int c) {
    if (c == '\r' && peek() == '\n') get();
  };
  if (peek() == '"') {
    get();
    for (int c = get(); c != EOF && c != '"'; c = get()) item += static_cast<char>(c);
    // Whatever stands between the closing quote and the next separator is dropped.
    for (int c = get(); c != EOF; c = get()) {
      if (c == ',' || c == '\n' || c == '\r') {
        take_end(c);
        break;
      }
    }
    return item;
  }
  for (int c = get(); c != EOF; c = get()) {
    if (c == ',' || c == '\n' || c == '\r') {
      take_end(c);
      break;
    }
    item += static_cast<char>(c);
  }
  return item;
}

void TextFile::write(std::string_view text) {
  need(fp_, mode_, false, path_);
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), fp_) != text.size()) fail_write(path_);
}

void TextFile::write_line(std::string_view text) {
  write(text);
  write("\r\n");
}

void TextFile::flush() {
  if (fp_ == nullptr) fail(52, path_);
  if (mode_ == Mode::Input) return;
  errno = 0;
  if (std::fflush(fp_) != 0) fail_write(path_);
}

}  // namespace zelt
