/*
 * Checks a received client/case line against the timekeeper and category files, carries its fields
 * into a client record and builds its line for the verification file. check_line reads the line's
 * texts with whole_number and client_number_of. apply_line reads the timekeeper and category texts
 * again and counts on that check having passed, as a text that is no number would become "000".
 * changed_fields needs a copy of the client taken before apply_line. No state is kept between
 * calls, but apply_line may alter the line it is given.
 */
#include "programs/integration/client_lines.h"

#include <array>
#include <cctype>

#include "datafiles/client.h"
#include "datafiles/data_io.h"
#include "datafiles/exchange.h"
#include "foundation/numtext.h"

namespace zelt::mvk {
namespace {

namespace c = data::client;
namespace l = data::mvk_line;

// changed_fields reports in this order. The second name line is not listed, so a change of it
// alone is not reported.
constexpr std::array<Field, 9> kClientWide = {c::kName,  c::kAddress1, c::kAddress2,
                                              c::kAddress3, c::kCity,  c::kState,
                                              c::kZip,   c::kReference, c::kReference2};

// A received field and the client field it goes to.
struct Carried {
  Field from;
  Field to;
};
// The last entry reads the received reference at the client field's width, so a longer text is
// cut, as "SECOND REF 12X" to "SECOND REF 1".
constexpr std::array<Carried, 9> kPlainFields = {{
    {l::kName, c::kName},
    {l::kName2, c::kName2},
    {l::kAddress1, c::kAddress1},
    {l::kAddress2, c::kAddress2},
    {l::kAddress3, c::kAddress3},
    {l::kCity, c::kCity},
    {l::kState, c::kState},
    {l::kZip, c::kZip},
    {{l::kReference2.offset, c::kReference2.width, Kind::Left}, c::kReference2},
}};
// Fields whose leading "*" in the client record is kept.
constexpr std::array<Carried, 4> kFlaggedFields = {{
    {l::kReference, c::kReference},
    {l::kNote1, c::kNote1},
    {l::kNote2, c::kNote2},
    {l::kNote3, c::kNote3},
}};

bool is_blank(char ch) { return ch == ' '; }
bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

// The text without its leading and trailing blanks.
std::string_view trimmed(std::string_view t) {
  while (!t.empty() && is_blank(t.front())) t.remove_prefix(1);
  while (!t.empty() && is_blank(t.back())) t.remove_suffix(1);
  return t;
}

// Three digits with leading zeros.
std::string three_digits(std::int64_t n) { return data::zero_padded(n, 3); }

}  // namespace

std::string_view code_text(int code) {
  switch (code) {
    case kPrimaryNotFound: return "PRIMARY TIMEKEEPER NOT FOUND.";
    case kSecondaryNotFound: return "SECONDARY TIMEKEEPER NOT FOUND.";
    case kOriginatingNotFound: return "ORIGINATING TIMEKEEPER NOT FOUND.";
    case kCategoryNotFound: return "CATEGORY NOT FOUND.";
    case kInvalidClientNumber: return "INVALID CLIENT NUMBER.";
    case kClientExists: return "CLIENT ALREADY EXISTS.";
    case kClientAdded: return "CLIENT DOES NOT EXIST. IT HAS BEEN ADDED.";
    default: return "";
  }
}

std::optional<std::int64_t> whole_number(std::string_view text) {
  const std::string_view t = trimmed(text);
  std::int64_t n = 0;
  for (char ch : t) {
    if (!is_digit(ch)) return std::nullopt;
    n = n * 10 + (ch - '0');
  }
  // A blank text skips the loop and gives 0, which master_in_use refuses.
  return n;
}

// Whole part and fraction are gathered apart as integers, so no rounding comes in. "1000.1" with 2
// places gives 1000 and 1; the fraction is filled up to 10 and the result is 1000 * 100 + 10 =
// 100010.
std::optional<std::int64_t> client_number_of(std::string_view text, int decimals) {
  const std::string_view t = trimmed(text);
  std::int64_t whole = 0;
  std::int64_t fraction = 0;
  int digits = 0;
  int places = -1;  // digits after the point; -1 before a point
  for (char ch : t) {
    if (ch == '.') {
      if (places >= 0) return std::nullopt;
      places = 0;
    } else if (is_digit(ch)) {
      ++digits;
      if (places >= 0) {
        // With 0 places the first digit after a point is refused, though a bare point as in
        // "1000." passes.
        if (++places > decimals) return std::nullopt;
        fraction = fraction * 10 + (ch - '0');
      } else {
        whole = whole * 10 + (ch - '0');
      }
    } else {
      return std::nullopt;
    }
  }
  // Blanks alone and a lone point end here.
  if (digits == 0) return std::nullopt;
  for (int k = places < 0 ? 0 : places; k < decimals; ++k) fraction *= 10;
  std::int64_t scale = 1;
  for (int k = 0; k < decimals; ++k) scale *= 10;
  const std::int64_t number = whole * scale + fraction;
  if (number <= 0) return std::nullopt;
  return number;
}

bool master_in_use(const RecordFile& file, std::int64_t count, std::optional<std::int64_t> n) {
  if (!n || *n < 1 || *n > count) return false;
  // A count above what the file holds names records that are not there.
  if (*n > file.count()) return false;
  return file.read(*n).bytes()[0] != '*';
}

// The checks run to the end even after a failure, so `number` is filled in from a valid text
// whatever the code. Codes 41 and 50 are not given here, since the client file is not looked at.
LineCheck check_line(const Record& line, const MasterFiles& m, int decimals) {
  LineCheck r;
  auto timekeeper = [&](const Field& f) {
    return master_in_use(*m.timekeepers, m.timekeeper_count, whole_number(line.raw(f)));
  };
  if (!timekeeper(l::kPrimaryTimekeeper)) r.code = kPrimaryNotFound;
  if (!timekeeper(l::kSecondaryTimekeeper)) r.code = kSecondaryNotFound;
  if (!timekeeper(l::kOriginatingTimekeeper)) r.code = kOriginatingNotFound;
  if (!master_in_use(*m.categories, m.category_count, whole_number(line.raw(l::kCategory))))
    r.code = kCategoryNotFound;
  if (const auto number = client_number_of(line.raw(l::kClientNumber), decimals))
    r.number = *number;
  else
    r.code = kInvalidClientNumber;
  return r;
}

std::span<const Field> client_wide_fields() { return kClientWide; }

void apply_line(Record& client, Record& line, std::string_view today) {
  for (const Carried& f : kPlainFields) client.set_text(f.to, line.raw(f.from));
  for (const Carried& f : kFlaggedFields) {
    std::string received = line.raw(f.from);
    // Has to be read before set_text below replaces the field. The "*" pushes the last character
    // out: 25 times "R" becomes "*" and 24 times "R".
    if (client.raw(f.to)[0] == '*') {
      received = ("*" + received).substr(0, received.size());
      line.set_text(f.from, received);
    }
    client.set_text(f.to, received);
  }
  // Made after the plain fields are in, so that the key follows the new name.
  client.set_text(c::kNameKey, data::name_key(client.raw(c::kName)));
  // The checks let only whole numbers through to here.
  client.set_text(c::kPrimaryTimekeeper, three_digits(whole_number(line.raw(l::kPrimaryTimekeeper)).value_or(0)));
  client.set_text(c::kSecondaryTimekeeper,
                  three_digits(whole_number(line.raw(l::kSecondaryTimekeeper)).value_or(0)));
  client.set_text(c::kOriginatingTimekeeper,
                  three_digits(whole_number(line.raw(l::kOriginatingTimekeeper)).value_or(0)));
  client.set_text(c::kCategory, three_digits(whole_number(line.raw(l::kCategory)).value_or(0)));
  const std::string date = line.raw(l::kDateAdded);
  // "12312024" gives "1231" and "24", so "123124"; the century is dropped.
  std::string mmddyy = date.substr(0, 4) + date.substr(6, 2);
  if (text_to_number(mmddyy) == 0) mmddyy = std::string(today);
  client.set_text(c::kDateAdded, mmddyy);
}

std::vector<Field> changed_fields(const Record& before, const Record& after) {
  std::vector<Field> changed;
  for (const Field& f : kClientWide)
    if (before.raw(f) != after.raw(f)) changed.push_back(f);
  return changed;
}

std::string verification_line(const Record& line, int code) {
  std::string v = line.raw(l::kClientNumber);
  v += " " + line.raw(l::kName).substr(0, 25);
  v += " " + line.raw(l::kName2).substr(0, 25);
  if (code > 0) {
    std::string n = std::to_string(code);
    // Two blanks and a width of 2 put the code in columns 67 and 68. The size test keeps the
    // unsigned 2 - n.size() from wrapping round.
    v += "  " + std::string(n.size() < 2 ? 2 - n.size() : 0, ' ') + n;
  }
  return v;
}

}  // namespace zelt::mvk
