// Error places of zeselect: the program step at which a failure happened,
// shown by the error trap as "encountered in LINE #" and listed for the
// operators in docs/errors.md (section ZESELECT).  Numbers 3200-3299.
#pragma once

#include "foundation/error_table.h"

namespace zelt::places {

inline constexpr int kSelectOpenReport = 3201;
inline constexpr int kSelectOpenStatement = 3202;
inline constexpr int kSelectCurrentReport = 3210;
inline constexpr int kSelectCurrentStatement = 3211;
inline constexpr int kSelectNewPrinters = 3212;
inline constexpr int kSelectReportQuestion = 3220;
inline constexpr int kSelectStatementQuestion = 3230;
inline constexpr int kSelectList = 3240;
inline constexpr int kSelectCapture = 3250;

inline constexpr Place zeselect_list[] = {
    {kSelectOpenReport, "start-up: opening the report printer definitions zepconfg.dta"},
    {kSelectOpenStatement, "start-up: opening the statement printer definitions zestcnfg.dta"},
    {kSelectCurrentReport, "selection screen: reading the currently selected report printer"},
    {kSelectCurrentStatement, "selection screen: reading the currently selected statement printer"},
    {kSelectNewPrinters, "selection screen: reading the newly selected printers"},
    {kSelectReportQuestion, "report printer question: reading the definition typed"},
    {kSelectStatementQuestion, "statement printer question: reading the definition typed"},
    {kSelectList, "list of available printers: reading the definitions"},
    {kSelectCapture, "ending the network print capture"},
};
inline constexpr PlaceTable zeselect{"ZESELECT", zeselect_list};

}  // namespace zelt::places
