// A scratch folder for the benchmarks' files, removed at exit.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace zelt::bench {

inline const std::string& scratch_dir() {
  // The name is never destroyed: the removal at exit runs after the static
  // objects made before it registered are gone, and must still know it.
  static const std::string& dir = *[] {
    std::string t = (std::filesystem::temp_directory_path() / "zelt-bench-XXXXXX").string();
    if (mkdtemp(t.data()) == nullptr) std::abort();
    auto* name = new std::string(t + "/");
    std::atexit([] { std::filesystem::remove_all(scratch_dir()); });
    return name;
  }();
  return dir;
}

}  // namespace zelt::bench
