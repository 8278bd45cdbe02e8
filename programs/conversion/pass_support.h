// Small pieces the streaming passes share: fields of a record held as
// bytes, and the ".new" name a pass writes its file under.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "datafiles/v34_transactions.h"
#include "foundation/mbf.h"
#include "foundation/numtext.h"
#include "foundation/record.h"
#include "foundation/screen.h"

namespace zelt::conv {

inline std::string_view field(std::string_view rec, const Field& f) {
  return rec.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
}
inline double double_at(std::string_view rec, const Field& f) {
  return mbf::decode_double(reinterpret_cast<const std::uint8_t*>(rec.data()) + f.offset);
}
inline double single_at(std::string_view rec, const Field& f) {
  return mbf::decode_single(reinterpret_cast<const std::uint8_t*>(rec.data()) + f.offset);
}
inline double number_at(std::string_view rec, const Field& f) { return data::v34::number(field(rec, f)); }

// Copies `bytes` to offset `at` of a record being built.
inline void put(char* rec, int at, std::string_view bytes) {
  std::memcpy(rec + at, bytes.data(), bytes.size());
}

// "dir/znfee.dta" -> "dir/znfee.new".
inline std::string new_name(const std::string& path) {
  std::string::size_type dot = path.rfind('.');
  std::string::size_type slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".new";
  return path.substr(0, dot) + ".new";
}

// The line a configuration pass shows when it starts: at `position`, or
// where the cursor stands when it is 0.
inline void announce(int position, std::string_view text) {
  term::Screen& sc = term::screen();
  sc.normal();
  if (position > 0) sc.position(position);
  sc.write(text);
  sc.end_line();
}

}  // namespace zelt::conv
