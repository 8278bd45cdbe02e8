// Test helpers for bytes: the bytes of MBF numbers, for building expected
// records by hand, and a byte-string comparison that says where two strings
// part.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/mbf.h"

namespace zelt::test {

// The 8 bytes of an MBF double and the 4 of an MBF single.
inline std::string dbl(double v) {
  auto b = mbf::encode_double(v);
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

inline std::string sgl(double v) {
  auto b = mbf::encode_single(v);
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

// Byte strings compared with a short message: the lengths and the first
// offset where they differ.
inline ::testing::AssertionResult SameBytes(const std::string& got, const std::string& want) {
  if (got == want) return ::testing::AssertionSuccess();
  std::size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  auto show = [](const std::string& s, std::size_t at) {
    std::string out;
    for (std::size_t k = at; k < s.size() && k < at + 16; ++k) {
      const unsigned char c = static_cast<unsigned char>(s[k]);
      char buf[8];
      std::snprintf(buf, sizeof buf, c >= 32 && c < 127 ? "%c" : "\\x%02x", c);
      out += buf;
    }
    return out;
  };
  return ::testing::AssertionFailure() << "lengths " << got.size() << " and " << want.size()
                                       << ", first difference at byte " << i << ": got \"" << show(got, i)
                                       << "\", want \"" << show(want, i) << "\"";
}

}  // namespace zelt::test
