// For tests: the number of the Error an operation throws.
#pragma once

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

}  // namespace zelt::test
