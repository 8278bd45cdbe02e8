// Error places of zemvk: the program step at which a failure happened,
// shown by the error trap as "encountered in LINE #" and listed for the
// operators in docs/errors.md (section ZEMVK).  Numbers 5000-5999:
//   5100-5199 start-up and the integration menu
//   5200-5299 the merge of time transactions and its status report
//   5300-5399 the merge of client/case changes and its verification report
//   5400-5499 the first transfer of all clients
#pragma once

#include "foundation/error_table.h"

namespace zelt::places {

inline constexpr int kMvkStartLog = 5101;
inline constexpr int kMvkMenu = 5110;
inline constexpr int kMvkTimeOpen = 5201;
inline constexpr int kMvkTimeRead = 5202;
inline constexpr int kMvkTimeCheck = 5203;
inline constexpr int kMvkTimeReject = 5204;
inline constexpr int kMvkTimeAppend = 5205;
inline constexpr int kMvkTimeMark = 5206;
inline constexpr int kMvkTimeDelete = 5207;
inline constexpr int kMvkTimeHandOver = 5208;
inline constexpr int kMvkStatusRead = 5210;
inline constexpr int kMvkStatusPrint = 5211;

inline constexpr Place zemvk_list[] = {
    {kMvkStartLog, "start-up: reading the record counts of the system log"},
    {kMvkMenu, "client/case integration menu"},
    {kMvkTimeOpen, "time merge: opening the exchange, rate and billing files"},
    {kMvkTimeRead, "time merge: reading a time transaction and its description lines"},
    {kMvkTimeCheck, "time merge: checking a transaction against the client, timekeeper, category and code files"},
    {kMvkTimeReject, "time merge: writing the reject file"},
    {kMvkTimeAppend, "time merge: appending a fee under the lock"},
    {kMvkTimeMark, "time merge: marking a transaction merged in znfee.mvk"},
    {kMvkTimeDelete, "time merge: deleting the exchange files or the reject file"},
    {kMvkTimeHandOver, "time merge: starting zeverwrt"},
    {kMvkStatusRead, "status report: reading the reject file"},
    {kMvkStatusPrint, "status report: sending the reject file to the printer"},
};
inline constexpr PlaceTable zemvk{"ZEMVK", zemvk_list};

}  // namespace zelt::places
