/*
 * Reads and extends two kinds of counted file whose entries are also chained per client by
 * pointers held in the client record and in the entries. An append takes the next number from the
 * header count, checks that the counted entries are there, links the new entry and stores the new
 * count last. Until that last step the header still shows the old count. The client record is
 * changed in memory only, so it has to be written by the caller.
 */
#include "datafiles/ledger.h"

#include "datafiles/client.h"
#include "datafiles/data_io.h"
#include "foundation/error.h"

namespace zelt::data {

bool ledger::statement_entry(const Record& e) {
  // Compared in place: the conversion asks this of every entry it walks.
  const std::string_view t = std::string_view(e.bytes()).substr(static_cast<std::size_t>(kType.offset),
                                                                static_cast<std::size_t>(kType.width));
  for (std::string_view code : {"R", "F", "CE", "CA"}) {
    // The code must fill the field up to its blanks: "CE" with six blanks matches, "RX" fails on
    // the X. A record that ends inside the field gives a shorter view and counts as a statement.
    if (t.size() == static_cast<std::size_t>(kType.width) && t.substr(0, code.size()) == code &&
        t.find_first_not_of(' ', code.size()) == std::string_view::npos) {
      return false;
    }
  }
  return true;
}

Record ledger::entry_template(double client_number, std::string_view date) {
  Record e(kRecordLength, '\0');
  e.set_number(kClientNumber, client_number);
  e.set_text(kStatus, "P");
  e.set_text(kDate, date);
  e.set_text(kStatementNumber, "0000");
  e.set_text(kSecondDate, "MMDDYY");
  e.set_text(kPaymentMark, " ");
  return e;
}

// ------------------------------------------------------------- CountedFile

namespace {
constexpr Field kHeaderCount{0, 8, Kind::NumText};
}

std::int64_t CountedFile::count() const {
  if (file_.count() < 1) return 0;
  return pointer_value(file_.read(1).number(kHeaderCount));
}

void CountedFile::set_count(std::int64_t n) {
  // An existing header is read first so that its bytes after the count survive.
  Record h = file_.count() < 1 ? Record(file_.record_length()) : file_.read(1);
  h.set_number(kHeaderCount, static_cast<double>(n));
  file_.write(1, h);
}

Record CountedFile::read_entry(std::int64_t n) const { return read_present(file_, n + 1); }

void CountedFile::write_entry(std::int64_t n, const Record& rec) {
  // Entry 1 goes to record 2, so the header must exist first.
  if (file_.count() < 1) set_count(0);
  file_.write(n + 1, rec);
}

namespace {

// Entries are appended at count + 1; a file that ends before its counted
// entries would leave a gap.
void check_whole(const CountedFile& f, std::int64_t n) {
  // Five counted entries need six records. Surplus records pass, as does a count of 0 with no
  // header.
  if (n > 0 && f.file().count() < n + 1) {
    fail(kPastEnd, f.file().path() + ": the file holds fewer entries than its header counts");
  }
}

}  // namespace

// -------------------------------------------------------------- LedgerFile

Record LedgerFile::read(std::int64_t r) const { return read_present(file_, r); }

std::vector<std::int64_t> LedgerFile::forward_chain(const Record& client) const {
  return chain_pointers(file_, kLedgerChain, chain_first(kLedgerChain, client));
}

std::vector<std::int64_t> LedgerFile::backward_chain(const Record& client) const {
  return chain_pointers(file_, kLedgerChain, chain_last(kLedgerChain, client), /*backward=*/true);
}

std::int64_t LedgerFile::append(Record& client, Record entry) {
  std::int64_t n = count() + 1;
  // Checked before anything is written, so a damaged file is left as it was.
  check_whole(*this, n - 1);
  std::int64_t r = n + 1;
  entry.set_number(ledger::kClientNumber, client.number(client::kNumber));
  if (file_.count() < 1) set_count(0);
  append_to_chain(file_, kLedgerChain, client, r, entry);
  set_count(n);
  return r;
}

// ---------------------------------------------------------- AllocationFile

std::vector<std::int64_t> AllocationFile::chain(const Record& client) const {
  return chain_pointers(file_, kAllocationChain, chain_first(kAllocationChain, client));
}

std::int64_t AllocationFile::append(Record& client, Record entry) {
  std::int64_t n = count() + 1;
  check_whole(*this, n - 1);
  entry.set_number(allocation::kClientNumber, client.number(client::kNumber));
  if (file_.count() < 1) set_count(0);
  // The chain takes the entry number here, where the ledger passes the record number.
  append_to_chain(file_, kAllocationChain, client, n, entry);
  set_count(n);
  return n;
}

}  // namespace zelt::data
