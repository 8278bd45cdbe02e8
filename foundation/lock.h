// The system lock between work stations, and the network print capture.
//
// A lock is named by a selector: 1 (and any value other than 2 to 5)
// "ZELOCK  DTA", 2 "XALOCK  DTA", 3 "XBLOCK  DTA", 4 "XCLOCK  DTA",
// 5 "XDLOCK  DTA" -- directory-entry names of 8 + 3 characters, held here
// as the file ZELOCK.DTA (name trimmed, ".", extension) in the current
// directory.  The programs of this system use selector 1.
//
// The lock has an owner: a SystemLock takes it when it is made and lets it
// go when it goes (or at release()), so no path of a job -- an error thrown
// half-way included -- can leave the other stations waiting.
//
// Network types ("1" and "2", the value of network_type): taking the lock
// opens the lock file (created when missing) and waits for an exclusive
// open-file-description lock (F_OFD_SETLKW) on it; the file stays open
// until the release, which lets the lock go and closes it.  Such a lock
// works between processes of one machine and over network file systems
// with locking, and vanishes when the process ends, so a station that dies
// never leaves the others waiting.
//
// What was written under the lock is there for the next holder: a pwrite
// reaches the shared page cache at once, so other processes of the machine
// see it without any flush, and a file closed before the release has been
// flushed by its close on a network file system.  With network type 1 the
// release also flushes (fdatasync) the record files still open that were
// written while the lock was held and live on a network file system; the
// local disk is never flushed.  docs/stations.md says the same for offices.
//
// Any other network type (empty, "0", ...): nothing happens and no file is
// touched.  Locks are not nested: taking a selector that this program
// already holds is a fault of the program (std::logic_error).
//
// The error trap lets every held lock go before the error screen waits for
// the operator (the job is abandoned), and keeps it through the retry
// prompt, whose key repeats the operation that failed under the lock.
#pragma once

#include <string>
#include <string_view>

namespace zelt {

// The 11-character directory-entry name of a selector ("ZELOCK  DTA").
std::string lock_entry_name(int selector);
// The file of a selector in the current directory ("ZELOCK.DTA").
std::string lock_file_name(int selector);

// The integer value of network_type (text-to-number).
int network_type_value(std::string_view network_type);

class SystemLock {
 public:
  // Waits until the lock of `selector` is held (network types 1 and 2;
  // otherwise holds nothing).  Opening the file is error place kLockOpen,
  // waiting kLockTake.
  SystemLock(int selector, std::string_view network_type);
  // Releases the lock unless it was released already; never throws.
  ~SystemLock();
  SystemLock(const SystemLock&) = delete;
  SystemLock& operator=(const SystemLock&) = delete;

  // Lets the lock go now (error place kLockRelease when the release fails;
  // the lock is gone all the same).  A second call does nothing.
  void release();
  bool held() const;

 private:
  int selector_;
  bool held_ = false;
};

// True while this program holds the lock of `selector`.
bool lock_held(int selector);
// Lets every lock this program holds go, without flushing and without
// throwing (the error trap, before it waits for the operator).
void release_held_locks();

// Record files call this after a write to a file on a network file system,
// so that the release of a network type 1 lock flushes it; closing_written()
// before they close it, which flushes a file written under the lock at once
// (its failure is reported at the release).  Without a held lock they do
// nothing.
void note_written(int fd);
void closing_written(int fd);
// True when the open file lives on a network file system (NFS, SMB/CIFS,
// AFS, Ceph, 9P, FUSE).
bool on_network_disk(int fd);

// Ends the network print capture after a new printer choice (network type
// 1).  Printing here goes to the printer devices of printer_device.h, which
// need no capture, so this is the call point only: it does nothing and
// returns 0, whatever the network type.
int end_print_capture(std::string_view network_type);

}  // namespace zelt
