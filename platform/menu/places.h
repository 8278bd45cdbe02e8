// Error places of zesub, the main menu: the step at which a failure
// happened, named with the error on standard error and listed for the
// operators in docs/errors.md (section ZESUB).  Numbers 7100-7199.
#pragma once

#include "foundation/error_table.h"

namespace zelt::places {

inline constexpr int kMenuCustomization = 7101;
inline constexpr int kMenuStation = 7102;
inline constexpr int kMenuPrinters = 7103;
inline constexpr int kMenuChoice = 7110;
inline constexpr int kMenuStartProgram = 7120;
inline constexpr int kMenuSaveState = 7130;

inline constexpr Place zesub_list[] = {
    {kMenuCustomization, "reading the customization file zecustom.dta"},
    {kMenuStation, "reading the station settings zestation.dta and zestnNN.dta"},
    {kMenuPrinters, "reading the report printer definitions zepconfg.dta"},
    {kMenuChoice, "menu screen: reading the choice"},
    {kMenuStartProgram, "starting the program of the choice"},
    {kMenuSaveState, "writing the shared state at the end of the run"},
};
inline constexpr PlaceTable zesub{"ZESUB", zesub_list};

}  // namespace zelt::places
