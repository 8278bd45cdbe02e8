// The pieces of the set-up: the empty installation every office starts
// from, and the contents the demo and the large installation add to it.
#pragma once

#include <cstdint>
#include <string>

#include "tools/setup/setup.h"

namespace zelt::setup {

// Where the files of an installation go, each path with its trailing "/".
struct Layout {
  std::string program_dir;
  std::string data_path;
  std::string archive_path;
};

Layout layout_of(const std::string& dir);

// The configuration files, the system log, the master files extended to
// the configured maxima and every other data file, empty.
void write_empty_installation(const Layout& l, const Options& opts);

// The demo office's levels, timekeepers, categories and transaction codes
// with both code indexes, written into the master files of an empty
// installation.
void write_demo_masters(const Layout& l);

// A small office on top of an empty installation: levels, timekeepers,
// categories, transaction codes, clients with fees and costs, printers.
void fill_demo(const Layout& l, const std::string& today);

// `clients` clients with `fees` fee transactions spread over them.
void fill_large(const Layout& l, const std::string& today, std::int64_t clients, std::int64_t fees);

}  // namespace zelt::setup
