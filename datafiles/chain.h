// Record chains: the linked lists of record numbers that tie a client's fees,
// ledger entries and receipt allocations to the client, and a fee's
// description lines to the fee.
//
// A chain is described once by its layout: where the owner record keeps the
// first and last member, where each member keeps the next (and, for doubly
// linked chains, the previous) member, and how a pointer names a record
// (pointer p is record p + base; the allocations count entries behind a
// header, base 1).  A pointer is an MBF double (or a 16-bit integer in the
// exchange files); its whole part is the pointer, and a value below 1 ends
// the chain.
//
// Every walk is bounded: a pointer outside the members the file holds, or a
// walk of more steps than the file has members (a circle), stops it.  The
// programs' walks make that error 62 naming the file; the installation
// checker reads the fault from the walk and reports it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/record.h"
#include "foundation/record_file.h"

namespace zelt::data {

struct ChainLayout {
  Field first{};     // in the owner: the first member
  Field last{};      // in the owner: the last member (width 0: not kept)
  Field next{};      // in a member: the member after it
  Field previous{};  // in a member: the member before it (width 0: singly linked)
  std::int64_t base = 0;    // pointer p names record p + base
  std::int64_t lowest = 1;  // the lowest pointer that names a member
};

// A pointer field's value as a record pointer: the whole part; values below
// 1 (and NaN) mean "none" and give 0.
std::int64_t pointer_value(double value);
// The whole part of a pointer field as it stands, negative values kept, so
// that damage can be reported (NaN gives -1; values beyond any file are cut
// to the int64 range).
std::int64_t whole_pointer(double value);

inline bool has_field(const Field& f) { return f.width > 0; }

// A walk along a chain from one pointer, forward along the next fields or
// backward along the previous fields.
class ChainWalk {
 public:
  enum class Stop { Running, End, OutOfRange, Circle };
  // How a pointer field is read: as the programs read it (a value below 1
  // ends the chain), or as the checker reads it (only 0 ends it; a negative
  // value is a pointer out of range, reported as damage).
  enum class Reading { Program, Strict };

  // `highest`: the highest pointer that names a member; -1 takes it from the
  // length of the file (its last record).
  ChainWalk(const RecordFile& f, const ChainLayout& layout, std::int64_t start, bool backward = false,
            std::int64_t highest = -1, Reading reading = Reading::Program);

  // Reads the next member; false at the end of the chain or at a fault.
  bool next();
  std::int64_t pointer() const { return pointer_; }   // the member read last
  std::int64_t record() const { return pointer_ + layout_.base; }
  const Record& member() const { return member_; }
  std::int64_t steps() const { return steps_; }
  Stop stop() const { return stop_; }
  // The pointer that stopped the walk (OutOfRange, Circle).
  std::int64_t bad_pointer() const { return bad_; }
  std::int64_t highest() const { return highest_; }
  // Error 62 naming the file unless the walk has reached the chain's end.
  void check() const;

 private:
  const RecordFile& file_;
  ChainLayout layout_;
  bool backward_;
  Reading reading_;
  std::int64_t highest_;
  std::int64_t upcoming_;
  std::int64_t pointer_ = 0;
  std::int64_t steps_ = 0;
  std::int64_t bad_ = 0;
  Stop stop_ = Stop::Running;
  Record member_;
};

// The pointers of a chain from `start`, in chain order (backward: along the
// previous fields).  A fault is error 62 naming the file.
std::vector<std::int64_t> chain_pointers(const RecordFile& f, const ChainLayout& layout, std::int64_t start,
                                         bool backward = false);
// The members themselves, in chain order.
std::vector<Record> chain_members(const RecordFile& f, const ChainLayout& layout, std::int64_t start);

// The chain of an owner record: from its first member, or (backward) from
// its last.
std::int64_t chain_first(const ChainLayout& layout, const Record& owner);
std::int64_t chain_last(const ChainLayout& layout, const Record& owner);

// Links `member` as the new last member of the owner's chain at pointer p:
// the member is written (next 0, previous the old last member) before the
// old last member's next field is pointed at it, so a crash between the two
// leaves the chain whole without it.  The owner's last field (and its first
// field when that was 0) are set in `owner`; the caller writes the owner
// and the counter that handed out p.  The old last member must be there
// (error 62 otherwise).
void append_to_chain(RecordFile& f, const ChainLayout& layout, Record& owner, std::int64_t p, Record member);

// Makes pointer p the owner's last member, and its first too when the owner
// had none (for a job that writes the links of an append in its own order).
void set_chain_end(const ChainLayout& layout, Record& owner, std::int64_t p);

// Writes `members` at pointers after + 1 .. after + n as one chain in their
// order, the last member first (at after + 1) and the first member last (at
// after + n), so that every member is written with its next field already
// final.  Returns the first member's pointer (0 for none).
std::int64_t write_chain(RecordFile& f, const ChainLayout& layout, std::int64_t after,
                         const std::vector<Record>& members);

}  // namespace zelt::data
