// zesetup: makes a new, empty installation, a demo office or a large
// installation for benchmarks.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "foundation/error.h"
#include "foundation/program.h"
#include "tools/setup/setup.h"

namespace {

// Turns the command line into one `Options` value, hands it to `make_installation` and reports the
// outcome as text and an exit status. Parsing runs left to right and stops at the first bad
// argument, with status 2, before the disk is touched. Only after the whole line is accepted is
// the target directory checked and the installation made, where a refusal or failure gives status
// 1. Errors go to stderr; help, version and the success line go to stdout.
const char* kUsage =
    "Usage: zesetup [OPTIONS] DIR\n"
    "Makes a ZELT installation in DIR: the program directory DIR with its\n"
    "configuration files and the data directory DIR/data/ with every data file.\n"
    "Run the programs with DIR as the current directory.\n"
    "\n"
    "  --demo              fill it with a small demo office\n"
    "  --large             fill it with many clients and fees (benchmarks)\n"
    "  --clients N         clients of a large installation (default 100000)\n"
    "  --fees N            fee transactions of a large installation (default 1000000)\n"
    "  --timekeepers N     configured maximum of timekeepers (default 30)\n"
    "  --categories N      configured maximum of categories (default 60)\n"
    "  --codes N           configured maximum of transaction codes (default 100, at most 999)\n"
    "  --force             overwrite an existing installation in DIR\n"
    "  --help              show this text\n"
    "  --version           show the version\n"
    "\n"
    "Environment: ZELT_TODAY (MMDDYY) stands for today's date.\n"
    "Exit status: 0 done, 1 refused or failed, 2 bad command line.\n";

int bad_usage(const std::string& why) {
  std::cerr << "zesetup: " << why << "\n" << "Try 'zesetup --help'.\n";
  return 2;
}

// A whole number of at least `low`; false when the text is not one.
bool parse_count(const std::string& text, long long low, long long high, long long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (*end != '\0' || v < low || v > high) return false;
  out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using zelt::setup::Contents;
  // `today` is not set from any option, so it stays empty and the date comes from the fallback
  // described at that field.
  zelt::setup::Options opts;
  bool contents_given = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Reads the argument after the option. `i` is captured by reference and moves on only when the
    // number is good, so the loop does not then take "500" in `--clients 500` for the directory.
    auto value = [&](long long low, long long high, long long& out) {
      if (i + 1 >= argc || !parse_count(argv[i + 1], low, high, out)) return false;
      ++i;
      return true;
    };
    long long n = 0;
    if (a == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--version") {
      std::cout << zelt::version_text("zesetup") << "\n";
      return 0;
    } else if (a == "--demo" || a == "--large") {
      Contents c = a == "--demo" ? Contents::Demo : Contents::Large;
      // Repeating the same choice is accepted; only a mix of the two is refused.
      if (contents_given && opts.contents != c) return bad_usage("--demo and --large exclude each other");
      opts.contents = c;
      contents_given = true;
    } else if (a == "--force") {
      opts.force = true;
    } else if (a == "--clients") {
      if (!value(1, 10000000, n)) return bad_usage("--clients needs a number from 1 to 10000000");
      opts.clients = n;
    } else if (a == "--fees") {
      if (!value(0, 100000000, n)) return bad_usage("--fees needs a number from 0 to 100000000");
      opts.fees = n;
    } else if (a == "--timekeepers") {
      if (!value(1, 999, n)) return bad_usage("--timekeepers needs a number from 1 to 999");
      // The limit of 999 has already been checked, so the narrowing to `int` loses nothing.
      opts.max_timekeepers = static_cast<int>(n);
    } else if (a == "--categories") {
      if (!value(1, 999, n)) return bad_usage("--categories needs a number from 1 to 999");
      opts.max_categories = static_cast<int>(n);
    } else if (a == "--codes") {
      if (!value(1, 999, n)) return bad_usage("--codes needs a number from 1 to 999");
      opts.max_codes = static_cast<int>(n);
    } else if (a.size() > 1 && a[0] == '-') {
      return bad_usage("unknown option " + a);
    } else if (opts.dir.empty()) {
      opts.dir = a;
    } else {
      return bad_usage("only one directory may be given");
    }
  }
  // Also catches an empty string given as the directory, since that leaves `dir` empty.
  if (opts.dir.empty()) return bad_usage("no directory given");

  // `make_installation` refuses this case too, with error 58; testing first lets the message
  // mention `--force`.
  if (!opts.force && zelt::setup::installation_exists(opts.dir)) {
    std::cerr << "zesetup: " << opts.dir
              << " already holds an installation; nothing was changed (use --force to overwrite it)\n";
    return 1;
  }
  try {
    zelt::setup::make_installation(opts);
  } catch (const zelt::Error& e) {
    std::cerr << "zesetup: error " << e.number() << (e.detail().empty() ? "" : ": " + e.detail()) << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "zesetup: " << e.what() << "\n";
    return 1;
  }
  const char* what = opts.contents == Contents::Demo    ? "demo installation"
                     : opts.contents == Contents::Large ? "large installation"
                                                        : "new installation";
  std::cout << "zesetup: " << what << " made in " << opts.dir << "\n";
  return 0;
}
