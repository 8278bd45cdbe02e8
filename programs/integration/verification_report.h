// The verification report of the client/case merge: the station's
// verification file zncerrNN.dta shown on the screen or printed, from its
// own small menu, until the operator returns (R or escape).
//
// On the screen each page of 21 lines starts with the three heading lines
// and ends with "DEPRESS ANY KEY TO CONTINUE"; on the printer (pages of 54
// lines, every line shifted right by left_margin) the heading is printed
// once and a form feed ends each page.  The legend of the codes follows the
// lines only when the merge counted an error.
#pragma once

#include <string>

namespace zelt::mvk {

void verification_report(const std::string& verification_file, bool errors_counted);

}  // namespace zelt::mvk
