// What the operator is told about an error: the error numbers and the
// places (program steps) that the general error screen shows.
//
// docs/errors.md lists both tables for the operators; a test compares the
// document with these tables in both directions, texts included.
//
// Places are plain integers, one per program step, fixed once given:
//   1000-1999  the foundation (report output, printer devices, locks, trap)
//   3100-3199  zelt3        3200-3299  zeselect
//   4000-4999  zeedetc      5000-5999  zemvk       6000-6999  zeconv35
//   7000-7999  the stand-ins of platform/ (zesub, zeverwrt, ...)
// Place 0 means that no step had been numbered yet.
//
// A program lists its places in a header `places.h` in its own folder,
// defining zelt::places::<program> (lower case) as its PlaceTable:
//   programs/startup/places.h      zelt3      programs/printers/places.h    zeselect
//   programs/maintenance/places.h  zeedetc    programs/integration/places.h zemvk
//   programs/conversion/places.h   zeconv35   platform/menu/places.h        zesub
//   platform/zeverwrt/places.h     zeverwrt
// For example:
//
//   namespace zelt::places {
//   inline constexpr int kSelectReadPrinters = 3210;
//   inline constexpr Place zeselect_list[] = {
//       {kSelectReadPrinters, "reading the printer definitions"},
//   };
//   inline constexpr PlaceTable zeselect{"ZESELECT", zeselect_list};
//   }  // namespace zelt::places
//
// The job sets the place as it goes (set_place / PlaceScope of error.h).
// The documentation test picks up every program's places.h by itself (see
// foundation/errors_doc_test.cc); the program adds its section to
// docs/errors.md with the same numbers and texts.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zelt {

struct ErrorInfo {
  int number;
  std::string_view meaning;
  std::string_view action;  // what the operator can do
};

// Every error number the system reports.
std::span<const ErrorInfo> error_table();
// The entry of `number`, or nullptr.
const ErrorInfo* find_error(int number);

struct Place {
  int number;
  std::string_view step;
};

struct PlaceTable {
  std::string_view program;  // "FOUNDATION" or the program name in capitals
  std::span<const Place> places;
};

struct PlaceTable;

// An error told in words for standard error, with its number and place:
//   "<detail>: <meaning> (error N at place P, <step>).\nWhat to do: <action>."
// The step is looked up in `program` (may be null) and then in the
// foundation's places; a number or place no table holds is shown bare.
std::string error_in_words(int number, int place, std::string_view detail, const PlaceTable* program);

namespace places {

// Places of the foundation: steps of the shared modules that carry their
// own place, whatever the job had set.
inline constexpr int kNone = 0;
inline constexpr int kProgramStart = 1010;
inline constexpr int kMenuStart = 1410;
inline constexpr int kReportOpen = 1510;
inline constexpr int kReportWrite = 1520;
inline constexpr int kReportClose = 1530;
inline constexpr int kPrinterOpen = 1540;
inline constexpr int kPrinterWrite = 1550;
inline constexpr int kPrinterCommand = 1560;
inline constexpr int kLockOpen = 1610;
inline constexpr int kLockTake = 1620;
inline constexpr int kLockRelease = 1630;

inline constexpr Place foundation_list[] = {
    {kNone, "before the program numbered its first step"},
    {kProgramStart, "start-up of the program, before its job"},
    {kMenuStart, "starting the menu program"},
    {kReportOpen, "creating or emptying the report file"},
    {kReportWrite, "writing a line of the report file"},
    {kReportClose, "closing the report file"},
    {kPrinterOpen, "opening the printer device"},
    {kPrinterWrite, "writing to the printer device"},
    {kPrinterCommand, "sending the report to the printer command"},
    {kLockOpen, "opening the lock file"},
    {kLockTake, "taking the lock"},
    {kLockRelease, "releasing the lock"},
};
inline constexpr PlaceTable foundation{"FOUNDATION", foundation_list};

}  // namespace places
}  // namespace zelt
