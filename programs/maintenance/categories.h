// Selection 3: category maintenance, then the category list.
#pragma once

namespace zelt::edetc {

void run_categories();

}  // namespace zelt::edetc
