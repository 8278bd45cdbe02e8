// Test helpers for errors: the number of the Error an operation throws, and
// a check that an operation fails with error 62 naming a file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "foundation/error.h"

namespace zelt::test {

// The error number `op` fails with; 0 when it returns.
template <class Op>
int error_of(Op&& op) {
  try {
    op();
  } catch (const Error& e) {
    return e.number();
  }
  return 0;
}

// Runs op and checks that it throws error 62 whose detail names `file`.
template <class Op>
void expect_past_end(Op&& op, std::string_view file) {
  try {
    op();
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), 62);
    EXPECT_NE(e.detail().find(file), std::string::npos) << e.detail();
  }
}

}  // namespace zelt::test
