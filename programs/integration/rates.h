// The rate of a merged time transaction and, when none was given, its
// amount.
//
// With a received rate, that rate.  Otherwise the working level starts at
// the rate level digit L of the transaction code:
//   L = 0: the client's entries in the client rate table decide first --
//          every pair naming the timekeeper sets the rate, the last one
//          wins, and a match settles it; without one the working level is
//          the client's rate level, and the client's level rate v for the
//          timekeeper's level (1-9) applies when the rate type is "R" (v is
//          the rate) or "C" (v rounded is the working level), v not 0;
//   then level 0 or 1-6: the timekeeper's rate of that number; 7: the code
//   rate / 10 rounded; 8: the code amount * 100 / hours rounded (nothing
//   with 0 hours); 9: the client rate; any other level: 0.
// Rates are single precision.  With neither a received rate nor a received
// amount the amount is hours * rate / 100 rounded, in single precision.
#pragma once

#include <optional>

#include "datafiles/config.h"
#include "foundation/record.h"

namespace zelt::mvk {

struct RateInput {
  float received_rate = 0;     // cents per hour
  double received_amount = 0;  // cents
  int hours = 0;               // hundredths
  int level = 0;               // L of the transaction code
  int timekeeper = 0;
  const Record* client = nullptr;      // znclient.dta record
  const Record* timekeeper_record = nullptr;  // znempl.dta record
  const Record* code = nullptr;        // zntcode.dta record
  // The rate of the last client rate table pair naming the timekeeper, over
  // every table record of the client; none without such a pair (or without
  // a table).
  std::optional<double> table_rate;
};

struct RateResult {
  float rate = 0;
  double amount = 0;
  bool amount_computed = false;
};

RateResult determine_rate(const RateInput& in);

// The rate of the last pair naming `timekeeper` in every record of the
// client rate table that holds `client_number` (records in file order),
// found by a binary search and the neighbours of the record it lands on.
// None when no pair names the timekeeper.
std::optional<double> client_table_rate(const data::config::ClientRateFile& table, double client_number,
                                        int timekeeper);

}  // namespace zelt::mvk
