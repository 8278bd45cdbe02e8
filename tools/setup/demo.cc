#include "foundation/error.h"
#include "tools/setup/content.h"

namespace zelt::setup {

void fill_demo(const Layout&, const std::string&) { fail(5, "the demo office is not available yet"); }

void fill_large(const Layout&, const std::string&, std::int64_t, std::int64_t) {
  fail(5, "the large installation is not available yet");
}

}  // namespace zelt::setup
