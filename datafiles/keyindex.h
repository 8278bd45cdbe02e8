// Key index files: finding records by a key instead of by number.
//
// Code index (zntcode.key by alpha code, znempl.key by initials), 6-byte
// records:
//   record 1       bytes 0-5  number of entries n, right-aligned ("    42")
//   record i + 1   bytes 0-2  code, bytes 3-5 record number right-aligned
//                  ("  7", " 42", "999"); entries ascending by code, the
//                  three characters compared as unsigned bytes.
// Records past n + 1 may be left from an earlier, longer index; readers
// never look at them.  The index is rebuilt from its data file as a whole.
//
// Block index (k4mstr.key of the ledger product, znclient.key, znname.key),
// 256-byte records:
//   record 1       bytes 0-7  number of entries N as decimal text; the rest
//                  of the header belongs to the file (znclient.key keeps the
//                  billing counters there)
//   entry k        record INT((k + 15) / 16) + 1, byte 16 * ((k - 1) mod 16):
//                  bytes 0-7  key: MBF double, or 8 characters of text
//                  bytes 8-15 record number, MBF double (k4mstr.key marks
//                             heading/total/comment accounts negative)
// Entries ascend by key (numbers by value, text by unsigned bytes).  An
// entry past N reads as a key above every real key (10^12, or "~~~~~~~~").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/record.h"
#include "foundation/record_file.h"

namespace zelt::data {

// ---------------------------------------------------------------- code index

namespace code_index {
constexpr int kRecordLength = 6;
constexpr Field kCount{0, 6, Kind::NumText};  // record 1
constexpr Field kCode{0, 3, Kind::Left};      // records 2 .. n + 1
constexpr Field kRecord{3, 3, Kind::NumText};
constexpr std::string_view kUpdatingMessage = "...UPDATING FILE...";
constexpr int kUpdatingPosition = 530;
}  // namespace code_index

struct CodeEntry {
  std::string code;  // 3 characters
  std::int64_t record = 0;
  bool operator==(const CodeEntry&) const = default;
};

// Every record r = 1 .. count of `data` whose first byte is not "*" and whose
// code field is not three spaces, as (code, r), in record order.
std::vector<CodeEntry> collect_codes(const RecordFile& data, std::int64_t count, const Field& code);

// Sorts ascending by code (unsigned bytes); equal codes in no set order.
void sort_codes(std::vector<CodeEntry>& entries);

// Sorts the entries and writes them as records 2 .. n + 1 of the code index
// at `path`, then the header.  Records of a longer earlier index stay.
void write_code_index(const std::string& path, std::vector<CodeEntry> entries);

// The full rebuild: shows "...UPDATING FILE..." highlighted at 530 on the
// program's screen (when one is installed), collects the codes of records
// 1 .. count of `data` and writes the index at `key_path`.
void rebuild_code_index(const std::string& key_path, const RecordFile& data, std::int64_t count,
                        const Field& code);
// The same from a list the caller collected itself.
void rebuild_code_index(const std::string& key_path, std::vector<CodeEntry> entries);

// Entries 1 .. n of the index, in file order.  An index that ends before
// its n entries is error 62 naming the file.
std::vector<CodeEntry> read_code_index(const std::string& path);

// --------------------------------------------------------------- block index

enum class KeyKind { Number, Text };

struct BlockKey {
  double number = 0;  // Number keys
  std::string text;   // Text keys, 8 characters
  static BlockKey of(double n) { return BlockKey{n, {}}; }
  static BlockKey of(std::string_view t);  // padded with spaces / cut to 8
};

struct BlockEntry {
  BlockKey key;
  double record = 0;
};

struct BlockSearch {
  bool found = false;
  // The last position examined (0 when no entry was examined, N = 0).
  std::int64_t position = 0;
  // The entry at `position` (its record number is the match when found).
  BlockEntry entry;
};

class BlockIndex {
 public:
  static constexpr int kRecordLength = 256;
  static constexpr int kEntriesPerRecord = 16;
  static constexpr int kEntryLength = 16;
  static constexpr double kNumberAboveAll = 1e12;
  static constexpr std::string_view kTextAboveAll = "~~~~~~~~";
  static constexpr Field kEntryCount{0, 8, Kind::NumText};  // header bytes 0-7
  static constexpr Field kNumberKey{0, 8, Kind::Double};    // within an entry
  static constexpr Field kTextKey{0, 8, Kind::Left};
  static constexpr Field kRecordNumber{8, 8, Kind::Double};

  BlockIndex() = default;
  BlockIndex(const std::string& path, KeyKind kind, OpenMode mode = OpenMode::Create);
  void open(const std::string& path, KeyKind kind, OpenMode mode = OpenMode::Create);
  // Reads the whole index into memory (read-only indexes read entry by
  // entry, such as in the installation check).
  void load() { file_.load(); }
  void close() { file_.close(); }
  bool is_open() const { return file_.is_open(); }
  const std::string& path() const { return file_.path(); }
  KeyKind kind() const { return kind_; }
  RecordFile& file() { return file_; }
  const RecordFile& file() const { return file_; }

  // Record 1; zero bytes when the file has none yet.
  Record header() const { return file_.read(1); }
  void write_header(const Record& h) { file_.write(1, h); }
  // N, the numeric value of header bytes 0-7 (whole part, 0 when below 0).
  std::int64_t entry_count() const;
  // Rewrites header bytes 0-7, keeping the rest of the header.
  void set_entry_count(std::int64_t n);

  // Where entry k lies: its record and its byte offset in that record.
  static std::int64_t record_of(std::int64_t k) { return (k + 15) / 16 + 1; }
  static int offset_of(std::int64_t k) { return static_cast<int>(16 * ((k - 1) % 16)); }

  // Entry k (from 1).  Past N: the key above every real key and record 0.
  // An entry at or below N that the file does not hold is error 62; k below
  // 1 is error 5.
  BlockEntry fetch(std::int64_t k) const;
  // Writes entry k into its record (read, replace 16 bytes, write back).
  void store(std::int64_t k, const BlockEntry& e);
  // Writes entries 1 .. size as given and sets N, keeping the rest of the
  // header.  Entries are expected in ascending key order.
  void rewrite(const std::vector<BlockEntry>& entries);

  // Bisection for `key` over entries 1 .. N.
  BlockSearch search(const BlockKey& key) const;
  BlockSearch search(double key) const { return search(BlockKey::of(key)); }
  BlockSearch search(std::string_view key) const { return search(BlockKey::of(key)); }

  // -1, 0, 1 as a is below, equal to or above b, for this index's key kind.
  int compare(const BlockKey& a, const BlockKey& b) const;

 private:
  // Entry k, 1 <= k <= N, read from its record without looking at N again.
  BlockEntry entry_at(std::int64_t k) const;
  // The 16 bytes of an entry.
  std::string slot_bytes(const BlockEntry& e) const;
  // Key record r as it stands, the file first extended to record r - 1.
  Record record_for(std::int64_t r);

  RecordFile file_;
  KeyKind kind_ = KeyKind::Number;
};

// Browsing positions 0 .. N + 1; only 1 .. N hold an entry.
inline std::int64_t step_forward(std::int64_t c, std::int64_t n) { return c <= n ? c + 1 : c; }
inline std::int64_t step_back(std::int64_t c) { return c > 0 ? c - 1 : c; }
inline bool holds_entry(std::int64_t c, std::int64_t n) { return c >= 1 && c <= n; }

}  // namespace zelt::data
