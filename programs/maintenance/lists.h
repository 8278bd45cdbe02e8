// The lists and the recap report of the maintenance program, through the
// report output: the report prompt (title box, destination dialog at 400,
// for the code list the order question at 600, "OK? (Y/N):" at 800), then
// the report run with its headings, page breaks and columns.
//
// Each function returns when the report is done, or at once when the
// operator escaped at the prompt or during the output; the caller then
// returns to the menu.  The timekeeper list and the transaction code list
// are also the closing lists of timekeeper and transaction code
// maintenance.
#pragma once

#include <string>

namespace zelt::edetc {

void timekeeper_list();
void code_list();     // numerical or alphabetical, with G/L lines and legend
void recap_report();  // cost/payment transaction code recap (selection 4)
void category_list();
void level_list();

// G/L account text: the digits right-aligned in 9 characters; with s > 0
// account decimals, characters 2 to 9 - s, ".", and the last s characters.
std::string account_text(double account, int decimals);

}  // namespace zelt::edetc
