// zegen34: makes a 3.4 installation for trying or testing the conversion.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "foundation/program.h"
#include "tools/gen34/gen34.h"

namespace {

// Reads the command line, builds the Options and hands them to generate. Options are collected
// first and applied after the loop, so their order does not matter. The exit status is 0 on
// success or for --help and --version, 1 when generating fails and 2 for a wrong command line.
void usage(std::FILE* out) {
  std::fprintf(out,
               "usage: zegen34 [--large] [--clients N] [--seed N] DIR\n\n"
               "Makes a ZELT 3.4 installation in DIR (program directory; data in DIR/data/,\n"
               "archives in DIR/archive/) for trying or testing zeconv35.  The same options\n"
               "give the same files.\n\n"
               "  --large      an installation of at least 1 GB (benchmarks)\n"
               "  --clients N  number of clients (default 12)\n"
               "  --seed N     seed of the generated values (default 1)\n"
               "  --help       show this text and exit\n"
               "  --version    show the version and exit\n");
}

bool whole_number(const char* text, long long& value) {
  char* end = nullptr;
  value = std::strtoll(text, &end, 10);
  // Text without digits leaves end at text, and trailing characters leave it short of the
  // terminator, so "", "12x" and "-3" are all refused.
  return end != text && *end == '\0' && value >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  zelt::gen34::Options opt;
  bool large = false;
  // -1 means not given, which no accepted value can be; 0 therefore counts as a real choice.
  long long clients = -1, seed = -1;
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help") {
      usage(stdout);
      return 0;
    }
    if (a == "--version") {
      std::printf("%s\n", zelt::version_text("zegen34").c_str());
      return 0;
    }
    if (a == "--large") {
      large = true;
    } else if ((a == "--clients" || a == "--seed") && i + 1 < argc) {
      long long v = 0;
      if (!whole_number(argv[++i], v)) {
        std::fprintf(stderr, "zegen34: %s needs a whole number\n", a.c_str());
        return 2;
      }
      (a == "--clients" ? clients : seed) = v;
    } else if (!a.empty() && a[0] != '-' && dir.empty()) {
      dir = a;
    } else {
      usage(stderr);
      return 2;
    }
  }
  if (dir.empty()) {
    usage(stderr);
    return 2;
  }
  // This replaces all options, so --clients and --seed must be applied afterwards: --large
  // --clients 10 makes 10 clients with the large number of entries each.
  if (large) opt = zelt::gen34::large_options(dir);
  opt.dir = dir;
  if (clients >= 0) opt.clients = clients;
  if (seed >= 0) opt.seed = static_cast<std::uint64_t>(seed);
  try {
    zelt::gen34::generate(opt);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zegen34: %s\n", e.what());
    return 1;
  }
  return 0;
}
