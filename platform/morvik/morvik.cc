/*
 * Turns an office's input lines into exchange records, prints a transfer file as a table and makes
 * demo input from the office's own clients and timekeepers. A line goes through skipped and
 * split_line, then time_entry or client_case_line, which check its values with the helpers at the
 * top and throw InputError on a bad one. Numbers are held as whole numbers with the decimals
 * shifted in, so the decimals from read_office must be the ones given to the parsers and the demo
 * functions. The demo functions return text in the input format, not records.
 */
#include "platform/morvik/morvik.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "datafiles/client.h"
#include "datafiles/client_chain.h"
#include "datafiles/config.h"
#include "datafiles/data_io.h"
#include "datafiles/masters.h"
#include "foundation/dates.h"
#include "foundation/numtext.h"

namespace zelt::morvik {

namespace {

// Strips blanks and tabs but not a carriage return, which parse_lines takes off before the line
// gets here.
std::string trimmed(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return std::string(s.substr(a, b - a));
}

// Empty text is false, so callers that allow a missing part test for emptiness first.
bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A decimal number with at most `places` decimals, scaled by 10^places.
// Empty is 0 when `empty_ok`.
std::int64_t scaled(std::string_view text, int places, const char* what, bool empty_ok = true,
                    bool negative_ok = false) {
  // Works on the digits as text, so no binary rounding creeps in: the fraction is filled with
  // zeros and joined to the whole part. With 2 places "1007.1" becomes "1007" + "10" = 100710, and
  // ".5" becomes "0" + "50" = 50.
  std::string t = trimmed(text);
  if (t.empty()) {
    if (empty_ok) return 0;
    throw InputError(std::string(what) + " is missing");
  }
  bool negative = false;
  // Without negative_ok the "-" stays in the text and fails the digit check below.
  if (negative_ok && t[0] == '-') {
    negative = true;
    t.erase(0, 1);
  }
  const auto dot = t.find('.');
  std::string whole = t.substr(0, dot);
  // A second "." ends up in the fraction, where the digit check refuses it.
  std::string frac = dot == std::string::npos ? "" : t.substr(dot + 1);
  // One side of the point may be missing but not both: "5." and ".5" pass, "." does not. The limit
  // of 13 whole digits keeps stoll in range, since with 2 places at most 15 digits are converted.
  if ((whole.empty() && frac.empty()) || (!whole.empty() && !all_digits(whole)) ||
      (!frac.empty() && !all_digits(frac)) || static_cast<int>(frac.size()) > places ||
      whole.size() > 13) {
    throw InputError(std::string(what) + " \"" + std::string(text) + "\" is not a number with at most " +
                     std::to_string(places) + " decimals");
  }
  frac.resize(static_cast<std::size_t>(places), '0');
  const std::int64_t v = std::stoll((whole.empty() ? "0" : whole) + frac);
  return negative ? -v : v;
}

int whole_in(std::string_view text, int lo, int hi, const char* what, bool empty_ok = true) {
  // An empty value counts as 0 before the range is checked, so a range starting at 1 refuses it
  // even with empty_ok. A minus sign is refused by scaled.
  const std::int64_t v = scaled(text, 0, what, empty_ok);
  if (v < lo || v > hi) {
    throw InputError(std::string(what) + " " + trimmed(text) + " is outside " + std::to_string(lo) + "-" +
                     std::to_string(hi));
  }
  return static_cast<int>(v);
}

// MMDDYY from MMDDYY, MM/DD/YY or (with `long_year`) MM/DD/YYYY; the
// century of a four-digit year in `century`.
std::string date_of(std::string_view text, const char* what, std::string* century = nullptr) {
  const std::string t = trimmed(text);
  std::string mm, dd, yy, cc;
  // The length is tested before the slashes are looked up, so positions 2 and 5 exist. Text in
  // none of the accepted forms leaves mm empty, which the check below reports.
  if (t.size() == 6 && all_digits(t)) {
    mm = t.substr(0, 2), dd = t.substr(2, 2), yy = t.substr(4, 2);
  } else if ((t.size() == 8 || (century != nullptr && t.size() == 10)) && t[2] == '/' && t[5] == '/') {
    mm = t.substr(0, 2), dd = t.substr(3, 2);
    if (t.size() == 10) {
      cc = t.substr(6, 2);
      yy = t.substr(8, 2);
    } else {
      yy = t.substr(6, 2);
    }
  }
  // The digit check has to come before stoi, which throws its own exception types on other text;
  // parse_lines catches InputError alone and could not add the line number.
  if (mm.empty() || !all_digits(mm + dd + yy + cc) || std::stoi(mm) < 1 || std::stoi(mm) > 12 ||
      std::stoi(dd) < 1 || std::stoi(dd) > 31) {
    throw InputError(std::string(what) + " \"" + t + "\" is not a date MMDDYY or MM/DD/YY");
  }
  if (century != nullptr) *century = cc;
  return mm + dd + yy;
}

void put_checked(Record& line, const Field& f, std::string_view value, const char* what) {
  // The length is measured after trimming, and a value that is too long is refused instead of
  // being cut silently.
  const std::string v = trimmed(value);
  if (static_cast<int>(v.size()) > f.width) {
    throw InputError(std::string(what) + " \"" + v + "\" is longer than " + std::to_string(f.width) +
                     " characters");
  }
  line.set_text(f, v);
}

std::string three_digits(std::string_view text, const char* what) {
  // An empty value gives "000".
  return data::zero_padded(whole_in(text, 0, 999, what), 3);
}

// The reverse of the quote handling in split_line: quotes are doubled and the whole is wrapped, so
// a name with a comma comes back as one value.
std::string quoted(const std::string& s) {
  if (s.find_first_of(",\"") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// The display text is right-aligned with leading blanks, which an input line does not need.
std::string number_text(double number, int decimals) {
  std::string t = data::client_number_display(number, decimals);
  return trimmed(t);
}

// Gives exactly n characters, cut or filled with blanks, so that the table columns line up.
std::string cut(const std::string& s, std::size_t n) {
  std::string t = s.substr(0, std::min(n, s.size()));
  t.resize(n, ' ');
  return t;
}

}  // namespace

bool skipped(std::string_view line) {
  const std::string t = trimmed(line);
  return t.empty() || t[0] == '#';
}

std::vector<std::string> split_line(std::string_view line) {
  std::vector<std::string> out;
  // One tab anywhere switches the whole line to the tab form, in which commas, quotes and outer
  // blanks are ordinary characters.
  if (line.find('\t') != std::string_view::npos) {
    std::size_t start = 0;
    for (;;) {
      const std::size_t tab = line.find('\t', start);
      // The value is stored before the end test, so a tab at the end of the line yields a last
      // empty value.
      out.emplace_back(line.substr(start, tab == std::string_view::npos ? line.size() - start : tab - start));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    return out;
  }
  std::string cur;
  bool in_quotes = false, was_quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (in_quotes) {
      // The doubled quote must be tested before the single one, or the first of the pair would
      // close the value.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        cur += '"';
        ++i;
      } else if (c == '"') {
        in_quotes = false;
      } else {
        cur += c;
      }
    } else if (c == '"' && trimmed(cur).empty()) {
      // Drops the blanks before the opening quote. A quote that follows other text does not open a
      // quoted value and is kept as a character.
      cur.clear();
      in_quotes = was_quoted = true;
    } else if (c == ',') {
      // A quoted value keeps its inner blanks, an unquoted one is trimmed: "  kept  " in quotes
      // stays eight characters long.
      out.push_back(was_quoted ? cur : trimmed(cur));
      cur.clear();
      was_quoted = false;
    } else if (!(was_quoted && c == ' ')) {
      // Blanks between a closing quote and the next comma do not get here, so they are not added
      // to the value.
      cur += c;
    }
  }
  if (in_quotes) throw InputError("a quoted value is not closed");
  // The last value has no comma after it and is stored here; an empty line therefore gives one
  // empty value, not none.
  out.push_back(was_quoted ? cur : trimmed(cur));
  return out;
}

double client_number(std::string_view text, int decimals) {
  const std::int64_t v = scaled(text, decimals, "client number", false);
  // The limit applies after the decimals are shifted in: with 2 decimals the highest number is
  // 9999999999.99. Twelve digits are held exactly by a double.
  if (v < 1 || v > 999999999999LL) {
    throw InputError("client number \"" + trimmed(text) + "\" is outside 1-999999999999");
  }
  return static_cast<double>(v);
}

data::TimeEntry time_entry(const std::vector<std::string>& v, int decimals) {
  // Empty values count, so the commas up to the category must be there even when nothing stands
  // between them.
  if (v.size() < 8) {
    throw InputError("a time transaction needs 8 values (client to category), not " + std::to_string(v.size()));
  }
  data::TimeEntry e;
  e.client_number = client_number(v[0], decimals);
  std::string tk = trimmed(v[1]);
  // The letter chooses the form in which the number is stored, not its value: "i7" and "7" are
  // both timekeeper 7, but the text form has two digits and ends at 99.
  if (!tk.empty() && (tk[0] == 'i' || tk[0] == 'I')) {
    e.form = data::TimekeeperForm::Integer;
    e.timekeeper = whole_in(tk.substr(1), 0, 32767, "timekeeper", false);
  } else {
    e.form = data::TimekeeperForm::Text;
    e.timekeeper = whole_in(tk, 1, 99, "timekeeper (two digits; i and a number for the integer form)", false);
  }
  // No century is asked for here, so a four-digit year is refused.
  e.date = date_of(v[2], "date");
  const std::string code = trimmed(v[3]);
  if (code.find('/') != std::string::npos) {
    // A third slash falls into the last part and fails there as a non-digit.
    const auto a = code.find('/'), b = code.find('/', a + 1);
    if (b == std::string::npos) throw InputError("code \"" + code + "\" is not B/L/T");
    e.code.bill = whole_in(code.substr(0, a), 0, 3, "bill code", false);
    e.code.level = whole_in(code.substr(a + 1, b - a - 1), 0, 9, "rate level", false);
    e.code.code = whole_in(code.substr(b + 1), 0, 999, "code", false);
  } else {
    // The single value packs the three parts in decimal: 33001 is bill code 3, level 3, code 1.
    // 40001 would be bill code 4 and is refused.
    auto split = data::split_code(static_cast<unsigned>(whole_in(code, 0, 65535, "code", false)));
    if (!split) throw InputError("code " + code + " has a bill code above 3");
    e.code = *split;
  }
  const std::int64_t hours = scaled(v[4], 2, "hours", true, true);
  // Hundredths of an hour must fit a signed 16-bit number, so the range is -327.68 to 327.67.
  if (hours < -32768 || hours > 32767) throw InputError("hours " + trimmed(v[4]) + " do not fit");
  e.hours = static_cast<int>(hours);
  e.amount = static_cast<double>(scaled(v[5], 2, "amount", true, true));
  // Hours and amount may be negative, the rate may not.
  e.rate = static_cast<double>(scaled(v[6], 2, "rate"));
  e.category = whole_in(v[7], 0, 32767, "category");
  for (std::size_t i = 8; i < v.size(); ++i) {
    std::string text = v[i];
    // The body runs before the test, so an empty description value still gives one empty line. A
    // text of 120 characters gives lines of 50, 50 and 20.
    do {
      e.description.push_back(text.substr(0, std::min<std::size_t>(50, text.size())));
      text = text.size() > 50 ? text.substr(50) : "";
    } while (!text.empty());
  }
  return e;
}

Record client_case_line(const std::vector<std::string>& given, int decimals) {
  namespace L = data::mvk_line;
  if (given.size() > 20) throw InputError("a client/case line has 20 values, not " + std::to_string(given.size()));
  std::vector<std::string> v = given;
  // Fills up missing values at the end, so the indexes up to 19 below are valid for a short line.
  v.resize(20);
  Record line = data::blank_line();
  const std::string action = trimmed(v[0]);
  if (action != "A" && action != "C") throw InputError("action \"" + action + "\" is neither A nor C");
  line.set_text(L::kAction, action);
  line.set_text(L::kClientNumber, data::client_number_display(client_number(v[1], decimals), decimals));
  put_checked(line, L::kName, v[2], "name");
  put_checked(line, L::kName2, v[3], "case");
  put_checked(line, L::kAddress1, v[4], "address line 1");
  put_checked(line, L::kAddress2, v[5], "address line 2");
  put_checked(line, L::kAddress3, v[6], "address line 3");
  put_checked(line, L::kCity, v[7], "city");
  put_checked(line, L::kState, v[8], "state");
  put_checked(line, L::kZip, v[9], "ZIP code");
  line.set_text(L::kPrimaryTimekeeper, three_digits(v[10], "primary timekeeper"));
  line.set_text(L::kSecondaryTimekeeper, three_digits(v[11], "secondary timekeeper"));
  line.set_text(L::kOriginatingTimekeeper, three_digits(v[12], "originating timekeeper"));
  line.set_text(L::kCategory, three_digits(v[13], "category"));
  put_checked(line, L::kReference, v[14], "reference");
  // The field is narrowed to 12 characters here, so a second reference of 13 is refused.
  put_checked(line, Field{L::kReference2.offset, 12, Kind::Left}, v[15], "second reference");
  put_checked(line, L::kNote1, v[16], "note line 1");
  put_checked(line, L::kNote2, v[17], "note line 2");
  put_checked(line, L::kNote3, v[18], "note line 3");
  if (trimmed(v[19]).empty()) {
    line.set_text(L::kDateAdded, "00000000");
  } else {
    std::string century;
    const std::string d = date_of(v[19], "date", &century);
    // A two-digit year carries no century, so it is derived from the year: 033199 becomes 03311999
    // and 03/31/05 becomes 03312005.
    if (century.empty()) century = century_digits(std::stoi(d.substr(4, 2)));
    line.set_text(L::kDateAdded, d.substr(0, 4) + century + d.substr(4, 2));
  }
  return line;
}

std::string transfer_table(const data::ClientCaseLines& lines) {
  namespace L = data::mvk_line;
  std::string out =
      "LINE A CLIENT       NAME                      CASE                      CITY                 PRI SEC ORI CAT "
      "ADDED\n";
  const std::int64_t n = lines.count();
  for (std::int64_t r = 1; r <= n; ++r) {
    char no[32];
    std::snprintf(no, sizeof no, "%4lld ", static_cast<long long>(r));
    const auto line = lines.read(r);
    // A damaged line keeps its row and number and is included in the total below.
    if (!line) {
      out += std::string(no) + "(damaged: shorter than 414 characters)\n";
      continue;
    }
    // The date is stored as MMDDYYYY without slashes, hence the pieces of 2, 2 and 4 characters.
    const std::string d = line->raw(L::kDateAdded);
    out += std::string(no) + line->raw(L::kAction) + " " + line->raw(L::kClientNumber) + " " +
           cut(line->raw(L::kName), 25) + " " + cut(line->raw(L::kName2), 25) + " " + line->raw(L::kCity) + " " +
           line->raw(L::kPrimaryTimekeeper) + " " + line->raw(L::kSecondaryTimekeeper) + " " +
           line->raw(L::kOriginatingTimekeeper) + " " + line->raw(L::kCategory) + " " + d.substr(0, 2) + "/" +
           d.substr(2, 2) + "/" + d.substr(4, 4) + "\n";
  }
  out += std::to_string(n) + (n == 1 ? " line\n" : " lines\n");
  return out;
}

Office read_office(const std::string& office) {
  // Absolute, so that the paths stay right when the program moves into the
  // program directory for the lock.
  std::string dir = std::filesystem::absolute(office.empty() ? "." : office).lexically_normal().string();
  if (dir.back() != '/') dir += '/';
  const data::config::Customization c = data::config::read_customization(dir + data::config::kCustomFileName);
  Office o;
  std::string p = c.data_path();
  // An empty data path gives the office directory itself. The trailing slash added next matters
  // because file names are appended directly to this path.
  o.data_path = !p.empty() && p[0] == '/' ? p : dir + p;
  if (!o.data_path.empty() && o.data_path.back() != '/') o.data_path += '/';
  // The file holds the format m.s times ten ("62" for 6.2).
  const float format = static_cast<float>(text_to_number(c.client_number_format()) / 10.0);
  o.decimals = decode_format(format).decimals;
  return o;
}

namespace {

// The first clients of the number chain (at most n).
std::vector<Record> first_clients(const std::string& data_path, std::size_t n) {
  data::ClientChains ch(data_path, OpenMode::ReadOnly);
  std::vector<Record> out;
  // With no clients there is no first client to start the chain from.
  if (ch.clients() == 0) return out;
  for (std::int64_t r : ch.client_file().number_chain(data::first_client_by_number(ch.number_keys()))) {
    if (out.size() >= n) break;
    out.push_back(ch.client_file().read(r));
  }
  return out;
}

// Timekeepers in use (not free), at most n.
std::vector<int> timekeepers(const std::string& data_path, std::size_t n) {
  std::vector<int> out;
  RecordFile f(data_path + data::masters::kTimekeeperFileName, data::masters::kTimekeeperLength, OpenMode::ReadOnly);
  for (std::int64_t r = 1; r <= f.count() && out.size() < n; ++r) {
    // The record number is the timekeeper number, so free records are skipped without renumbering
    // the others. A name starting with "*" marks a free record.
    if (f.read(r).raw(data::masters::kName)[0] != '*') out.push_back(static_cast<int>(r));
  }
  return out;
}

}  // namespace

std::string demo_time_input(const std::string& data_path, int decimals) {
  const auto clients = first_clients(data_path, 6);
  const auto keepers = timekeepers(data_path, 4);
  // Empty text tells the caller that the office has nothing to build a demo from.
  if (clients.empty() || keepers.empty()) return "";
  const char* texts[] = {"Telephone conference with client", "Review of file and correspondence",
                         "Drafting of settlement letter", "Meeting with opposing counsel"};
  std::string out = "# client,timekeeper,date,code,hours,amount,rate,category,description lines\n";
  for (std::size_t i = 0; i < 8; ++i) {
    // The remainders reuse clients and timekeepers when the office has fewer than eight. They also
    // vary the lines: the third and sixth use the integer timekeeper form, the fourth and eighth
    // the code 0/2/2.
    const Record& c = clients[i % clients.size()];
    const int tk = keepers[i % keepers.size()];
    const std::string tk_text = i % 3 == 2 ? "i" + std::to_string(tk) : std::to_string(tk);
    const std::string code = i % 4 == 3 ? "0/2/2" : "0/0/1";
    const std::string day = data::zero_padded(static_cast<std::int64_t>(10 + i), 2);
    out += number_text(c.number(data::client::kNumber), decimals) + "," + tk_text + ",03" + day + "25," + code +
           "," + (i % 2 ? "0.75" : "1.50") + ",,,," + quoted(texts[i % 4]);
    if (i == 1) out += ",Second line of the description";
    out += "\n";
  }
  // Refused by the merge: a timekeeper the office does not have, a client
  // it does not know.
  out += "# rejected: timekeeper 98 is not in use\n";
  out += number_text(clients[0].number(data::client::kNumber), decimals) + ",98,031825,0/0/1,1.00,,,,Unknown timekeeper\n";
  out += "# rejected: no such client\n";
  // The decimals are filled with nines to match the office format: 99999.99 with 2 decimals, 99999
  // with none.
  out += "99999" + std::string(decimals > 0 ? "." + std::string(static_cast<std::size_t>(decimals), '9') : "") +
         "," + std::to_string(keepers[0]) + ",031825,0/0/1,1.00,,,,Unknown client\n";
  return out;
}

std::string demo_client_input(const std::string& data_path, int decimals) {
  namespace C = data::client;
  const auto clients = first_clients(data_path, 3);
  const auto keepers = timekeepers(data_path, 2);
  if (clients.empty() || keepers.empty()) return "";
  // Names may hold commas, so text from the client file is quoted before it goes into a line.
  auto text = [](const Record& r, const Field& f) { return quoted(trimmed(r.raw(f))); };
  const Record& c = clients[0];
  const double n = c.number(C::kNumber);
  const std::string tk = std::to_string(keepers[0]);
  std::string out =
      "# action,client,name,case,address1,address2,address3,city,state,zip,primary,secondary,originating,"
      "category,reference,reference2,note1,note2,note3,date\n";
  out += "# a new address for a client (carried to its other cases)\n";
  out += "C," + number_text(n, decimals) + "," + text(c, C::kName) + "," + text(c, C::kName2) +
         ",400 Harbour Street,Suite 12,," + text(c, C::kCity) + "," + text(c, C::kState) + "," +
         text(c, C::kZip) + "," + tk + "," + tk + "," + tk + ",1," + text(c, C::kReference) + ",,,,,\n";
  out += "# a new case of that client and a new client\n";
  const double scale = std::pow(10.0, decimals);
  // With 2 decimals the case part is replaced by 50 within the same client: 100701 gives 1007 *
  // 100 + 50 = 100750, shown as 1007.50.
  const double new_case = decimals >= 2 ? std::floor(n / scale) * scale + 50 : n + 1000;
  // With 2 decimals this is 9000 * 100 + 1 = 900001, shown as 9000.01.
  const double new_client = 9000 * scale + (decimals > 0 ? 1 : 0);
  out += "A," + number_text(new_case, decimals) + "," + text(c, C::kName) +
         ",New matter opened in MORVIK,,,," + text(c, C::kCity) + "," + text(c, C::kState) + "," +
         text(c, C::kZip) + "," + tk + "," + tk + "," + tk + ",1,,,,,,03/20/2025\n";
  out += "A," + number_text(new_client, decimals) +
         ",Fjordline Shipping AS,Charter party dispute,1 Quay Road,,,Bergen,,5003," + tk + "," + tk + "," + tk +
         ",1,,,,,,03/21/2025\n";
  out += "# refused: category 999 does not exist\n";
  out += "C," + number_text(clients.back().number(C::kNumber), decimals) + "," + text(clients.back(), C::kName) +
         ",,,,,,,," + tk + "," + tk + "," + tk + ",999,,,,,,\n";
  return out;
}

}  // namespace zelt::morvik
