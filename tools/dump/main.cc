// zedump: prints the files of an installation as named fields and checks
// the installation's invariants.
#include <cstdlib>
#include <iostream>
#include <string>

#include "datafiles/config.h"
#include "foundation/error.h"
#include "foundation/error_table.h"
#include "foundation/program.h"
#include "foundation/record_file.h"
#include "tools/dump/catalog.h"
#include "tools/dump/check.h"
#include "tools/dump/dump.h"

namespace {

const char* kUsage =
    "Usage: zedump DIR                 list the files of the installation in DIR\n"
    "       zedump DIR FILE [FIRST [LAST]]\n"
    "                                  print records FIRST to LAST of FILE as named fields\n"
    "                                  (block index files: entries FIRST to LAST)\n"
    "       zedump --check DIR         check the installation's invariants\n"
    "\n"
    "DIR is the program directory (the one holding zecustom.dta); the data and\n"
    "archive paths are read from its customization file.\n"
    "--check prints one line per fault, naming file, record and field, and exits\n"
    "with status 1 when there is any; 0 when all holds.\n"
    "Known files:";

// Appends the catalog's names to the fixed text, so a file added to the catalog shows up here by
// itself. A name that would pass column 78 starts a new line: at column 70, a 12-character name
// makes 83 and wraps.
void usage(std::ostream& out) {
  out << kUsage;
  int col = 11;
  for (const auto& f : zelt::dump::catalog()) {
    if (col + f.name.size() + 1 > 78) {
      out << "\n ";
      col = 1;
    }
    out << " " << f.name;
    col += static_cast<int>(f.name.size()) + 1;
  }
  out << "\n";
}

// An error in words: what is wrong with which file, the number, and what
// to do.  The customization file gets a word of its own: without it zedump
// cannot find the data at all.
std::string in_words(const zelt::Error& e) {
  std::string out = zelt::error_in_words(e.number(), zelt::places::kNone, e.detail(), nullptr);
  const std::string custom = zelt::data::config::kCustomFileName;
  const std::string& d = e.detail();
  // The detail may carry a directory in front, so only its end is compared. The size test must
  // come first: the subtraction is unsigned and would wrap for a shorter detail.
  if (d.size() >= custom.size() && d.compare(d.size() - custom.size(), custom.size(), custom) == 0)
    out += "\nzedump finds the data and archive paths in zecustom.dta: give the program directory of an "
           "installation (the one that holds zecustom.dta), restore zecustom.dta from a backup, or make a "
           "new installation with \"zesetup <directory>\".";
  return out;
}

// Hands main the exit status to return: 2 marks a wrong command line, apart from the 1 for faults
// and errors.
int bad_usage(const std::string& why) {
  std::cerr << "zedump: " << why << "\nTry 'zedump --help'.\n";
  return 2;
}

// The whole string must be a decimal number from 1 up: "12" passes, while "12x" stops at the x and
// fails, as do "0" and "-3". On failure out keeps its value. A number too large for strtoll
// becomes the largest long long, which, as LAST, the dump cuts to the count.
bool parse_record(const std::string& s, std::int64_t& out) {
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (s.empty() || *end != '\0' || v < 1) return false;
  out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help") {
      usage(std::cout);
      return 0;
    }
    if (a == "--version") {
      std::cout << zelt::version_text("zedump") << "\n";
      return 0;
    }
    // The option may stand before or after the directory. A lone "-" is not taken as an option but
    // kept as an argument.
    if (a == "--check") {
      check = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return bad_usage("unknown option " + a);
    } else {
      args.push_back(a);
    }
  }
  if (args.empty()) return bad_usage("no directory given");
  if (check && args.size() != 1) return bad_usage("--check takes the directory only");
  if (args.size() > 4) return bad_usage("too many arguments");

  const zelt::dump::FileInfo* file = nullptr;
  // The name is looked up before the installation is located, so an unknown one ends with status
  // 2. file stays null only when no name is given, and then the check or the listing returns
  // before it is dereferenced.
  if (args.size() >= 2 && (file = zelt::dump::find_file(args[1])) == nullptr)
    return bad_usage("unknown file " + args[1]);
  // A cut-short record is reported as damage by the check and shown as it
  // is by the dump, not an error that stops them.
  zelt::read_cut_records_as_found();
  try {
    const zelt::dump::Installation inst = zelt::dump::locate(args[0]);
    if (check) {
      const auto faults = zelt::dump::check_installation(inst);
      for (const auto& f : faults) std::cout << zelt::dump::describe(f) << "\n";
      if (faults.empty()) {
        std::cout << "zedump: " << args[0] << ": no faults found\n";
        return 0;
      }
      std::cout << "zedump: " << args[0] << ": " << faults.size() << (faults.size() == 1 ? " fault\n" : " faults\n");
      return 1;
    }
    if (args.size() == 1) {
      zelt::dump::list_files(std::cout, inst);
      return 0;
    }
    // FIRST alone sets both ends, so 5 prints just that record, and 5 8 prints 5 to 8. As
    // parse_record refuses values below 1, the -1 for "to the end" comes only from the default.
    zelt::dump::Range range;
    if (args.size() >= 3 && !parse_record(args[2], range.first)) return bad_usage("bad record number " + args[2]);
    if (args.size() == 3) range.last = range.first;
    if (args.size() == 4 && !parse_record(args[3], range.last)) return bad_usage("bad record number " + args[3]);
    zelt::dump::dump_file(std::cout, inst, *file, range);
    return 0;
  } catch (const zelt::Error& e) {
    // An error shares status 1 with a check that found faults, but goes to stderr while fault
    // lines go to stdout.
    std::cerr << "zedump: " << in_words(e) << "\n";
    return 1;
  }
}
