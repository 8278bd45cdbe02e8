// The system lock between work stations, and the network print capture.
//
// A lock is named by a selector: 1 (and any value other than 2 to 5)
// "ZELOCK  DTA", 2 "XALOCK  DTA", 3 "XBLOCK  DTA", 4 "XCLOCK  DTA",
// 5 "XDLOCK  DTA" -- directory-entry names of 8 + 3 characters, held here
// as the file ZELOCK.DTA (name trimmed, ".", extension) in the current
// directory.  The programs of this system use selector 1.
//
// Network types ("1" and "2", the value of network_type): lock() opens the
// lock file (created when missing) and waits for an exclusive open-file-
// description lock (F_OFD_SETLKW) on it; the file stays open until
// unlock(), which releases the lock and closes it.  Such a lock works
// between processes of one machine and over network file systems with
// locking, and vanishes when the process ends, so a station that dies
// never leaves the others waiting.  Type 1 also flushes the disk buffers
// at unlock, so the other stations read what was written under the lock.
//
// Any other network type (empty, "0", ...): nothing happens and no file is
// touched.  Locks are not nested; a second lock() of a selector that this
// program already holds returns at once.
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

// Waits until the lock of `selector` is held.  Returns 0.
int lock(int selector, std::string_view network_type);
// Releases it.  Returns 0.
int unlock(int selector, std::string_view network_type);

// Ends the network print capture after a new printer choice (network type
// 1).  Printing here goes to the printer devices of printer_device.h, which
// need no capture, so this is the call point only: it does nothing and
// returns 0, whatever the network type.
int end_print_capture(std::string_view network_type);

}  // namespace zelt
