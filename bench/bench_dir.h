// A scratch folder for the benchmarks' files, removed at exit.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace zelt::bench {

inline const std::string& scratch_dir() {
  static const std::string dir = [] {
    std::string t = (std::filesystem::temp_directory_path() / "zelt-bench-XXXXXX").string();
    if (mkdtemp(t.data()) == nullptr) std::abort();
    std::atexit([] { std::filesystem::remove_all(scratch_dir()); });
    return t + "/";
  }();
  return dir;
}

}  // namespace zelt::bench
