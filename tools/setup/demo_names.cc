/*
 * Builds the demo office's client names from fixed tables and picks addresses and case
 * descriptions out of others. The name list uses no random draws, so it is the same on every call,
 * while the address and description functions advance the Sequence the caller passes in. Each draw
 * takes one step whatever the table's length, so the number of draws made here shifts what the
 * caller's later draws yield.
 */
#include "tools/setup/demo_names.h"

#include <iterator>

namespace zelt::setup {
namespace {

const char* kSurnames[] = {
    "ANDERSON", "BAKER",    "CARLSON",  "DAVIDSON", "EDWARDS",  "FISCHER",  "GARCIA",   "HANSEN",
    "IVERSEN",  "JOHNSON",  "KOWALSKI", "LARSEN",   "MARTINEZ", "NIELSEN",  "OLSEN",    "PETERSEN",
    "QUINN",    "ROBERTS",  "SORENSEN", "THOMPSON", "URBAN",    "VALDEZ",   "WALKER",   "YOUNG",
    "ZIMMER",   "BERGSTROM", "CHRISTENSEN", "DUPONT", "ERIKSEN", "FORD",    "GRAHAM",   "HOLT",
};
const char* kFirstNames[] = {"ANNA", "BRIAN", "CLARA", "DAVID", "ELLEN", "FRANK", "GRACE", "HENRY",
                             "IRENE", "JAMES", "KAREN", "LARS", "MARIA", "NILS", "OLIVIA", "PETER"};
const char* kFirms[] = {
    "ACME HARDWARE INC.",       "BLUE RIVER FARMS",         "CITY OF NORTHFIELD",
    "DELTA FREIGHT LTD.",       "EASTSIDE MEDICAL GROUP",   "FIRST NATIONAL BANK",
    "GREENLEAF NURSERIES",      "HARBOR VIEW APARTMENTS",   "INDUSTRIAL TOOLING CO.",
    "JUNCTION MOTORS",          "KINGSTON BAKERY",          "LAKESIDE SCHOOL DISTRICT",
    "MERIDIAN SOFTWARE",        "NORTHERN TIMBER CORP.",    "OAKWOOD HOMEOWNERS ASSN.",
    "PIONEER INSURANCE",        "QUALITY PRINTING",         "RIVERSIDE CHURCH",
    "SUMMIT ENGINEERING",       "TRI-COUNTY ELECTRIC",
};
// Names as some operators type them: the name key makes them upper case.
const char* kLowerCase[] = {"van der Berg, Anna", "de la Cruz, Miguel", "McAllister, Fiona", "o'Brien, Sean",
                            "MacLeod & Sons"};

const char* kStreets[] = {"ELM STREET", "MAIN STREET", "OAK AVENUE", "LAKE ROAD", "HILL DRIVE",
                          "PARK LANE",  "MILL ROAD",   "RIVER ROAD", "CEDAR COURT", "MARKET SQUARE"};
struct Town {
  const char* city;
  const char* state;
  const char* zip;
};
const Town kTowns[] = {{"NORTHFIELD", "MN", "55057"}, {"FARIBAULT", "MN", "55021"}, {"RED WING", "MN", "55066"},
                       {"ROCHESTER", "MN", "55901"},  {"OWATONNA", "MN", "55060"},  {"HASTINGS", "MN", "55033"}};
const char* kMatters[] = {"PURCHASE OF PROPERTY", "ESTATE PLANNING", "CONTRACT DISPUTE", "DIVORCE",
                          "INCORPORATION",        "LEASE REVIEW",    "EMPLOYMENT CLAIM", "TAX APPEAL",
                          "COLLECTION",           "GENERAL ADVICE"};

}  // namespace

std::vector<std::string> demo_client_names() {
  std::vector<std::string> v;
  // Each of the 32 surnames gets three different first names, since the offsets 0, 3 and 6 stay
  // distinct modulo 16: surname 0 takes indexes 0, 3 and 6, surname 3 takes 15, 2 and 5. With the
  // 20 firms and 5 lower-case names the list has 121 entries.
  for (std::size_t i = 0; i < std::size(kSurnames); ++i)
    for (std::size_t j = 0; j < 3; ++j)
      v.push_back(std::string(kSurnames[i]) + ", " + kFirstNames[(i * 5 + j * 3) % std::size(kFirstNames)]);
  for (const char* f : kFirms) v.push_back(f);
  for (const char* f : kLowerCase) v.push_back(f);
  return v;
}

Street demo_street(Sequence& rnd) {
  // City, state and zip come from one row, so they agree with each other; the house number runs
  // from 1 to 999.
  const Town& t = kTowns[rnd.below(std::size(kTowns))];
  return Street{std::to_string(1 + rnd.below(999)) + " " + kStreets[rnd.below(std::size(kStreets))], t.city,
                t.state, t.zip};
}

std::string demo_matter(Sequence& rnd) { return kMatters[rnd.below(std::size(kMatters))]; }

}  // namespace zelt::setup
