// zeaccounts: makes the ledger product's account files k4mstr.key and
// k4mstr1.dta from a plain text list of accounts.
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "foundation/error.h"
#include "foundation/program.h"
#include "platform/ledger/accounts.h"

namespace {

// The limits given here are the ones parse_accounts() enforces, and the exit statuses are those
// main() returns, so a change to either belongs in this text as well.
const char* kUsage =
    "Usage: zeaccounts LIST DIR\n"
    "       zeaccounts --demo DIR\n"
    "\n"
    "Makes the general-ledger account files k4mstr.key and k4mstr1.dta in DIR\n"
    "(the ledger_path of the work stations; empty means the program directory)\n"
    "from the text list LIST (\"-\": standard input), replacing files already there.\n"
    "--demo writes the small chart of accounts of the demo office instead.\n"
    "\n"
    "LIST holds one account per line; blank lines and lines starting with \"#\"\n"
    "are skipped:\n"
    "\n"
    "  ACCOUNT KIND STATUS DESCRIPTION\n"
    "\n"
    "  ACCOUNT      the account's digits, at most 15, optionally with one \".\"\n"
    "               where the separator is shown (1010.00 is stored as 101000)\n"
    "  KIND         P postable, H heading, T total, C comment\n"
    "  STATUS       a whole number from -9 to 99; below 0 the account is not\n"
    "               available for posting\n"
    "  DESCRIPTION  the rest of the line, at most 30 characters\n"
    "\n"
    "Example:\n"
    "\n"
    "  1000 H 0 ASSETS\n"
    "  1010 P 0 Cash in bank\n"
    "  1090 P -1 Old petty cash (closed)\n"
    "  1099 T 0 TOTAL ASSETS\n"
    "\n"
    "Exit status: 0 done, 1 the list or the files could not be read or written,\n"
    "2 bad command line.\n";

// Returns the status for main() to pass on, and writes to standard error so that standard output
// carries only results.
int bad_usage(const std::string& why) {
  std::cerr << "zeaccounts: " << why << "\nTry 'zeaccounts --help'.\n";
  return 2;
}

// The file names are appended directly to the result: "data" becomes "data/". An empty folder
// stays empty, since a slash would turn it into the root directory.
std::string with_slash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  if (argc == 2 && std::string(argv[1]) == "--version") {
    std::cout << zelt::version_text("zeaccounts") << "\n";
    return 0;
  }
  // Also catches a lone "--demo", which still needs its folder.
  if (argc != 3) return bad_usage("expected a list and a folder");
  const std::string list = argv[1];
  const std::string dir = with_slash(argv[2]);
  try {
    std::vector<zelt::ledger::Account> accounts;
    if (list == "--demo") {
      accounts = zelt::ledger::demo_accounts();
    } else {
      std::ostringstream text;
      if (list == "-") {
        // An empty input leaves the text empty and so yields no accounts, which is not an error:
        // the files are then written without any.
        text << std::cin.rdbuf();
      } else {
        // Binary mode hands the bytes over unchanged; the parser itself removes the CR of CR LF
        // line ends.
        std::ifstream in(list, std::ios::binary);
        if (!in) {
          std::cerr << "zeaccounts: cannot read " << list << "\n";
          return 1;
        }
        text << in.rdbuf();
      }
      accounts = zelt::ledger::parse_accounts(text.str());
    }
    // Reached only when the whole list has been read and accepted, so a bad line leaves the files
    // already in the folder untouched.
    zelt::ledger::write_account_files(dir, accounts);
    std::cout << "zeaccounts: " << accounts.size() << " accounts written to " << (dir.empty() ? "./" : dir)
              << "k4mstr.key and k4mstr1.dta\n";
    return 0;
  } catch (const std::invalid_argument& e) {
    std::cerr << "zeaccounts: " << list << " " << e.what() << "\n";
  } catch (const zelt::Error& e) {
    std::cerr << "zeaccounts: error " << e.number() << " " << e.detail() << "\n";
  }
  return 1;
}
