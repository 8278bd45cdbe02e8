// Errors of the system: one type carrying an error number and a place.
//
// Numbers follow the classic BASIC runtime numbering (5 illegal function
// call, 6 overflow, 11 division by zero, 24 device timeout, 25 device fault,
// 27 out of paper, 52 bad file number, 53 file not found, 57 device I/O
// error, 61 disk full, 62 input past end, 63 bad record number, 64 bad file
// name, 70 permission denied, 72 disk media error, 75 path/file access error,
// 76 path not found).  A place is the fixed number of the program step at
// which the failure happened; the operator looks both up in docs/errors.md.
#pragma once

#include <stdexcept>
#include <string>

namespace zelt {

class Error : public std::runtime_error {
 public:
  // place 0 takes the current place (set_place) at the moment of the throw.
  Error(int number, std::string detail = {}, int place = 0);
  int number() const { return number_; }
  int place() const { return place_; }
  const std::string& detail() const { return detail_; }

 private:
  int number_;
  int place_;
  std::string detail_;
};

// The one table from errno values to error numbers.
int error_number_from_errno(int err);

// Throws Error(number) at the current place; detail names the file or value.
[[noreturn]] void fail(int number, const std::string& detail = {});
// Throws the error number of errno `err` (error_number_from_errno).
[[noreturn]] void fail_errno(int err, const std::string& detail = {});

// The current program step.  Jobs set it as they go so that the trap can
// tell the operator where a failure happened.
void set_place(int place);
int current_place();

// Sets a place for the life of the scope and restores the earlier one.
class PlaceScope {
 public:
  explicit PlaceScope(int place) : saved_(current_place()) { set_place(place); }
  ~PlaceScope() { set_place(saved_); }
  PlaceScope(const PlaceScope&) = delete;
  PlaceScope& operator=(const PlaceScope&) = delete;

 private:
  int saved_;
};

// 24, 25, 27 and 72: the operator can fix them and the operation is retried.
bool is_retryable(int number);

// The retry prompt of the error trap.  It returns when the operator asks for
// the operation to be repeated; on escape it does not return (the trap goes
// back to the menu).  With no handler installed the error is thrown.
using RetryHandler = void (*)(const Error&);
void set_retry_handler(RetryHandler handler);
RetryHandler retry_handler();

// Runs `op`; an Error with a retryable number goes to the retry prompt and
// `op` is run again; every other error propagates to the program's trap.
template <class Op>
auto with_retry(Op&& op) -> decltype(op()) {
  for (;;) {
    try {
      return op();
    } catch (const Error& e) {
      if (!is_retryable(e.number()) || retry_handler() == nullptr) throw;
      retry_handler()(e);
    }
  }
}

}  // namespace zelt
