#include "foundation/error_table.h"

namespace zelt {
namespace {

constexpr ErrorInfo kErrors[] = {
    {5, "illegal function call: a value outside what the step accepts",
     "note the place and report it to the system administrator"},
    {6, "overflow: a number too large for its field",
     "check the amounts and counts entered in the step; report it if the data looks right"},
    {7, "out of memory", "close other programs on the work station and run the job again"},
    {9, "subscript out of range: a table of the program is full",
     "check the configured maxima of the installation; report it to the system administrator"},
    {11, "division by zero", "check the rates and counts entered in the step"},
    {13, "type mismatch: a file holds a value of the wrong kind",
     "restore the data file named by the step from a backup, or report it"},
    {24, "device timeout: the printer does not answer",
     "switch the printer on and on line, then press a key to retry; Escape returns to the menu"},
    {25, "device fault: the printer device or printer command failed",
     "check the printer, its cable or the print queue, then press a key to retry; Escape returns "
     "to the menu"},
    {27, "the printer is out of paper",
     "load paper, then press a key to retry; Escape returns to the menu"},
    {51, "internal error of the program", "note the error and place and report them"},
    {52, "bad file number: a file was used that is not open", "note the place and report it"},
    {53, "file not found: a data file or program is missing",
     "check the data path of the installation and that the file named by the step exists"},
    {54, "bad file mode: a file was used the wrong way", "note the place and report it"},
    {55, "file already open", "note the place and report it"},
    {57, "device I/O error", "check the disk or device named by the step, then run the job again"},
    {58, "file already exists: a file to be renamed into place is already there",
     "remove or rename the leftover file named by the step, then run the job again"},
    {61, "disk full", "free space on the disk of the data directory, then run the job again"},
    {62,
     "input past end: a file is shorter than its header says, ends inside a record, or holds a "
     "count that is no whole number or outside its range",
     "restore the file named by the step from a backup, or report it"},
    {63, "bad record number", "note the place and report it"},
    {64, "bad file name", "check the file name or path typed in the step"},
    {67, "too many files open",
     "close other programs on the work station and run the job again"},
    {70, "permission denied: the file or directory may not be written",
     "check the access rights of the data directory and its files"},
    {71, "disk not ready", "check the drive or network connection, then run the job again"},
    {72, "disk media error",
     "check the disk, then press a key to retry; Escape returns to the menu"},
    {75, "path/file access error: the file cannot be opened as asked",
     "check that the file is not a directory and not in use by another station"},
    {76, "path not found: a directory of the path is missing",
     "check the data path and the paths typed in the step"},
    {150, "conversion: a 3.4 ledger chain leads to another client's entry",
     "restore the backup of the 3.4 installation, have the ledger chains repaired and convert again"},
    {151, "conversion: a new ledger chain leads to another client's entry (balances)",
     "restore the backup of the 3.4 installation and convert again; report it if it repeats"},
    {152, "conversion: a new ledger chain leads to another client's entry (payments)",
     "restore the backup of the 3.4 installation and convert again; report it if it repeats"},
    {154, "conversion: a 3.4 receipt allocation chain leads to another client's allocation",
     "restore the backup of the 3.4 installation, have the allocation chains repaired and convert again"},
};

}  // namespace

std::span<const ErrorInfo> error_table() { return kErrors; }

const ErrorInfo* find_error(int number) {
  for (const ErrorInfo& e : kErrors)
    if (e.number == number) return &e;
  return nullptr;
}

std::string error_in_words(int number, int place, std::string_view detail, const PlaceTable* program) {
  auto step_of = [&](const PlaceTable* table) -> std::string_view {
    if (table == nullptr) return {};
    for (const Place& p : table->places)
      if (p.number == place) return p.step;
    return {};
  };
  std::string out(detail);
  if (!out.empty()) out += ": ";
  const ErrorInfo* info = find_error(number);
  out += info != nullptr ? std::string(info->meaning) : "error";
  out += " (error " + std::to_string(number);
  if (place != places::kNone) {
    out += " at place " + std::to_string(place);
    std::string_view step = step_of(program);
    if (step.empty()) step = step_of(&places::foundation);
    if (!step.empty()) out += ", " + std::string(step);
  }
  out += ")";
  if (info != nullptr) out += ".\nWhat to do: " + std::string(info->action) + ".";
  return out;
}

}  // namespace zelt
