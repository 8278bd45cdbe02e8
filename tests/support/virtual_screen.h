// A test fixture that puts the program's screen on the virtual backend with
// a key script, the editor's default key codes and the standard colours.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "foundation/backend_virtual.h"
#include "foundation/editor.h"
#include "foundation/screen.h"

namespace zelt::testing {

class VirtualScreenTest : public ::testing::Test {
 protected:
  term::VirtualBackend* vb = nullptr;
  void start(const std::string& keys) {
    vb = term::install_virtual_screen(keys);
    term::set_key_codes(term::KeyCodes{});
    term::screen().set_colours(15, 7, 1);
    term::screen().clear();
  }
};

}  // namespace zelt::testing
