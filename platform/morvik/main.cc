// zemorvik: writes time transactions and client/case changes into an
// office's exchange files as the case-management product MORVIK does, and
// lists the transfer file written for it.
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "datafiles/exchange.h"
#include "foundation/error.h"
#include "foundation/lock.h"
#include "foundation/program.h"
#include "foundation/record_file.h"
#include "platform/morvik/morvik.h"

namespace {

// Printed whole for --help; bad_usage only points to it. The exit statuses at its end are the ones
// main returns.
const char* kUsage =
    "Usage: zemorvik time OFFICE INPUT\n"
    "  or:  zemorvik clients OFFICE INPUT\n"
    "  or:  zemorvik show OFFICE [FILE]\n"
    "  or:  zemorvik demo OFFICE\n"
    "\n"
    "The case-management side of the exchange with MORVIK.  OFFICE is the\n"
    "program directory of an installation (the one holding zecustom.dta); the\n"
    "exchange files are in its data path.\n"
    "\n"
    "  time     appends the time transactions of INPUT (\"-\": standard input)\n"
    "           to znfee.mvk, their description lines to znfdesc1.mvk, and\n"
    "           sets the count in znfeekey.mvk (main menu choice 9 merges\n"
    "           them)\n"
    "  clients  appends the client/case changes of INPUT to mvk_zelt.dta\n"
    "           (choice 8, then 1, merges them)\n"
    "  show     lists the transfer file zelt_mvk.dta (choice 8, then 2,\n"
    "           writes it), or FILE, as a table\n"
    "  demo     writes a few time transactions and client/case changes made\n"
    "           from the office's own clients and timekeepers, some of them\n"
    "           for the merges to refuse\n"
    "\n"
    "INPUT lines hold comma-separated values (a value in double quotes may\n"
    "hold commas), or tab-separated values when the line has a tab; blank\n"
    "lines and lines starting with \"#\" are skipped.  Every line is checked\n"
    "before anything is written.\n"
    "\n"
    "Time transaction:\n"
    "  CLIENT,TIMEKEEPER,DATE,CODE,HOURS,AMOUNT,RATE,CATEGORY[,LINE...]\n"
    "  1007.01,7,032025,0/0/1,1.5,,,,Telephone conference with client\n"
    "    TIMEKEEPER 1-99 goes in as two text digits, i7 as the integer form;\n"
    "    DATE MMDDYY or MM/DD/YY; CODE bill code/rate level/code or the value\n"
    "    B*10000+L*1000+T; HOURS in hours; AMOUNT and RATE in dollars, empty\n"
    "    for the merge to work them out; CATEGORY empty for the client's; each\n"
    "    LINE is a description line (longer than 50 characters: several).\n"
    "\n"
    "Client/case change:\n"
    "  ACTION,CLIENT,NAME,CASE,ADDRESS1,ADDRESS2,ADDRESS3,CITY,STATE,ZIP,\n"
    "  PRIMARY,SECONDARY,ORIGINATING,CATEGORY,REFERENCE,REFERENCE2,\n"
    "  NOTE1,NOTE2,NOTE3,DATE\n"
    "  A,1007.05,ACME WIDGETS,Lease dispute,1 Main St,,,Springfield,IL,62701,7,7,12,3,,,,,,03/20/2025\n"
    "    ACTION A add, C change; DATE MMDDYY, MM/DD/YY or MM/DD/YYYY.\n"
    "\n"
    "The files are written under the system lock of the office.\n"
    "\n"
    "Exit status: 0 done, 1 bad input or a file that could not be read or\n"
    "written, 2 bad command line.\n";

// Hands back exit status 2, so that main can return its result directly. No office or input file
// has been opened when it is called.
int bad_usage(const std::string& why) {
  std::cerr << "zemorvik: " << why << "\nTry 'zemorvik --help'.\n";
  return 2;
}

// Takes the whole input into memory, for "-" up to the end of standard input, so that all lines
// can be checked before the first one is written. A file that cannot be opened is an InputError,
// which main turns into exit status 1.
std::string read_input(const std::string& path) {
  std::ostringstream text;
  if (path == "-") {
    text << std::cin.rdbuf();
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw zelt::morvik::InputError("cannot read " + path);
    text << in.rdbuf();
  }
  return text.str();
}

// The lock file lives in the program directory, as for every program.
void enter(const std::string& office) {
  // The working directory stays changed for the rest of the process, so relative paths used later
  // count from the office. The callers check no result and rely on fail not returning.
  if (::chdir(office.c_str()) != 0) zelt::fail(76, office);
}

// Parses the whole text before entering the office, so a line that makes parse_lines throw leaves
// the exchange files untouched. main has read INPUT before this call, while a relative path still
// counts from the caller's directory.
int write_time(const zelt::morvik::Office& o, const std::string& office, const std::string& text) {
  const auto entries = zelt::morvik::parse_lines(
      text, [&](const std::vector<std::string>& v) { return zelt::morvik::time_entry(v, o.decimals); });
  enter(office);
  // Taken after enter, because the lock file belongs in the office's directory, and held until x
  // is closed, so that the next holder finds the transactions complete.
  zelt::SystemLock lock(1, "1");
  zelt::data::TimeExchange x(o.data_path);
  for (const auto& e : entries) zelt::data::append_time_entry(x, e);
  x.close();
  lock.release();
  std::cout << entries.size() << " time transactions written to " << o.data_path
            << zelt::data::mvk_fee::kFileName << "\n";
  return 0;
}

// Keeps the order of write_time: parse, enter, lock, append, close, release. It calls enter
// itself, so a caller already in the office has to pass "." as office.
int write_clients(const zelt::morvik::Office& o, const std::string& office, const std::string& text) {
  const auto lines = zelt::morvik::parse_lines(
      text, [&](const std::vector<std::string>& v) { return zelt::morvik::client_case_line(v, o.decimals); });
  enter(office);
  zelt::SystemLock lock(1, "1");
  zelt::data::ClientCaseLines file(o.data_path + std::string(zelt::data::mvk_line::kFromMorvikFileName));
  for (const auto& l : lines) file.append(l);
  file.close();
  lock.release();
  std::cout << lines.size() << " client/case lines written to " << o.data_path
            << zelt::data::mvk_line::kFromMorvikFileName << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Only a lone --help, -h or --version is recognized; with further arguments the word ends up as
  // an unknown command with status 2.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << zelt::version_text("zemorvik") << "\n";
    return 0;
  }
  if (args.empty()) return bad_usage("expected time, clients, show or demo");
  const std::string& what = args[0];
  const bool with_input = what == "time" || what == "clients";
  // These count checks come before any command runs: from the try on, args[1] exists, and args[2]
  // does for time and clients.
  if (with_input && args.size() != 3) return bad_usage(what + " expects an office and an input");
  if (what == "show" && (args.size() < 2 || args.size() > 3)) return bad_usage("show expects an office and a file");
  if (what == "demo" && args.size() != 2) return bad_usage("demo expects an office");
  if (!with_input && what != "show" && what != "demo") return bad_usage("unknown command " + what);
  try {
    const std::string& office = args[1];
    const zelt::morvik::Office o = zelt::morvik::read_office(office);
    if (what == "time") return write_time(o, office, read_input(args[2]));
    if (what == "clients") return write_clients(o, office, read_input(args[2]));
    if (what == "show") {
      // FILE is used as given, since show does not call enter; without it the path is built from
      // the office's data path.
      const std::string path =
          args.size() == 3 ? args[2] : o.data_path + std::string(zelt::data::mvk_line::kToMorvikFileName);
      if (!zelt::file_exists(path)) {
        std::cerr << "zemorvik: " << path << " does not exist (the transfer writes it)\n";
        return 1;
      }
      zelt::data::ClientCaseLines lines(path, zelt::OpenMode::ReadOnly);
      std::cout << zelt::morvik::transfer_table(lines);
      return 0;
    }
    // Both texts are made before either is written, so an office that yields only one of them gets
    // no half demo.
    const std::string time = zelt::morvik::demo_time_input(o.data_path, o.decimals);
    const std::string clients = zelt::morvik::demo_client_input(o.data_path, o.decimals);
    if (time.empty() || clients.empty()) {
      std::cerr << "zemorvik: the office has no clients or no timekeepers for the demo\n";
      return 1;
    }
    write_time(o, office, time);
    // write_time has already changed to the office, hence ".": with a relative office such as
    // "off1", a second change would look for off1/off1. Its result can be ignored, because it
    // returns 0 or leaves by an exception.
    return write_clients(o, ".", clients);
  } catch (const zelt::morvik::InputError& e) {
    // with_input guards args[2], which demo does not have and show may lack.
    std::cerr << "zemorvik: " << (with_input ? args[2] + ": " : "") << e.what() << "\n";
    return 1;
  } catch (const zelt::Error& e) {
    std::cerr << "zemorvik: " << e.detail() << " (error " << e.number() << ")\n";
    return 1;
  }
}
