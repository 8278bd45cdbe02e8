/*
 * Reads and writes two kinds of key index over fixed-length records. The code index is rebuilt as
 * a whole: codes are collected from the data file, sorted, written behind a count and later read
 * back as a list. The block index is changed in place and searched by bisection; its operations
 * share the open file and the key kind chosen at open. Its callers must supply entries in
 * ascending key order, since the bisection relies on that order and rewriting does not sort.
 */
#include "datafiles/keyindex.h"

#include <algorithm>
#include <cmath>

#include "datafiles/data_io.h"
#include "foundation/error.h"
#include "foundation/numtext.h"
#include "foundation/screen.h"

namespace zelt::data {

// ---------------------------------------------------------------- code index

namespace {

// Plain char may be signed, which would put byte 196 below the letters; the casts keep it above
// them.
bool code_below(const CodeEntry& a, const CodeEntry& b) {
  // Unsigned bytes, left to right: a space sorts before the letters.
  return std::lexicographical_compare(
      a.code.begin(), a.code.end(), b.code.begin(), b.code.end(),
      [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
}

// Does nothing without an installed screen, so a rebuild also works without one. The old
// foreground is put back so that later output does not stay highlighted.
void show_updating() {
  if (!term::has_screen()) return;
  term::Screen& s = term::screen();
  int saved = s.foreground();
  s.position(code_index::kUpdatingPosition);
  s.highlight();
  s.write(code_index::kUpdatingMessage);
  s.set_foreground(saved);
  s.refresh();
}

}  // namespace

std::vector<CodeEntry> collect_codes(const RecordFile& data, std::int64_t count, const Field& code) {
  std::vector<CodeEntry> out;
  for (std::int64_t r = 1; r <= count; ++r) {
    Record rec = read_present(data, r);
    // The size test keeps byte 0 of an empty record from being read.
    if (rec.size() > 0 && rec.bytes()[0] == '*') continue;
    std::string c = rec.raw(code);
    // Matches a code field of exactly three bytes; a blank field of another width would not be
    // skipped.
    if (c == "   ") continue;
    out.push_back(CodeEntry{c, r});
  }
  return out;
}

void sort_codes(std::vector<CodeEntry>& entries) {
  std::sort(entries.begin(), entries.end(), code_below);
}

void write_code_index(const std::string& path, std::vector<CodeEntry> entries) {
  sort_codes(entries);
  RecordFile f(path, code_index::kRecordLength);
  std::int64_t i = 0;
  for (const CodeEntry& e : entries) {
    ++i;
    Record rec(code_index::kRecordLength);
    rec.set_text(code_index::kCode, e.code);
    rec.set_number(code_index::kRecord, static_cast<double>(e.record));
    // Entry i goes to record i + 1 because record 1 holds the count.
    f.write(i + 1, rec);
  }
  Record head(code_index::kRecordLength);
  head.set_number(code_index::kCount, static_cast<double>(i));
  f.write(1, head);
}

void rebuild_code_index(const std::string& key_path, const RecordFile& data, std::int64_t count,
                        const Field& code) {
  show_updating();
  // The codes are all collected before the index file is opened, so an error while reading the
  // data leaves the old index untouched.
  write_code_index(key_path, collect_codes(data, count, code));
}

void rebuild_code_index(const std::string& key_path, std::vector<CodeEntry> entries) {
  show_updating();
  write_code_index(key_path, std::move(entries));
}

std::vector<CodeEntry> read_code_index(const std::string& path) {
  RecordFile f(path, code_index::kRecordLength);
  std::vector<CodeEntry> out;
  if (f.count() < 1) return out;
  double n = f.read(1).number(code_index::kCount);
  for (std::int64_t i = 1; i <= pointer_value(n); ++i) {
    Record rec = read_present(f, i + 1);
    out.push_back(CodeEntry{rec.raw(code_index::kCode),
                            static_cast<std::int64_t>(rec.number(code_index::kRecord))});
  }
  return out;
}

// --------------------------------------------------------------- block index

BlockKey BlockKey::of(std::string_view t) {
  // "SMITH" gains three spaces and a longer name loses its tail, so names alike in their first 8
  // characters share one key.
  std::string s(t.substr(0, std::min<std::size_t>(t.size(), 8)));
  s.resize(8, ' ');
  return BlockKey{0, s};
}

BlockIndex::BlockIndex(const std::string& path, KeyKind kind, OpenMode mode) {
  open(path, kind, mode);
}

void BlockIndex::open(const std::string& path, KeyKind kind, OpenMode mode) {
  kind_ = kind;
  file_.open(path, kRecordLength, mode);
}

std::int64_t BlockIndex::entry_count() const {
  return pointer_value(header().number(kEntryCount));
}

void BlockIndex::set_entry_count(std::int64_t n) {
  Record h = header();
  h.set_number(kEntryCount, static_cast<double>(n));
  write_header(h);
}

BlockEntry BlockIndex::fetch(std::int64_t k) const {
  if (k < 1) fail(5, file_.path() + ": key entry " + std::to_string(k));
  BlockEntry e;
  if (k > entry_count()) {
    if (kind_ == KeyKind::Number) {
      e.key = BlockKey::of(kNumberAboveAll);
    } else {
      e.key = BlockKey::of(kTextAboveAll);
    }
    return e;
  }
  return entry_at(k);
}

BlockEntry BlockIndex::entry_at(std::int64_t k) const {
  BlockEntry e;
  Record rec = read_present(file_, record_of(k));
  // Cutting out the 16 bytes first lets the entry's field offsets count from 0. Entry 18 is record
  // 3, byte 16.
  Record slot(rec.slice(offset_of(k), kEntryLength));
  if (kind_ == KeyKind::Number) {
    e.key = BlockKey::of(slot.number(kNumberKey));
  } else {
    e.key = BlockKey{0, slot.raw(kTextKey)};
  }
  e.record = slot.number(kRecordNumber);
  return e;
}

std::string BlockIndex::slot_bytes(const BlockEntry& e) const {
  Record slot(kEntryLength, '\0');
  if (kind_ == KeyKind::Number) {
    slot.set_number(kNumberKey, e.key.number);
  } else {
    slot.set_text(kTextKey, e.key.text);
  }
  slot.set_number(kRecordNumber, e.record);
  return slot.bytes();
}

// Storing entry 33 in a file with only a header gives r = 4, so records 2 and 3 are added first;
// record 4 is added by the caller's write.
Record BlockIndex::record_for(std::int64_t r) {
  // Key records are added in ascending order, so the file never has a gap.
  if (file_.count() < r - 1) file_.extend_to(r - 1, Record(kRecordLength));
  return file_.read(r);
}

// Leaves the count alone: after storing an entry past N the caller must raise N, or fetch and
// search will not reach it.
void BlockIndex::store(std::int64_t k, const BlockEntry& e) {
  if (k < 1) fail(5, file_.path() + ": key entry " + std::to_string(k));
  const std::int64_t r = record_of(k);
  Record rec = record_for(r);
  rec.put(offset_of(k), slot_bytes(e));
  file_.write(r, rec);
}

// Each key record is read and written once for all the entries it takes;
// the slots after the last entry keep what they held.
void BlockIndex::rewrite(const std::vector<BlockEntry>& entries) {
  // A new file gets a blank header first, so even an empty list leaves spaces after the count.
  if (file_.count() < 1) write_header(Record(kRecordLength));
  const auto n = static_cast<std::int64_t>(entries.size());
  for (std::int64_t k = 1; k <= n;) {
    const std::int64_t r = record_of(k);
    Record rec = record_for(r);
    // This loop moves k on for the outer one: 18 entries take two passes, 1 to 16 into record 2
    // and 17 to 18 into record 3.
    for (; k <= n && record_of(k) == r; ++k)
      rec.put(offset_of(k), slot_bytes(entries[static_cast<std::size_t>(k - 1)]));
    file_.write(r, rec);
  }
  set_entry_count(n);
}

int BlockIndex::compare(const BlockKey& a, const BlockKey& b) const {
  if (kind_ == KeyKind::Number) {
    if (a.number < b.number) return -1;
    return a.number > b.number ? 1 : 0;
  }
  for (std::size_t i = 0; i < 8; ++i) {
    // A key shorter than 8 characters compares as if padded with spaces.
    unsigned char x = i < a.text.size() ? static_cast<unsigned char>(a.text[i]) : ' ';
    unsigned char y = i < b.text.size() ? static_cast<unsigned char>(b.text[i]) : ' ';
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// N is read from the header once; every position the bisection visits lies
// in 1 .. N.
BlockSearch BlockIndex::search(const BlockKey& key) const {
  // After a miss the position may lie on either side of the key: among keys 10, 20 .. 70, a search
  // for 45 ends at position 5 (key 50), but 99 ends at 7 (key 70).
  BlockSearch s;
  std::int64_t lo = 1;
  std::int64_t hi = entry_count();
  for (;;) {
    std::int64_t mid = (lo + hi) / 2;
    // Reached when N = 0: (1 + 0) / 2 is 0, and the result keeps its defaults.
    if (mid < 1) return s;
    s.position = mid;
    s.entry = entry_at(mid);
    int c = compare(key, s.entry.key);
    if (c == 0) {
      s.found = true;
      return s;
    }
    if (c < 0) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
    if (lo < hi) continue;
    if (lo > hi) return s;
    s.position = lo;
    s.entry = entry_at(lo);
    s.found = compare(key, s.entry.key) == 0;
    return s;
  }
}

}  // namespace zelt::data
