/*
 * Works out the rate of a time transaction and, where needed, its amount. determine_rate() reads
 * no table file itself: the table rate has to be in its input beforehand, and client_table_rate()
 * is the lookup that yields such a value.
 */
#include "programs/integration/rates.h"

#include <cmath>

#include "datafiles/client.h"
#include "datafiles/masters.h"
#include "datafiles/tcode.h"
#include "foundation/numtext.h"

namespace zelt::mvk {
namespace {

// The whole part of x + 0.5.
double rounded(double x) { return std::floor(x + 0.5); }

}  // namespace

RateResult determine_rate(const RateInput& in) {
  namespace cl = data::client;
  RateResult out;
  out.amount = in.received_amount;
  float r = in.received_rate;
  // A received rate skips this whole block, so none of the record pointers is read. Without one,
  // the records that the chosen level needs must be set.
  if (r == 0) {
    bool settled = false;
    long level = in.level;
    if (level == 0) {
      if (in.table_rate) {
        r = static_cast<float>(*in.table_rate);
        settled = true;
      } else {
        level = static_cast<long>(text_to_number(in.client->raw(cl::kRateLevel)));
        const long k = static_cast<long>(text_to_number(in.timekeeper_record->raw(data::masters::kLevel)));
        const double v = k >= 1 && k <= 9 ? in.client->number(cl::level_rate(static_cast<int>(k))) : 0.0;
        const std::string type = in.client->raw(cl::kRateType);
        // For type "C" the value names a level: 6.6 rounds to 7 and leads to the code rate.
        if (v != 0 && type == "C") level = static_cast<long>(rounded(v));
        if (v != 0 && type == "R") {
          r = static_cast<float>(v);
          settled = true;
        }
      }
    }
    if (!settled) {
      // Also catches a "C" value that rounded to 0.
      if (level == 0) level = 1;
      if (level >= 1 && level <= 6) {
        r = static_cast<float>(in.timekeeper_record->number(data::masters::kRates[level - 1]));
      } else if (level == 7) {
        r = static_cast<float>(rounded(in.code->number(data::tcode::kRate) / 10.0));
      } else if (level == 8) {
        // An amount of 5000 with 200 hundredths gives 5000 * 100 / 200 = 2500, and the step below
        // turns that back into 5000.
        if (in.hours != 0)
          r = static_cast<float>(rounded(in.code->number(data::tcode::kAmount) * 100.0 / in.hours));
      } else if (level == 9) {
        r = static_cast<float>(in.client->number(cl::kClientRate));
      } else {
        r = 0;
      }
    }
  }
  out.rate = r;
  // A received rate with a zero amount keeps the zero; nothing is computed for it. Otherwise 150
  // hundredths at 10000 cents give 15000 cents.
  if (in.received_rate == 0 && in.received_amount == 0) {
    const float h = static_cast<float>(in.hours);
    const float x = h * r / 100.0f + 0.5f;
    out.amount = std::floor(x);
    out.amount_computed = true;
  }
  return out;
}

std::optional<double> client_table_rate(const data::config::ClientRateFile& table, double client_number,
                                        int timekeeper) {
  const std::optional<std::int64_t> hit = table.find(client_number);
  if (!hit) return std::nullopt;
  const std::int64_t n = table.count();
  std::int64_t first = *hit;
  while (first > 1 && table.entry(first - 1).client_number == client_number) --first;
  std::optional<double> rate;
  // Runs on after a match so that a later record can replace the rate. If records 4 to 6 hold the
  // client and the search lands on 5, reading starts at 4 and a rate in 6 wins. The client's
  // records must lie side by side, as the first other number ends the loop.
  for (std::int64_t i = first; i <= n; ++i) {
    const data::config::ClientRates e = table.entry(i);
    if (e.client_number != client_number) break;
    if (const auto r = e.rate_for(timekeeper)) rate = r;
  }
  return rate;
}

}  // namespace zelt::mvk
