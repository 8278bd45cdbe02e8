// Test helpers: the bytes of MBF numbers, for building expected records by
// hand, and a check that an operation fails with error 62 naming a file.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "foundation/error.h"
#include "foundation/mbf.h"

namespace zelt::data::testing {

inline std::string dbl(double v) {
  auto b = mbf::encode_double(v);
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

inline std::string sgl(double v) {
  auto b = mbf::encode_single(v);
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

// Runs op and checks that it throws error 62 whose detail names `file`.
template <class Op>
void expect_past_end(Op&& op, const std::string& file) {
  try {
    op();
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), 62);
    EXPECT_NE(e.detail().find(file), std::string::npos) << e.detail();
  }
}

}  // namespace zelt::data::testing
