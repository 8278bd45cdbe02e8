// Sequential text files: lines ended by CR LF.
//
// Input (the file must exist: error 53), output (created or emptied) or
// append (created when missing).  Reading takes whole lines or items: items
// are separated by commas or line ends, leading spaces of an item are
// skipped, and an item in double quotes may hold commas.  eof() is true when
// no character is left.  Reading past the end is error 62.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace zelt {

class TextFile {
 public:
  enum class Mode { Input, Output, Append };

  TextFile() = default;
  TextFile(const std::string& path, Mode mode);
  ~TextFile();
  TextFile(TextFile&& other) noexcept;
  TextFile& operator=(TextFile&& other) noexcept;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  void open(const std::string& path, Mode mode);
  void close();  // flushes; a failed flush (full disk) is an error
  bool is_open() const { return fp_ != nullptr; }
  const std::string& path() const { return path_; }

  bool eof();
  std::string read_line();  // without its CR LF (a lone LF also ends a line)
  std::string read_item();  // as text; text_to_number() makes it a number

  void write(std::string_view text);       // no line end
  void write_line(std::string_view text);  // text followed by CR LF
  void flush();

 private:
  int peek();
  int get();
  std::FILE* fp_ = nullptr;
  std::string path_;
  Mode mode_ = Mode::Input;
};

}  // namespace zelt
