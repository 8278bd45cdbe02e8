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

// Operators look these numbers up, so giving an old number to another step would send them to the
// wrong explanation. A new place needs a free number in its job's range and a row in zemvk_list.
inline constexpr int kMvkStartLog = 5101;
// Set again on each pass of the menu loop, so a failure there is not reported under the last step
// of a finished job.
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
// Also covers building the template record for new clients, at the end of Merge::open_files().
inline constexpr int kMvkClientOpen = 5301;
// Set again for each line, because listing the line before leaves kMvkClientMark behind.
inline constexpr int kMvkClientRead = 5302;
// Used twice for a line: for check_line() before the lock, and for the chain lookup under it.
inline constexpr int kMvkClientCheck = 5303;
// Set before the lock is requested, so trouble in taking the lock or opening the chains again
// shows this number too.
inline constexpr int kMvkClientWrite = 5304;
// Failures here come before the client's own write, with the line still unmarked, so the next run
// can repeat the whole change.
inline constexpr int kMvkClientSiblings = 5305;
// Covers marking, listing and the closing of the files, so this number alone does not tell whether
// the line was already marked.
inline constexpr int kMvkClientMark = 5306;
inline constexpr int kMvkClientDelete = 5307;
inline constexpr int kMvkVerifyRead = 5310;
inline constexpr int kMvkVerifyPrint = 5311;
inline constexpr int kMvkTransferOpen = 5401;
inline constexpr int kMvkTransferRead = 5402;
inline constexpr int kMvkTransferWrite = 5403;

// Holds one row for each constant above, in the same order. Keep the two together when a place is
// added or removed.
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
    {kMvkClientOpen, "client/case merge: opening the client, key, timekeeper and category files, mvk_zelt.dta and the verification file"},
    {kMvkClientRead, "client/case merge: reading a line of mvk_zelt.dta"},
    {kMvkClientCheck, "client/case merge: checking a line and finding its client"},
    {kMvkClientWrite, "client/case merge: adding or changing the client under the lock"},
    {kMvkClientSiblings, "client/case merge: carrying the changes to the other cases of the client"},
    {kMvkClientMark, "client/case merge: marking the line processed and writing the verification file"},
    {kMvkClientDelete, "client/case merge: deleting the verification file or mvk_zelt.dta"},
    {kMvkVerifyRead, "verification report: reading the verification file"},
    {kMvkVerifyPrint, "verification report: sending the verification file to the printer"},
    {kMvkTransferOpen, "client transfer: opening the client files and writing zelt_mvk.dta"},
    {kMvkTransferRead, "client transfer: reading the clients along the number chain"},
    {kMvkTransferWrite, "client transfer: writing a line or putting zelt_mvk.dta in place"},
};
inline constexpr PlaceTable zemvk{"ZEMVK", zemvk_list};

}  // namespace zelt::places
