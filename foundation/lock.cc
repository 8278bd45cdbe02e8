#include "foundation/lock.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include "foundation/error.h"
#include "foundation/error_table.h"
#include "foundation/numtext.h"

namespace zelt {
namespace {

struct Held {
  int fd;
  bool flush_written;  // network type 1
};

void forget_after_fork();

// Open lock files of this program, by selector.  A child process made by
// fork() shares the parent's lock descriptions but owns none of them: it
// starts with an empty table and must not let the parent's locks go.
std::map<int, Held>& held_locks() {
  static auto* locks = [] {
    ::pthread_atfork(nullptr, nullptr, &forget_after_fork);
    return new std::map<int, Held>;  // never destroyed: owners may outlive it at exit
  }();
  return *locks;
}

// Record files written under a network type 1 lock, to flush at its release.
std::set<int>& written() {
  static auto* fds = new std::set<int>;
  return *fds;
}

// errno of the first failed flush of a written file closed under the lock,
// reported at the lock's release.
int& closed_flush_error() {
  static int err = 0;
  return err;
}

void forget_after_fork() {
  held_locks().clear();
  written().clear();
  closed_flush_error() = 0;
}

bool uses_lock_file(std::string_view network_type) {
  int t = network_type_value(network_type);
  return t == 1 || t == 2;
}

int canonical(int selector) { return selector >= 2 && selector <= 5 ? selector : 1; }

bool set_lock(int fd, short type, bool wait) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;  // the whole file
  for (;;) {
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return true;
    if (errno != EINTR) return false;
  }
}

bool any_flushing_lock() {
  for (const auto& [selector, h] : held_locks())
    if (h.flush_written) return true;
  return false;
}

// Flushes the files written under the lock; returns errno of the first
// failure, 0 when every flush succeeded.
int flush_written() {
  int first = std::exchange(closed_flush_error(), 0);
  for (int fd : written())
    if (::fdatasync(fd) != 0 && first == 0) first = errno;
  written().clear();
  return first;
}

// Removes the lock of `key` from the table and lets it go; errno of a failed
// release, 0 otherwise.
int drop(int key, bool flush) {
  auto it = held_locks().find(key);
  if (it == held_locks().end()) return 0;
  Held h = it->second;
  held_locks().erase(it);
  int err = 0;
  if (h.flush_written && !any_flushing_lock()) {
    if (flush) err = flush_written();
    written().clear();
    closed_flush_error() = 0;
  }
  if (!set_lock(h.fd, F_UNLCK, false) && err == 0) err = errno;
  ::close(h.fd);  // closing the description releases the lock in any case
  return err;
}

}  // namespace

std::string lock_entry_name(int selector) {
  static const char* const kNames[] = {"ZELOCK  DTA", "XALOCK  DTA", "XBLOCK  DTA",
                                       "XCLOCK  DTA", "XDLOCK  DTA"};
  return kNames[canonical(selector) - 1];
}

std::string lock_file_name(int selector) {
  std::string entry = lock_entry_name(selector);
  std::string name = entry.substr(0, 8);
  name.erase(name.find_last_not_of(' ') + 1);
  std::string ext = entry.substr(8, 3);
  ext.erase(ext.find_last_not_of(' ') + 1);
  return ext.empty() ? name : name + "." + ext;
}

int network_type_value(std::string_view network_type) {
  return static_cast<int>(text_to_number(network_type));
}

SystemLock::SystemLock(int selector, std::string_view network_type) : selector_(canonical(selector)) {
  if (!uses_lock_file(network_type)) return;
  if (held_locks().count(selector_) != 0)
    throw std::logic_error("the system lock " + lock_file_name(selector_) + " is taken twice");
  std::string name = lock_file_name(selector_);
  int fd;
  {
    PlaceScope place(places::kLockOpen);
    fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) fail_errno(errno, name);
  }
  PlaceScope place(places::kLockTake);
  if (!set_lock(fd, F_WRLCK, true)) {
    int err = errno;
    ::close(fd);
    fail_errno(err, name);
  }
  held_locks()[selector_] = Held{fd, network_type_value(network_type) == 1};
  held_ = true;
}

SystemLock::~SystemLock() {
  if (held_) drop(selector_, /*flush=*/true);
}

void SystemLock::release() {
  if (!held_) return;
  held_ = false;
  int err = drop(selector_, /*flush=*/true);
  if (err != 0) {
    PlaceScope place(places::kLockRelease);
    fail_errno(err, lock_file_name(selector_));
  }
}

bool SystemLock::held() const { return held_ && lock_held(selector_); }

bool lock_held(int selector) { return held_locks().count(canonical(selector)) != 0; }

void release_held_locks() {
  while (!held_locks().empty()) drop(held_locks().begin()->first, /*flush=*/false);
}

void note_written(int fd) {
  if (any_flushing_lock()) written().insert(fd);
}

void closing_written(int fd) {
  if (written().erase(fd) != 0 && ::fdatasync(fd) != 0 && closed_flush_error() == 0)
    closed_flush_error() = errno;
}

bool on_network_disk(int fd) {
  struct statfs fs;
  if (::fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x5346414FUL:  // AFS
    case 0x00C36400UL:  // Ceph
    case 0x01021997UL:  // 9P
    case 0x65735546UL:  // FUSE (sshfs and others)
      return true;
    default:
      return false;
  }
}

int end_print_capture(std::string_view) { return 0; }

}  // namespace zelt
