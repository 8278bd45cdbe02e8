// Helpers for end-to-end tests: temporary installations, running the
// programs headless with a key script, and reading what they left behind
// (screen snapshots, files, the shared state).
//
// The usual shape of a test:
//
//   zelt::test::Installation inst;             // temporary dir + installation
//   auto run = inst.run("zelt3", "10{ENTER}{SNAP}...0{ENTER}Y{ENTER}");
//   ASSERT_EQ(run.status, 0) << run.err;
//   const auto& s = run.nth("zeselect");       // its first snapshot of this run
//   EXPECT_EQ(s.trimmed_at(1119, 2), " 3");    // position = row * 100 + column
//   EXPECT_EQ(inst.state().report_printer, 3); // the state file as last written
//
// The menu is left with "0{ENTER}Y{ENTER}" (choice 0, then Y and Enter at
// "LEAVE ZELT? (Y/N):", answered like every yes/no question).
//
// Every run gets ZELT_BIN (the built programs), ZELT_STATE (zestate.dta in
// the installation), ZELT_SCREEN (a fresh snapshot file per run),
// ZELT_TODAY (default "033125"), ZELT_STATION (default "1"), with the
// installation's program directory as the current directory and the key
// script on standard input.  Set ZELT_KEEP_TEST_DIRS=1 to keep the
// temporary directories for a look after a failing test.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "foundation/shared_state.h"

namespace zelt::test {

// ---- Files and folders -------------------------------------------------

// A fresh directory under $TMPDIR (or /tmp), removed with everything in it
// when the object goes (unless ZELT_KEEP_TEST_DIRS is set).
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The whole file as bytes; "" when it is missing (use file_exists() to tell).
std::string read_file(const std::string& path);
// Writes the bytes, replacing the file.
void write_file(const std::string& path, const std::string& bytes);
bool file_exists(const std::string& path);
// Writes an executable shell script (mode 0755).
void write_script(const std::string& path, const std::string& body);

// The folder of the built programs: $ZELT_BIN (set by CTest for every test).
std::string bin_dir();
// True when bin_dir()/name exists and is executable.
bool have_program(const std::string& name);

// ---- Snapshots ---------------------------------------------------------

// One screen snapshot as the headless programs write it.
struct Snapshot {
  std::string program;  // the program that wrote it
  int bells = 0;        // bells since the previous snapshot of that program
  int cursor_row = 0;   // 1-25
  int cursor_col = 0;   // 0-79
  std::vector<std::string> rows;     // 25 rows as UTF-8 (frames as box drawing)
  std::vector<std::u32string> cells; // 25 rows of 80 code points
  std::vector<std::string> fg;       // 25 rows of 80 digits 0-9 A-V
  std::vector<std::string> bg;       // 25 rows of 80 hex digits

  // Row r (1-25) as UTF-8.
  const std::string& row(int r) const { return rows.at(r - 1); }
  // `width` characters from screen position p (row * 100 + column) as UTF-8;
  // a width past column 79 stops at the end of the row.
  std::string text_at(int p, int width) const;
  // The same, trailing blanks removed.
  std::string trimmed_at(int p, int width) const;
  // The code point at position p.
  char32_t char_at(int p) const;
  // Foreground (0-15, +16 blinking) and background colour at position p.
  int fg_at(int p) const;
  int bg_at(int p) const;
  // True when some row holds `text` (UTF-8).
  bool contains(const std::string& text) const;
  // Position (row * 100 + column) of the first occurrence of `text`, 0 if none.
  int find(const std::string& text) const;
  // The cursor as a screen position (row * 100 + column).
  int cursor() const { return cursor_row * 100 + cursor_col; }
  // The 25 rows joined by newlines: for failure messages.
  std::string dump() const;
};

// Parses the text of a snapshot file.  A malformed file fails the calling
// test (ADD_FAILURE) and gives the snapshots read up to the fault.
std::vector<Snapshot> parse_snapshots(const std::string& text);
std::vector<Snapshot> read_snapshots(const std::string& path);

// ---- Running programs --------------------------------------------------

struct RunResult {
  int status = -1;             // exit status; -1: killed (signal or time-out)
  std::string err;             // standard error
  std::string out;             // standard output
  std::vector<Snapshot> snaps; // the snapshots this run appended, in order

  // The last snapshot (every headless program leaves one when it ends).
  const Snapshot& last() const;
  // Copies of the snapshots written by one program (keep the vector, not a
  // reference to one of its elements).
  std::vector<Snapshot> of(const std::string& program) const;
  // The k-th snapshot (from 0) written by one program, as a reference into
  // snaps; fails the test and throws when there is none.
  const Snapshot& nth(const std::string& program, std::size_t k = 0) const;
};

struct RunOptions {
  std::string cwd;                            // current directory (required)
  std::string keys;                           // the key script on standard input
  std::vector<std::string> args;              // command-line arguments
  std::map<std::string, std::string> env;     // set (or, with value "\x01unset", removed)
  std::string screen_file;                    // ZELT_SCREEN; "" = cwd/screen.txt
  int timeout_seconds = 60;                   // killed after this (status -1)
};

// The value that removes a variable from the child's environment.
inline const std::string kUnset = "\x01unset";

// Runs bin_dir()/program headless with the options.  ZELT_BIN is set to
// bin_dir() unless opts.env names it; the snapshot file is emptied first.
RunResult run_program(const std::string& program, const RunOptions& opts);

// A folder of programs for runs in which some programs are replaced by
// test stand-ins: point ZELT_BIN at path() (inst.env["ZELT_BIN"]).
//
// A stand-in is a shell script that notes its start in started.log (one
// line "<name> <selection>"), keeps the state it was handed as
// received-<k>.state (k from 0, counting every stand-in start), sets the
// given fields in the state file and starts zesub from the same folder, as
// a program at the end of its job does.
class ProgramFolder {
 public:
  ProgramFolder() = default;
  const std::string& path() const { return tmp_.path(); }
  // A link to the built program `name` (bin_dir()/name).
  void link(const std::string& name) const;
  // A stand-in named `name` that sets the fields `set` (name, value as in
  // the state file) before it returns to the menu.
  void standin(const std::string& name,
               const std::vector<std::pair<std::string, std::string>>& set = {}) const;
  // The lines of started.log.
  std::vector<std::string> started() const;
  // The state the k-th stand-in start received.
  SharedState received(int k) const;

 private:
  TempDir tmp_;
};

// ---- Installations -----------------------------------------------------

// The text of a small 3.5 customization file: data path "data/", client
// number format 62, beginning month `begin_month`, no ledger interface,
// archive path "archive/", the first-written default client settings.
std::string customization_text(int begin_month = 1, const std::string& data_path = "data/");

// Makes an installation in `dir` (made when missing): with zesetup from
// bin_dir() when it has been built (`zesetup [--demo] dir`), otherwise a
// minimal one of our own (customization file and empty data folder), which
// is enough for the menu but not for the programs' data files.  Returns true
// when zesetup made it.
bool make_installation(const std::string& dir, bool demo = false);

// Item n (from 1) of the customization file in dir, items counted across
// lines as the programs read them (6 is the data path).
std::string customization_item(const std::string& dir, int n);

// A temporary installation with run helpers: the usual fixture.
class Installation {
 public:
  // demo: the demo office (zesetup --demo) instead of an empty installation.
  explicit Installation(bool demo = false);

  const std::string& dir() const { return dir_; }  // program directory
  std::string file(const std::string& name) const { return dir_ + "/" + name; }
  // A data file: the installation's data path (from zecustom.dta) + name.
  std::string data_file(const std::string& name) const;
  std::string state_path() const { return file("zestate.dta"); }
  std::string screen_path() const { return file("screen.txt"); }
  bool made_by_setup() const { return by_setup_; }

  // Environment of every run (ZELT_TODAY, ZELT_STATION, ... may be changed).
  std::map<std::string, std::string> env;

  // Runs a program headless in the program directory with the key script.
  RunResult run(const std::string& program, const std::string& keys,
                const std::vector<std::string>& args = {}) const;

  // The shared state file as the last program left it (fails the test when
  // it is missing).
  SharedState state() const;
  void set_state(const SharedState& s) const;

 private:
  TempDir tmp_;
  std::string dir_;  // tmp_/office
  bool by_setup_ = false;
};

}  // namespace zelt::test
