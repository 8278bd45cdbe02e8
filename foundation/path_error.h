// The error of a file operation that failed on a path.
#pragma once

#include <string>

namespace zelt {

// Throws the error number of errno `err` naming `path`; a missing file whose
// folder is missing as well is 76 (path not found) rather than 53.
[[noreturn]] void fail_path(int err, const std::string& path);

// True when `path` names an existing folder.
bool is_folder(const std::string& path);

}  // namespace zelt
