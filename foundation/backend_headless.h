// The headless backend: the virtual grid with the key script read from
// standard input, one byte per read(2), so that the rest of the script stays
// in the input for the program started next.  Snapshots are appended to the
// file named by ZELT_SCREEN (none when it is unset).
//
// A wait for a key with the input at its end appends a snapshot and exits
// with status 3; a brace token naming no key is reported on standard error
// with its byte offset, and the program exits with status 2.
#pragma once

#include <string>

#include "foundation/backend_virtual.h"

namespace zelt::term {

class HeadlessBackend : public VirtualBackend {
 public:
  explicit HeadlessBackend(std::string program);
  void hand_over(const Cell (&grid)[kRows][kCols], int row, int col) override;
  // True once the screen was handed over (or the program is ending), so the
  // end of the program adds no second snapshot.
  bool handed_over() const { return handed_over_; }
  void present(const Cell (&grid)[kRows][kCols], int row, int col) override;

 protected:
  int next_byte() override;
  void input_exhausted() override;
  void bad_script(const KeyScriptError& e) override;
  void emit_snapshot(const std::string& text) override;
  bool peek(std::string& out, std::size_t n) override;

 private:
  bool peek_pipe(std::string& out, std::size_t n);
  bool handed_over_ = false;
  int peek_pipe_[2] = {-1, -1};  // private pipe that tee(2) copies into
};

}  // namespace zelt::term
