#include "foundation/record.h"

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstring>

#include "foundation/error.h"
#include "foundation/mbf.h"

namespace zelt {
namespace {

const std::uint8_t* ubytes(const std::string& s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

}  // namespace

std::string Record::slice(int offset, int width) const {
  // The part of the field past the end of a short record reads as blanks.
  std::string s;
  if (static_cast<std::size_t>(offset) < bytes_.size())
    s = bytes_.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(width));
  s.resize(static_cast<std::size_t>(width), ' ');
  return s;
}

void Record::put(int offset, std::string_view bytes) {
  const std::size_t end = static_cast<std::size_t>(offset) + bytes.size();
  if (bytes_.size() < end) bytes_.resize(end, ' ');
  std::memcpy(bytes_.data() + offset, bytes.data(), bytes.size());
}

std::string Record::raw(const Field& f) const { return slice(f.offset, f.width); }

std::string Record::text(const Field& f) const {
  std::string s = raw(f);
  std::size_t end = s.find_last_not_of(' ');
  s.erase(end == std::string::npos ? 0 : end + 1);
  return s;
}

void Record::set_text(const Field& f, std::string_view value) {
  const auto w = static_cast<std::size_t>(f.width);
  const auto at = static_cast<std::size_t>(f.offset);
  if (bytes_.size() < at + w) bytes_.resize(at + w, ' ');
  char* out = bytes_.data() + at;
  switch (f.kind) {
    case Kind::Right:
    case Kind::NumText: {
      // Right-aligned; of a longer value the last `width` characters.
      const std::string_view v = value.size() >= w ? value.substr(value.size() - w) : value;
      std::memset(out, ' ', w - v.size());
      std::memcpy(out + (w - v.size()), v.data(), v.size());
      break;
    }
    case Kind::Flag:
      if (value.empty()) value = " ";
      value = value.substr(0, 1);
      [[fallthrough]];
    default: {
      const std::string_view v = value.substr(0, std::min(value.size(), w));
      std::memcpy(out, v.data(), v.size());
      std::memset(out + v.size(), ' ', w - v.size());
      break;
    }
  }
}

double Record::number(const Field& f) const {
  // A field inside the record is decoded where it lies; one past the end of
  // a short record reads its missing part as blanks.
  const bool inside = static_cast<std::size_t>(f.offset) + static_cast<std::size_t>(f.width) <= bytes_.size();
  if (inside && f.kind == Kind::Double && f.width == 8) return mbf::decode_double(ubytes(bytes_) + f.offset);
  if (inside && f.kind == Kind::Single && f.width == 4) return mbf::decode_single(ubytes(bytes_) + f.offset);
  if (inside && f.kind != Kind::Int16 && f.kind != Kind::Single && f.kind != Kind::Double)
    return text_to_number(std::string_view(bytes_).substr(static_cast<std::size_t>(f.offset),
                                                          static_cast<std::size_t>(f.width)));
  const std::string b = raw(f);
  switch (f.kind) {
    case Kind::Int16:
      return static_cast<std::int16_t>(
          static_cast<std::uint16_t>(ubytes(b)[0] | (ubytes(b)[1] << 8)));
    case Kind::Single:
      return mbf::decode_single(ubytes(b));
    case Kind::Double:
      return mbf::decode_double(ubytes(b));
    default:
      return text_to_number(b);
  }
}

void Record::set_number(const Field& f, double value) {
  switch (f.kind) {
    case Kind::Int16: {
      // As an integer variable takes a number: rounded to the nearest whole
      // number, halves away from zero.
      double r = std::round(value);
      if (!(r >= -32768 && r <= 32767)) fail(6, "integer out of range");
      auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(r));
      char b[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
      put(f.offset, std::string_view(b, 2));
      break;
    }
    case Kind::Single: {
      auto b = mbf::encode_single(value);
      put(f.offset, std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
      break;
    }
    case Kind::Double: {
      auto b = mbf::encode_double(value);
      put(f.offset, std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
      break;
    }
    default: {
      std::string t = number_to_text(value, Precision::Double);
      // A number that does not fit its text field would be cut to a wrong
      // value; refuse it instead.  The leading blank of a positive number may
      // go: the digits alone read back the same.
      const auto w = static_cast<std::size_t>(f.width);
      if (f.kind == Kind::NumText && t.size() == w + 1 && t[0] == ' ') t.erase(0, 1);
      if (f.kind == Kind::NumText && t.size() > w)
        fail(6, "number " + t + " wider than its field");
      set_text(f, t);
      break;
    }
  }
}

}  // namespace zelt
