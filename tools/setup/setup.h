// Making an installation: a program directory with its configuration files
// and a data directory holding every file the programs open.
//
//   <dir>/zecustom.dta  zeterm.dta  zeheader.dta  zepconfg.dta  zestcnfg.dta
//   <dir>/zestation.dta                      station settings of the menu
//   <dir>/data/znlog.dta ... every data file  (data path "data/")
//   <dir>/archive/znfarch.dta zncarch.dta     (archive path "archive/")
//
// The paths in the customization file are relative, so the programs find
// their files when they run with the program directory as the current
// directory, wherever the installation lies.
#pragma once

#include <cstdint>
#include <string>

namespace zelt::setup {

inline constexpr const char* kDataFolder = "data/";
inline constexpr const char* kArchiveFolder = "archive/";

enum class Contents {
  Empty,  // a new office: the master files hold free records only
  Demo,   // a small, plausible office to try the programs on
  Large,  // many clients and fees, for whole-program benchmarks
};

struct Options {
  std::string dir;
  Contents contents = Contents::Empty;
  bool force = false;  // overwrite an existing installation
  // Configured maxima of the master files; the files are made that long.
  int max_timekeepers = 30;
  int max_categories = 60;
  int max_codes = 100;
  // Size of a large installation.
  std::int64_t clients = 100000;
  std::int64_t fees = 1000000;
  std::string today;  // MMDDYY; empty: ZELT_TODAY, else the clock
};

// True when `dir` already holds an installation (a customization file or a
// system log).
bool installation_exists(const std::string& dir);

// Makes the installation described by `opts`.  An existing installation is
// refused (zelt::Error 58, "file already exists") unless opts.force; with
// force, every file the set-up writes is made anew and nothing else in the
// folders is touched.
void make_installation(const Options& opts);

}  // namespace zelt::setup
