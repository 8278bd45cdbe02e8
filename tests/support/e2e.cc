/*
 * Runs command-line programs for end-to-end tests in temporary folders and turns what they leave
 * behind into values a test can check. run_program feeds a program its keys through standard
 * input, waits for it with a deadline, collects its output and parses the screen file into
 * Snapshots. An Installation supplies the office folder, the environment and the state file that
 * successive runs share, so a test sets state before run() and reads it afterwards. A
 * ProgramFolder puts shell scripts in place of real programs and records how they were started.
 * Many problems are recorded as test failures and the helper carries on; others are thrown.
 */
#include "tests/support/e2e.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "foundation/backend_virtual.h"

extern char** environ;

namespace zelt::test {
namespace fs = std::filesystem;

// ---- Files and folders -------------------------------------------------

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/zelt-test-XXXXXX";
  // mkdtemp writes the chosen name over the six X characters, so it needs a writable,
  // null-terminated buffer rather than the string itself.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr)
    throw std::runtime_error("cannot make a temporary directory: " + std::string(strerror(errno)));
  path_ = buf.data();
}

TempDir::~TempDir() {
  // With ZELT_KEEP_TEST_DIRS set to a non-empty value, the folder stays for inspection after the
  // test.
  const char* keep = std::getenv("ZELT_KEEP_TEST_DIRS");
  if (keep && *keep) return;
  // The error_code form of remove_all reports a failed removal without a filesystem exception,
  // which must not leave a destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads the same as an empty one; callers that must tell them apart
  // ask file_exists first.
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out << bytes;
}

bool file_exists(const std::string& path) {
  struct stat st;
  // stat follows symbolic links, so a dangling link counts as missing and a folder counts as
  // existing.
  return ::stat(path.c_str(), &st) == 0;
}

void write_script(const std::string& path, const std::string& body) {
  // The stream creates the file without execute permission, so the mode is set once the file is
  // there.
  write_file(path, body);
  ::chmod(path.c_str(), 0755);
}

std::string bin_dir() {
  const char* b = std::getenv("ZELT_BIN");
  if (b == nullptr || *b == '\0') {
    // The failure is recorded but does not stop the caller, which goes on with the relative folder
    // "bin".
    ADD_FAILURE() << "ZELT_BIN is not set: run the end-to-end tests through ctest";
    return "bin";
  }
  return b;
}

bool have_program(const std::string& name) {
  return ::access((bin_dir() + "/" + name).c_str(), X_OK) == 0;
}

// ---- Snapshots ---------------------------------------------------------

namespace {

// Gives one element per code point, so that an index into a row is a screen column. The box
// character with bytes E2 95 90 has two extra bytes: E2 & 0F gives 2, then 95 and 90 add six bits
// each, making 0x2550.
std::u32string decode_utf8(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A byte that cannot start a character, or a sequence cut off by the end of the text, becomes
    // one U+FFFD, and decoding resumes at the next byte.
    if (extra < 0 || i + extra >= s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

std::string encode_utf8(const std::u32string& s) {
  std::string out;
  for (char32_t cp : s) out += term::utf8(cp);
  return out;
}

// One character holds a colour number from 0 to 31: 0-9, then A-V in either case, so 'F' is 15.
// Other characters give -1.
int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'V') return c - 'A' + 10;
  if (c >= 'a' && c <= 'v') return c - 'a' + 10;
  return -1;
}

}  // namespace

// A position is row * 100 + column, with rows from 1 and columns from 0: 512 is row 5, column 12.
// The width counts characters, not UTF-8 bytes, and the text stops at the end of the row.
std::string Snapshot::text_at(int p, int width) const {
  int r = p / 100, c = p % 100;
  if (r < 1 || r > static_cast<int>(cells.size()) || c >= 80) return {};
  return encode_utf8(cells[r - 1].substr(c, width));
}

std::string Snapshot::trimmed_at(int p, int width) const {
  std::string t = text_at(p, width);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

char32_t Snapshot::char_at(int p) const {
  int r = p / 100, c = p % 100;
  // 0 marks a position outside the stored cells; a blank on the screen is a space instead.
  if (r < 1 || r > static_cast<int>(cells.size()) || c >= static_cast<int>(cells[r - 1].size()))
    return 0;
  return cells[r - 1][c];
}

int Snapshot::fg_at(int p) const {
  int r = p / 100, c = p % 100;
  // -1 stands for a position off the screen as well as for a character that is not a colour digit.
  if (r < 1 || r > static_cast<int>(fg.size()) || c >= static_cast<int>(fg[r - 1].size())) return -1;
  return digit_value(fg[r - 1][c]);
}

int Snapshot::bg_at(int p) const {
  int r = p / 100, c = p % 100;
  if (r < 1 || r > static_cast<int>(bg.size()) || c >= static_cast<int>(bg[r - 1].size())) return -1;
  return digit_value(bg[r - 1][c]);
}

// 0 can mean "not found" because the smallest real position, the top left corner, is 100.
bool Snapshot::contains(const std::string& text) const { return find(text) != 0; }

// Searches row by row from the top and gives the first match as a position for text_at and the
// colour lookups. Text that runs over the end of a row is not found.
int Snapshot::find(const std::string& text) const {
  std::u32string t = decode_utf8(text);
  for (std::size_t r = 0; r < cells.size(); ++r) {
    auto at = cells[r].find(t);
    if (at != std::u32string::npos) return static_cast<int>((r + 1) * 100 + at);
  }
  return 0;
}

std::string Snapshot::dump() const {
  std::string out = "=== " + program + " cursor=" + std::to_string(cursor_row) + "," +
                    std::to_string(cursor_col) + "\n";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    char num[24];
    std::snprintf(num, sizeof num, "%2zu|", r + 1);
    out += num + rows[r] + "|\n";
  }
  return out;
}

// A snapshot takes 78 lines: a header, 25 rows of text, "--- fg", 25 rows of foreground digits,
// "--- bg" and 25 rows of background digits. Malformed input records a test failure and returns
// the snapshots read up to there.
std::vector<Snapshot> parse_snapshots(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t nl = text.find('\n', start);
    if (nl == std::string::npos) nl = text.size();
    std::string line = text.substr(start, nl - start);
    // Only a carriage return is dropped; trailing spaces are part of the screen row and stay.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = nl + 1;
  }
  std::vector<Snapshot> out;
  std::size_t i = 0;
  while (i < lines.size()) {
    // Empty lines are skipped only between snapshots; inside one, they count as rows.
    if (lines[i].empty()) {
      ++i;
      continue;
    }
    const std::string& head = lines[i];
    Snapshot s;
    char name[256] = {0};
    if (head.rfind("=== ", 0) != 0 ||
        std::sscanf(head.c_str(), "=== %255s bells=%d cursor=%d,%d", name, &s.bells, &s.cursor_row,
                    &s.cursor_col) != 4) {
      ADD_FAILURE() << "snapshot header expected at line " << i + 1 << ": " << head;
      return out;
    }
    s.program = name;
    // The size check comes first, since the separators are looked up by offset from the header: 1
    // + 25 = 26 for "--- fg" and 26 + 1 + 25 = 52 for "--- bg".
    if (i + 1 + 25 + 1 + 25 + 1 + 25 > lines.size() || lines[i + 26] != "--- fg" ||
        lines[i + 52] != "--- bg") {
      ADD_FAILURE() << "snapshot at line " << i + 1 << " is incomplete";
      return out;
    }
    for (int r = 0; r < 25; ++r) {
      s.rows.push_back(lines[i + 1 + r]);
      s.cells.push_back(decode_utf8(lines[i + 1 + r]));
      s.fg.push_back(lines[i + 27 + r]);
      s.bg.push_back(lines[i + 53 + r]);
    }
    out.push_back(std::move(s));
    i += 78;
  }
  return out;
}

std::vector<Snapshot> read_snapshots(const std::string& path) {
  return parse_snapshots(read_file(path));
}

// ---- Running programs --------------------------------------------------

const Snapshot& RunResult::last() const {
  // Throws because there is no snapshot to refer to; the program's error output usually tells why.
  // The reference returned points into this RunResult and lasts no longer than it.
  if (snaps.empty()) throw std::runtime_error("the run left no snapshot; stderr: " + err);
  return snaps.back();
}

std::vector<Snapshot> RunResult::of(const std::string& program) const {
  std::vector<Snapshot> out;
  for (const auto& s : snaps)
    if (s.program == program) out.push_back(s);
  return out;
}

const Snapshot& RunResult::nth(const std::string& program, std::size_t k) const {
  // k counts from 0 among this program's snapshots only, as seen advances just when the name
  // matches. For runs of A, B, A, nth("A", 1) is the third snapshot.
  std::size_t seen = 0;
  for (const auto& s : snaps)
    if (s.program == program && seen++ == k) return s;
  ADD_FAILURE() << "no snapshot " << k << " of " << program << " (" << snaps.size()
                << " snapshots); stderr: " << err;
  throw std::runtime_error("missing snapshot");
}

namespace {

// A file in memory never fills up as a pipe does, so run_program can wait for the end of the child
// before reading its output. The caller closes the descriptor.
int memfd_with(const std::string& name, const std::string& bytes) {
  int fd = memfd_create(name.c_str(), 0);
  if (fd < 0) throw std::runtime_error("memfd_create: " + std::string(strerror(errno)));
  std::size_t done = 0;
  while (done < bytes.size()) {
    // write may take only part of the bytes, so the loop goes on from where it stopped.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) throw std::runtime_error("write to memfd failed");
    done += static_cast<std::size_t>(n);
  }
  ::lseek(fd, 0, SEEK_SET);
  return fd;
}

// The child shares the file offset through its copy of the descriptor and leaves it after its last
// write, so reading has to go back to the start.
std::string read_fd(int fd) {
  std::string out;
  ::lseek(fd, 0, SEEK_SET);
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  return out;
}

}  // namespace

RunResult run_program(const std::string& program, const RunOptions& opts) {
  RunResult res;
  std::string exe = bin_dir() + "/" + program;
  std::string screen = opts.screen_file.empty() ? opts.cwd + "/screen.txt" : opts.screen_file;
  // Emptied before the start, so that snapshots of an earlier run in the same folder are not taken
  // for this one's.
  write_file(screen, "");

  // Starts from the test's own environment, then adds the two settings below, then the caller's
  // entries, which can therefore replace or remove either.
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    auto eq = kv.find('=');
    if (eq != std::string::npos) env[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  env["ZELT_BIN"] = bin_dir();
  env["ZELT_SCREEN"] = screen;
  for (const auto& [k, v] : opts.env) {
    if (v == kUnset)
      env.erase(k);
    else
      env[k] = v;
  }
  std::vector<std::string> env_text;
  for (const auto& [k, v] : env) env_text.push_back(k + "=" + v);
  // envp and argv point into the strings of env_text and argv_text, so those vectors must not
  // change once the pointers are taken.
  std::vector<char*> envp;
  for (auto& s : env_text) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_text{program};
  argv_text.insert(argv_text.end(), opts.args.begin(), opts.args.end());
  std::vector<char*> argv;
  for (auto& s : argv_text) argv.push_back(s.data());
  argv.push_back(nullptr);

  int in = memfd_with("keys", opts.keys);
  int out = memfd_with("stdout", "");
  int err = memfd_with("stderr", "");

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // 126 reports a folder that cannot be entered and 127 a program that cannot be started. _exit
    // ends the child without running the test process's exit handlers or flushing its copied
    // buffers.
    if (::chdir(opts.cwd.c_str()) != 0) _exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execve(exe.c_str(), argv.data(), envp.data());
    std::fprintf(stderr, "cannot start %s: %s\n", exe.c_str(), strerror(errno));
    _exit(127);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(opts.timeout_seconds);
  int wstatus = 0;
  for (;;) {
    // WNOHANG keeps the wait from blocking, so the deadline is checked about every 2 ms. On
    // timeout the child is killed and then reaped, and its status becomes -1 as for other deaths
    // by signal.
    pid_t r = ::waitpid(pid, &wstatus, WNOHANG);
    if (r == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &wstatus, 0);
      ADD_FAILURE() << program << " did not end within " << opts.timeout_seconds << " s";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  res.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  res.out = read_fd(out);
  res.err = read_fd(err);
  ::close(in);
  ::close(out);
  ::close(err);
  res.snaps = read_snapshots(screen);
  return res;
}

// ---- Program folders with stand-ins ------------------------------------

void ProgramFolder::link(const std::string& name) const {
  std::error_code ec;
  fs::create_symlink(bin_dir() + "/" + name, tmp_.file(name), ec);
  if (ec) ADD_FAILURE() << "cannot link " << name << ": " << ec.message();
}

void ProgramFolder::standin(const std::string& name,
                            const std::vector<std::pair<std::string, std::string>>& set) const {
  std::string body =
      "#!/bin/sh\n"
      "# Test stand-in for " + name + ": notes its start, changes the fields it was\n"
      "# given and goes back to the menu.\n"
      "dir=$(dirname \"$0\")\n"
      "n=$(cat \"$dir/started.log\" 2>/dev/null | wc -l)\n"
      "sel=$(sed -n 's/^selection=//p' \"$ZELT_STATE\")\n"
      "echo \"" + name + " $sel\" >> \"$dir/started.log\"\n"
      "cp \"$ZELT_STATE\" \"$dir/received-$n.state\"\n";
  for (const auto& [field, value] : set)
    body += "sed -i -e 's|^" + field + "=.*|" + field + "=" + value + "|' \"$ZELT_STATE\"\n";
  body += "exec \"$dir/zesub\"\n";
  write_script(tmp_.file(name), body);
}

std::vector<std::string> ProgramFolder::started() const {
  std::vector<std::string> out;
  std::istringstream in(read_file(tmp_.file("started.log")));
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

SharedState ProgramFolder::received(int k) const {
  std::string path = tmp_.file("received-" + std::to_string(k) + ".state");
  if (!file_exists(path)) ADD_FAILURE() << "no stand-in start " << k;
  return SharedState::parse(read_file(path));
}

// ---- Installations -----------------------------------------------------

std::string customization_text(int begin_month, const std::string& data_path) {
  // The month is written with two digits, 1 as "01". The order of the items matters: data_file
  // looks up the data path as item 6.
  char month[8];
  std::snprintf(month, sizeof month, "%02d", begin_month);
  const std::string crlf = "\r\n";
  return "OLDZELT35" + crlf +
         "ZELT TEST OFFICE,1,62," + month + "," + data_path + ",N,N,N,N,N,N,Y,Y,Y" + crlf +
         "N,N,N,N,N,,N,N,N" + crlf +
         "30,60,90,120,150" + crlf +
         "N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,archive/" + crlf +
         "N,N,N,N,N,0,N,0,S,0,1,0,Y,N,B,N,N,N,N,N,N,N,N" + crlf;
}

bool make_installation(const std::string& dir, bool demo) {
  // The result tells whether zesetup was used, not whether it succeeded; its failure is recorded
  // as a test failure. Without it, a minimal folder is made by hand and demo has no effect.
  if (have_program("zesetup")) {
    RunOptions o;
    // Setup runs in the parent folder, which must exist, because dir itself may not be there yet.
    o.cwd = fs::path(dir).parent_path().string();
    o.args = demo ? std::vector<std::string>{"--demo", dir} : std::vector<std::string>{dir};
    o.screen_file = o.cwd + "/setup-screen.txt";
    RunResult r = run_program("zesetup", o);
    if (r.status != 0) {
      ADD_FAILURE() << "zesetup " << (demo ? "--demo " : "") << dir << " failed (" << r.status
                    << "): " << r.err;
    }
    return true;
  }
  fs::create_directories(dir + "/data");
  fs::create_directories(dir + "/archive");
  write_file(dir + "/zecustom.dta", customization_text());
  return false;
}

Installation::Installation(bool demo) {
  dir_ = tmp_.file("office");
  by_setup_ = make_installation(dir_, demo);
  if (!by_setup_) fs::create_directories(dir_);
  env["ZELT_TODAY"] = "033125";
  env["ZELT_STATION"] = "1";
  // kUnset makes run_program remove these, so printer settings of the machine running the tests do
  // not reach the programs.
  for (const char* v : {"ZELT_LPT1", "ZELT_LPT2", "ZELT_LPT3"}) env[v] = kUnset;
}

// Items count from 1 through the whole file, with a comma or a line end closing each. In
// customization_text, item 1 is "OLDZELT35", 2 the office name and 6 the data path. An empty item
// and a number past the end both give an empty string.
std::string customization_item(const std::string& dir, int n) {
  std::string text = read_file(dir + "/zecustom.dta");
  int item = 1;
  std::string cur;
  for (char c : text) {
    if (c == ',' || c == '\n') {
      if (item == n) return cur;
      ++item;
      cur.clear();
    } else if (c != '\r') {
      cur += c;
    }
  }
  return item == n ? cur : std::string();
}

std::string Installation::data_file(const std::string& name) const {
  std::string prefix = customization_item(dir_, 6);
  // A relative path is taken from the installation folder. The name is appended without a
  // separator, so a folder in the customization must end in a slash: "data/" and "x" give
  // dir_/data/x.
  if (prefix.empty() || prefix[0] != '/') prefix = dir_ + "/" + prefix;
  return prefix + name;
}

RunResult Installation::run(const std::string& program, const std::string& keys,
                            const std::vector<std::string>& args) const {
  RunOptions o;
  o.cwd = dir_;
  o.keys = keys;
  o.args = args;
  o.env = env;
  // Set after copying env, so the run uses the same file as state() and set_state(). The file is
  // not cleared here, so state carries over from one run to the next.
  o.env["ZELT_STATE"] = state_path();
  o.screen_file = screen_path();
  return run_program(program, o);
}

SharedState Installation::state() const {
  if (!file_exists(state_path())) {
    ADD_FAILURE() << "no shared state file " << state_path();
    return {};
  }
  return SharedState::parse(read_file(state_path()));
}

// Replaces the whole file, so fields the test wants to keep have to come from state() first.
void Installation::set_state(const SharedState& s) const { write_file(state_path(), s.serialize()); }

}  // namespace zelt::test
