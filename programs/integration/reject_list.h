// The reject file of the time merge, "zemerg" + NN + ".err" in the data
// directory: a text file (lines ended by CR LF) made anew by every merge.
//
//   " "
//   6 spaces + "CLIENT EMPL CAT   DATE   H/P  TCODE    RATE  HOURS     AMOUNT  CODE  REF#"
//   6 spaces + "------ ---- ---   ----   ---  -----    ----  -----     ------  ----  ----"
//   " "
//   one line per rejected transaction, in the picture
//     "&  ### ### &/&/&  &   ##### ####.## ###.## #######.##   ##   ####"
//   (client number text, timekeeper, category, month/day/year, H/P status,
//   code value, rate, hours and amount as received, reject code, the
//   transaction's record number), then its description lines from column
//   15 -- and, when its description chain is broken, a line saying how
//   ("DAMAGED: " and the reason, cut to 79 characters);
//   at the end: " ", "CODE   DESCRIPTION", "----   -----------" and the
//   codes with their texts (code at column 2, text at column 8).
#pragma once

#include <string>
#include <vector>

#include "foundation/text_file.h"

namespace zelt::mvk {

enum RejectCode : int {
  kClientNotFound = 10,
  kInactiveClient = 15,
  kNonBillable = 17,  // in the legend only: bill code 2 is given instead
  kTimekeeperNotFound = 20,
  kInvalidCode = 30,
  kCategoryNotFound = 40,
  kDescriptionBroken = 60,
};

struct RejectLine {
  std::string client_text;  // 12 characters
  int timekeeper = 0;
  int category = 0;
  std::string date;  // MMDDYY
  std::string status;
  double code_value = 0;
  double rate = 0;    // cents per hour, as received
  double hours = 0;   // hundredths
  double amount = 0;  // cents, as received
  int code = 0;
  long long record = 0;
};

std::string reject_line(const RejectLine& r);

class RejectFile {
 public:
  // Creates the file empty (a file left from an earlier merge goes) and
  // writes the heading.
  explicit RejectFile(const std::string& path);
  void add(const RejectLine& r, const std::vector<std::string>& description, const std::string& broken_why);
  // The legend (code 60 only when a transaction was rejected with it), then
  // the file is closed.
  void finish();
  bool any() const { return count_ > 0; }

 private:
  TextFile file_;
  int count_ = 0;
  bool broken_ = false;
};

}  // namespace zelt::mvk
