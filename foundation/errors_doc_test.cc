// docs/errors.md against the error and place tables of the code, both ways.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/error.h"
#include "foundation/error_table.h"

// Every program's place table, where its places.h exists.
#if __has_include("programs/startup/places.h")
#include "programs/startup/places.h"
// The comma belongs to the macro, so a table that is absent expands to nothing at all and leaves
// no stray comma in the list of kAllPlaces.
#define ZELT_PLACES_ZELT3 zelt::places::zelt3,
#else
#define ZELT_PLACES_ZELT3
#endif
#if __has_include("programs/printers/places.h")
#include "programs/printers/places.h"
#define ZELT_PLACES_ZESELECT zelt::places::zeselect,
#else
#define ZELT_PLACES_ZESELECT
#endif
#if __has_include("programs/maintenance/places.h")
#include "programs/maintenance/places.h"
#define ZELT_PLACES_ZEEDETC zelt::places::zeedetc,
#else
#define ZELT_PLACES_ZEEDETC
#endif
#if __has_include("programs/integration/places.h")
#include "programs/integration/places.h"
#define ZELT_PLACES_ZEMVK zelt::places::zemvk,
#else
#define ZELT_PLACES_ZEMVK
#endif
#if __has_include("programs/conversion/places.h")
#include "programs/conversion/places.h"
#define ZELT_PLACES_ZECONV35 zelt::places::zeconv35,
#else
#define ZELT_PLACES_ZECONV35
#endif
#if __has_include("platform/menu/places.h")
#include "platform/menu/places.h"
#define ZELT_PLACES_ZESUB zelt::places::zesub,
#else
#define ZELT_PLACES_ZESUB
#endif
#if __has_include("platform/zeverwrt/places.h")
#include "platform/zeverwrt/places.h"
#define ZELT_PLACES_ZEVERWRT zelt::places::zeverwrt,
#else
#define ZELT_PLACES_ZEVERWRT
#endif

namespace zelt {
namespace {

// The foundation's table is listed unconditionally, so the array is never empty. Each macro brings
// its own comma; the one left at the end is allowed in a braced list.
const PlaceTable kAllPlaces[] = {
    places::foundation, ZELT_PLACES_ZELT3 ZELT_PLACES_ZESELECT ZELT_PLACES_ZEEDETC
        ZELT_PLACES_ZEMVK ZELT_PLACES_ZECONV35 ZELT_PLACES_ZESUB ZELT_PLACES_ZEVERWRT};

// ZELT_SOURCE wins when it is set. Otherwise the root is two levels above this source as the
// compiler was given its path: /src/foundation/errors_doc_test.cc gives /src. A relative path
// holds only from the directory it is relative to.
std::string source_root() {
  const char* root = std::getenv("ZELT_SOURCE");
  if (root != nullptr) return root;
  return std::filesystem::path(__FILE__).parent_path().parent_path().string();
}

// The tables of docs/errors.md: section title -> rows (number -> the cells
// after it, joined by " | ").
struct Doc {
  std::map<int, std::string> errors;
  // Keyed by the "### " title, which must equal PlaceTable::program exactly, capitals included.
  std::map<std::string, std::map<int, std::string>> places;
  std::vector<std::string> problems;  // malformed or repeated rows
};

// Strips spaces only, inside text kept: "  a b " gives "a b", and a string of nothing but spaces
// gives "".
std::string trim(const std::string& s) {
  auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

Doc read_doc() {
  Doc doc;
  std::ifstream in(source_root() + "/docs/errors.md");
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
  // function that returns a Doc. Without the document the Doc stays empty.
  EXPECT_TRUE(in.good()) << "docs/errors.md not found under " << source_root();
  std::string line, section, program;
  // The first cell must be all digits, so a table's header and its dashed line do not match. The
  // greedy second group runs to the last bar and keeps the bars between the cells.
  static const std::regex row(R"(^\|\s*(\d+)\s*\|(.*)\|\s*$)");
  while (std::getline(in, line)) {
    // "### " fails this test at its third character. Clearing the program keeps rows of the new
    // section from being charged to the last program of the one before.
    if (line.rfind("## ", 0) == 0) {
      section = trim(line.substr(3));
      program.clear();
    } else if (line.rfind("### ", 0) == 0) {
      program = trim(line.substr(4));
      // Creates the entry even if no row follows, so a bare heading still counts as a section and
      // its rows are reported as lacking one by one.
      doc.places[program];
    } else if (std::smatch m; std::regex_match(line, m, row)) {
      int n = std::stoi(m[1]);
      std::string cells;
      std::stringstream rest(m[2].str());
      // "| 12 | a | b |" arrives here as " a | b " and becomes "a | b", whatever padding the
      // document uses to line up its columns.
      for (std::string cell; std::getline(rest, cell, '|');)
        cells += (cells.empty() ? "" : " | ") + trim(cell);
      std::map<int, std::string>* target = nullptr;
      if (section == "Error numbers") target = &doc.errors;
      if (section == "Places" && !program.empty()) target = &doc.places[program];
      // A repeated number keeps its first text, since emplace does not overwrite; the second row
      // goes to the problems.
      if (target == nullptr) {
        doc.problems.push_back("row outside a table: " + line);
      } else if (!target->emplace(n, cells).second) {
        doc.problems.push_back("number listed twice: " + line);
      }
    }
  }
  return doc;
}

TEST(ErrorsDoc, ErrorNumbersMatchTheCodeBothWays) {
  Doc doc = read_doc();
  EXPECT_TRUE(doc.problems.empty()) << ::testing::PrintToString(doc.problems);
  std::set<int> in_code;
  for (const ErrorInfo& e : error_table()) {
    in_code.insert(e.number);
    // Joined exactly as read_doc joins the cells, so that the two strings can be compared whole.
    std::string want = std::string(e.meaning) + " | " + std::string(e.action);
    auto it = doc.errors.find(e.number);
    if (it == doc.errors.end())
      ADD_FAILURE() << "docs/errors.md lacks the row\n| " << e.number << " | " << want << " |";
    else
      EXPECT_EQ(it->second, want) << "error " << e.number;
  }
  for (const auto& [n, text] : doc.errors)
    EXPECT_TRUE(in_code.count(n)) << "docs/errors.md lists error " << n
                                  << ", which is not in foundation/error_table.cc";
}

TEST(ErrorsDoc, PlacesMatchTheCodeBothWays) {
  Doc doc = read_doc();
  std::map<int, std::string> owner;  // place number -> program
  std::set<std::string> programs;
  for (const PlaceTable& t : kAllPlaces) {
    std::string program(t.program);
    // Entered before the section is looked up, so the closing loop knows every program that has a
    // table.
    programs.insert(program);
    auto section = doc.places.find(program);
    if (section == doc.places.end()) {
      ADD_FAILURE() << "docs/errors.md lacks the section ### " << program;
      continue;
    }
    std::set<int> in_code;
    for (const Place& p : t.places) {
      in_code.insert(p.number);
      // One map serves all the tables, so a number may occur only once across programs as well as
      // within one. On a clash emplace returns the earlier entry, whose program the message names.
      auto [it, fresh] = owner.emplace(p.number, program);
      EXPECT_TRUE(fresh) << "place " << p.number << " of " << program << " is also a place of "
                         << it->second;
      auto row = section->second.find(p.number);
      if (row == section->second.end())
        ADD_FAILURE() << "### " << program << " lacks the row\n| " << p.number << " | " << p.step
                      << " |";
      else
        EXPECT_EQ(row->second, std::string(p.step)) << program << " place " << p.number;
    }
    for (const auto& [n, text] : section->second)
      EXPECT_TRUE(in_code.count(n)) << "### " << program << " lists place " << n
                                    << ", which is not in its place table";
  }
  for (const auto& [program, rows] : doc.places)
    EXPECT_TRUE(programs.count(program))
        << "docs/errors.md has places of " << program << " but no places.h table was found";
}

// Every number the code can raise is one the operators can look up.
TEST(ErrorsDoc, EveryRaisedNumberIsInTheTable) {
  for (int err = 1; err < 134; ++err)
    EXPECT_NE(find_error(error_number_from_errno(err)), nullptr) << "errno " << err;

  namespace fs = std::filesystem;
  // Finds literal numbers only, as in fail(12, ...) or Error(12); a variable or constant in that
  // position is not seen. The word boundary keeps out longer names that merely end in Error.
  static const std::regex raise(R"(\b(?:fail|Error)\(\s*(\d+)\s*[,)])");
  for (const char* folder : {"foundation", "datafiles", "programs", "platform", "tools"}) {
    fs::path dir = fs::path(source_root()) / folder;
    // The directory iterator throws on a folder that does not exist.
    if (!fs::exists(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      std::string name = entry.path().filename().string();
      bool source = name.ends_with(".cc") || name.ends_with(".h");
      if (!entry.is_regular_file() || !source || name.ends_with("_test.cc")) continue;
      std::ifstream in(entry.path());
      // Read whole, so that a call broken across lines still matches. The matches point into this
      // string, which must outlive the loop below.
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (std::sregex_iterator it(text.begin(), text.end(), raise), end; it != end; ++it) {
        int n = std::stoi((*it)[1]);
        EXPECT_NE(find_error(n), nullptr)
            << entry.path() << " raises error " << n << ", which docs/errors.md does not list";
      }
    }
  }
}

}  // namespace
}  // namespace zelt
