// Fixed-length records and their field layouts.
//
// A layout is a list of fields placed back to back from byte 0 of the
// record.  Each file family names its fields once as Field constants; all
// program code reads and writes records through those names.
//
// Kinds:
//   Left      text, left-aligned, space-filled, longer values cut
//   Right     text, right-aligned, spaces in front
//   NumText   a number as right-aligned decimal text (number-to-text rule),
//             read back by the text-to-number rule
//   Int16     signed 16-bit two's complement, low byte first
//   Single    MBF single (4 bytes)
//   Double    MBF double (8 bytes)
//   Flag      one character
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/numtext.h"

namespace zelt {

enum class Kind { Left, Right, NumText, Int16, Single, Double, Flag };

struct Field {
  int offset;
  int width;
  Kind kind;
};

// The bytes of one record.  Bytes beyond the fields a layout names are kept
// unchanged by field writes.
class Record {
 public:
  Record() = default;
  explicit Record(std::size_t length, char fill = ' ') : bytes_(length, fill) {}
  explicit Record(std::string bytes) : bytes_(std::move(bytes)) {}

  std::size_t size() const { return bytes_.size(); }
  const std::string& bytes() const { return bytes_; }
  std::string& bytes() { return bytes_; }

  // The raw characters of a field (width characters).
  std::string raw(const Field& f) const;
  // Text of a field with trailing blanks removed.
  std::string text(const Field& f) const;
  // Left/Right/Flag/NumText fields: store text by the field's alignment.
  void set_text(const Field& f, std::string_view value);
  // Int16/Single/Double: decoded value; NumText: text-to-number of the text;
  // Left/Right/Flag: text-to-number of the characters.
  double number(const Field& f) const;
  // Int16 (range checked, error 6), Single, Double; NumText: number-to-text
  // right-aligned (double precision digits).
  void set_number(const Field& f, double value);

  // Raw byte access for layouts that treat a part of a record as an array.
  std::string slice(int offset, int width) const;
  void put(int offset, std::string_view bytes);

 private:
  std::string bytes_;
};

}  // namespace zelt
