#include "foundation/shared_state.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <variant>
#include <vector>

#include "foundation/error.h"
#include "foundation/path_error.h"
#include "foundation/screen.h"
#include "foundation/text_file.h"

namespace zelt {
namespace {

using Member = std::variant<std::int16_t SharedState::*, std::string SharedState::*,
                            float SharedState::*>;

struct FieldDef {
  const char* name;
  Member member;
};

// The fields in their fixed order, named as in the record.
const FieldDef kFields[] = {
    {"station_number", &SharedState::station_number},
    {"network_type", &SharedState::network_type},
    {"selection", &SharedState::selection},
    {"today", &SharedState::today},
    {"highlight_colour", &SharedState::highlight_colour},
    {"normal_colour", &SharedState::normal_colour},
    {"background_colour", &SharedState::background_colour},
    {"back_key", &SharedState::back_key},
    {"forward_key", &SharedState::forward_key},
    {"insert_key", &SharedState::insert_key},
    {"escape_key", &SharedState::escape_key},
    {"conversion_flag", &SharedState::conversion_flag},
    {"begin_month", &SharedState::begin_month},
    {"data_path", &SharedState::data_path},
    {"client_term", &SharedState::client_term},
    {"client_number_format", &SharedState::client_number_format},
    {"timekeeper_term", &SharedState::timekeeper_term},
    {"timekeeper_count", &SharedState::timekeeper_count},
    {"code_count", &SharedState::code_count},
    {"category_count", &SharedState::category_count},
    {"category_productivity", &SharedState::category_productivity},
    {"code_productivity", &SharedState::code_productivity},
    {"ledger_interface", &SharedState::ledger_interface},
    {"ledger_path", &SharedState::ledger_path},
    {"account_format", &SharedState::account_format},
    {"client_setting_flag", &SharedState::client_setting_flag},
    {"sales_tax", &SharedState::sales_tax},
    {"archive_path", &SharedState::archive_path},
    {"client_defaults", &SharedState::client_defaults},
    {"report_printer", &SharedState::report_printer},
    {"printer_device", &SharedState::printer_device},
    {"network_printing", &SharedState::network_printing},
    {"top_margin", &SharedState::top_margin},
    {"printer_control", &SharedState::printer_control},
    {"printer_setup", &SharedState::printer_setup},
    {"left_margin", &SharedState::left_margin},
    {"statement_printer", &SharedState::statement_printer},
};

// "%" and control characters as %XX, everything else as it is.
std::string escape(const std::string& value) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    if (c == '%' || c < 0x20 || c == 0x7F) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The reverse of escape(); a "%" not followed by two hex digits stays as it is.
std::string unescape(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '%' && i + 2 < value.size() && hex_digit(value[i + 1]) >= 0 &&
        hex_digit(value[i + 2]) >= 0) {
      out += static_cast<char>(hex_digit(value[i + 1]) * 16 + hex_digit(value[i + 2]));
      i += 2;
    } else {
      out += value[i];
    }
  }
  return out;
}

// The shortest decimal text that reads back as the same single value.
std::string float_text(float value) {
  char buf[32];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(buf, nullptr) == value) break;
  }
  return buf;
}

bool parse_int16(std::string_view text, std::int16_t& out) {
  int v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || p != end || v < -32768 || v > 32767) return false;
  out = static_cast<std::int16_t>(v);
  return true;
}

bool parse_float(const std::string& text, float& out) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  char* end = nullptr;
  errno = 0;
  float v = std::strtof(text.c_str(), &end);
  if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Sets the field named `name` from the text of its line; false when no
// field has that name or the text is no value of the field's type.
bool set_field(SharedState& s, std::string_view name, std::string_view text) {
  for (const FieldDef& f : kFields) {
    if (name != f.name) continue;
    if (auto m = std::get_if<std::int16_t SharedState::*>(&f.member))
      return parse_int16(text, s.**m);
    if (auto m = std::get_if<float SharedState::*>(&f.member))
      return parse_float(std::string(text), s.**m);
    s.*std::get<std::string SharedState::*>(f.member) = unescape(text);
    return true;
  }
  return false;
}

}  // namespace

std::string SharedState::serialize() const {
  std::string out;
  for (const FieldDef& f : kFields) {
    out += f.name;
    out += '=';
    std::visit(
        [&](auto m) {
          const auto& v = this->*m;
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::string>) {
            out += escape(v);
          } else if constexpr (std::is_same_v<T, float>) {
            out += float_text(v);
          } else {
            out += std::to_string(v);
          }
        },
        f.member);
    out += '\n';
  }
  for (const std::string& line : other_lines) out += line + '\n';
  return out;
}

SharedState SharedState::parse(const std::string& text) {
  SharedState s;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    std::string line = text.substr(pos, nl - pos);
    pos = nl + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::size_t eq = line.find('=');
    // A field's later line overrides an earlier one; a line that sets no
    // field travels on unchanged.
    if (eq == std::string::npos ||
        !set_field(s, std::string_view(line).substr(0, eq), std::string_view(line).substr(eq + 1)))
      s.other_lines.push_back(line);
  }
  return s;
}

SharedState SharedState::load(const std::string& path) {
  std::FILE* fp = std::fopen(path.c_str(), "rb");
  if (fp == nullptr) fail_path(errno, path);
  std::string text;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) text.append(buf, n);
  bool bad = std::ferror(fp) != 0;
  int err = errno;
  std::fclose(fp);
  if (bad) fail_path(err != 0 ? err : EIO, path);
  return parse(text);
}

void SharedState::save(const std::string& path) const {
  // The new state is complete on the disk before it takes the old one's name,
  // so a failure leaves the earlier state file whole.
  // The temporary name carries the host as well as the process, so that two
  // work stations writing beside each other on a shared disk never meet.
  char host[64] = "";
  ::gethostname(host, sizeof host - 1);
  const std::string temp = path + ".tmp" + std::string(host) + "." + std::to_string(::getpid());
  try {
    TextFile out(temp, TextFile::Mode::Output);
    out.write(serialize());
    out.close();
  } catch (const Error& e) {
    std::remove(temp.c_str());
    // The operator knows the state file, not the temporary one beside it.
    throw Error(e.number(), path, e.place());
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    int err = errno;
    std::remove(temp.c_str());
    fail_path(err, path);
  }
}

std::string state_file_path() {
  const char* env = std::getenv("ZELT_STATE");
  return env != nullptr && *env != '\0' ? env : "zestate.dta";
}

SharedState& state() {
  static SharedState s;
  return s;
}

std::string program_folder() {
  const char* env = std::getenv("ZELT_BIN");
  if (env != nullptr && *env != '\0') return env;
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string exe(buf, static_cast<std::size_t>(n));
  std::size_t slash = exe.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : exe.substr(0, slash);
}

void start_program(const std::string& name) {
  std::string lower;
  for (unsigned char c : name) lower += static_cast<char>(std::tolower(c));
  const std::string path = program_folder() + "/" + lower;
  // A program that is not there fails before the screen is given up, so the
  // error trap can still report it on the screen as it stands.
  if (::access(path.c_str(), X_OK) != 0) fail_path(errno, path);
  state().save(state_file_path());
  if (term::has_screen()) term::screen().hand_over();
  std::fflush(stdout);  // what is buffered would be lost with the running program
  std::fflush(stderr);
  std::vector<char*> argv = {lower.data(), nullptr};
  ::execv(path.c_str(), argv.data());
  fail_path(errno, path);
}

}  // namespace zelt
