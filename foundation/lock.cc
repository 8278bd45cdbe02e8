#include "foundation/lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include "foundation/error.h"
#include "foundation/error_table.h"
#include "foundation/numtext.h"

namespace zelt {
namespace {

// Open lock files of this program, by selector.
std::map<int, int>& held() {
  static std::map<int, int> fds;
  return fds;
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

int lock(int selector, std::string_view network_type) {
  if (!uses_lock_file(network_type)) return 0;
  int key = canonical(selector);
  if (held().count(key) != 0) return 0;
  std::string name = lock_file_name(key);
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
  held()[key] = fd;
  return 0;
}

int unlock(int selector, std::string_view network_type) {
  if (!uses_lock_file(network_type)) return 0;
  auto it = held().find(canonical(selector));
  if (it == held().end()) return 0;
  int fd = it->second;
  held().erase(it);
  if (network_type_value(network_type) == 1) ::sync();  // the disk reset of the network shell
  PlaceScope place(places::kLockRelease);
  bool released = set_lock(fd, F_UNLCK, false);
  int err = errno;
  ::close(fd);  // closing the description releases the lock in any case
  if (!released) fail_errno(err, lock_file_name(selector));
  return 0;
}

int end_print_capture(std::string_view network_type) { return 0; }

}  // namespace zelt
