// Finding clients by number and linking new or renamed clients into the two
// chains of znclient.dta and the key files that sample them.
//
// Every client record is in the number chain (ascending client number;
// pointers at 584 next, 592 previous) and in the name chain (ascending name
// key at 58, then client number; pointers at 600 next, 608 previous).
// znclient.key and znname.key (block indexes, keyindex.h) hold entries in
// chain order: entry 1 names the first record of its chain, the last entry
// the last record, the entries between are samples (a record may have
// none, several entries may name one record).  The client count c in the
// header of znclient.key is the highest record number in use.
//
// New clients are linked in after their predecessor; only the entries at
// the chain ends are rewritten, so an add costs a few reads and writes
// whatever the size of the file.  Lookups are a bisection of the key file
// and a walk from the entry found.
//
// Damage: every pointer and entry read is checked against c (a whole
// number from 0 to c, entries from 1 to c); every walk stops after c steps.
// A damaged file is error 62 naming the file, the record and what is wrong,
// and a write finds it before it changes anything: a write first works out
// all its changes in memory and only then puts them on the disk.
//
// Order of the writes of an add: the new record whole with its pointers,
// the client count that covers it, then its neighbours in the number chain
// and the number entries, then its neighbours in the name chain and the
// name entries.  A record is on the disk before anything points at it, and
// counted before a chain reaches it, so a later add never reuses a record
// that a chain reaches.  A rename first takes the record out of the name
// chain (entries that name it move to a neighbour, then the neighbours are
// joined), then writes the record with its new key and place, then its new
// neighbours and chain-end entries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "datafiles/client.h"
#include "datafiles/keyindex.h"
#include "foundation/record.h"
#include "foundation/record_file.h"

namespace zelt::data {

struct ClientFound {
  bool found = false;
  std::int64_t record = 0;  // when found
  Record client;            // when found
  // The record after which a client with the number sought belongs in the
  // number chain (0: first).  When found, the found record's predecessor.
  std::int64_t predecessor = 0;
};

enum class WriteOutcome { Written, AlreadyExists };

// znclient.dta with znclient.key and znname.key of one data directory.
class ClientChains {
 public:
  ClientChains() = default;
  // data_path with or without a trailing "/".  Create makes missing files
  // empty (a new installation has no client yet).
  explicit ClientChains(const std::string& data_path, OpenMode mode = OpenMode::Create);
  void open(const std::string& data_path, OpenMode mode = OpenMode::Create);
  void close();
  // Closes and opens the three files again.
  void reopen();

  // The client count of the key header.
  std::int64_t clients() const;

  // The client with number `number` (decimals shifted in), with its
  // predecessor in the number chain.  An empty key file with no client is
  // "not found, predecessor 0".  Without the system lock a lookup may meet
  // another station's add half-done: what looks like damage is read again
  // a few times over a fifth of a second before it is reported.
  ClientFound find(double number) const;

  // Adds a client: `content` is a whole 710-byte client record (the new
  // client template with the received fields and the number at 0-7); its
  // name key is made from its name.  Under the system lock: with a network
  // type above 0 the files are opened again first, so the chains written by
  // other stations are seen.  The number is looked up again here; when a
  // record holds it already, AlreadyExists and nothing is written.  The new
  // record is record c + 1.  `record` receives its number when written.
  WriteOutcome add(const Record& content, std::string_view network_type,
                   std::int64_t* record = nullptr);

  // Writes offsets 0-583 of `content` over client record r, keeping r's
  // client number; the name key is made from the name, and when it differs
  // from the one on disk the record is moved to its new place in the name
  // chain.  Under the system lock, reopening as add() does.
  void change(std::int64_t r, const Record& content, std::string_view network_type);

  ClientFile& client_file() { return clients_; }
  BlockIndex& number_keys() { return numbers_; }
  BlockIndex& name_keys() { return names_; }

 private:
  std::string dir_;
  OpenMode mode_ = OpenMode::Create;
  ClientFile clients_;
  BlockIndex numbers_, names_;
};

// For tests of a full disk or a crash between two writes: from now on the
// writes of an add or a change stop with error 61 after `writes` of them
// (negative: never).
void fail_client_writes_after(int writes);

}  // namespace zelt::data
