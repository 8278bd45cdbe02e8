/*
 * Turns a device name or path into an output device that can resume after a failure. A name is
 * first resolved to a file or a command; FileDevice writes text as it arrives, while CommandDevice
 * collects it and runs the command at close. Both keep unsent text in a buffer that shrinks only
 * once output succeeded, and run the failing step inside with_retry, so a repeated step continues
 * from that buffer. Errors leave as Error, except from close_as_is, which swallows them.
 */
#include "foundation/printer_device.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "foundation/error.h"
#include "foundation/error_table.h"

namespace zelt {
namespace {

// Printer number 1-3 of "LPTn:" / "LPTn", else 0.
int lpt_number(const std::string& device) {
  std::string d = device;
  if (!d.empty() && d.back() == ':') d.pop_back();
  if (d.size() != 4) return 0;
  // Clearing bit 0x20 turns a lower case letter into its capital, so "lpt2" matches as well.
  for (int i = 0; i < 3; ++i)
    if ((d[i] & ~0x20) != "LPT"[i]) return 0;
  if (d[3] < '1' || d[3] > '3') return 0;
  return d[3] - '0';
}

// Place numbers given to PlaceScope while opening, writing and closing; a printer file uses its
// write place for closing too.
struct Places {
  int open, write, close;
};

// A file written as the text comes.  A failed write keeps what is not yet
// written; the retry reopens the file (appending) and writes just that.
class FileDevice : public OutputDevice {
 public:
  FileDevice(std::string path, bool printer, Places places)
      : path_(std::move(path)), printer_(printer), places_(places) {
    PlaceScope place(places_.open);
    // A printer file is appended to; a report file is emptied once, and a
    // reopen after a failure appends to what is already there.
    int flags = O_WRONLY | O_APPEND | O_CREAT | (printer_ ? 0 : O_TRUNC);
    with_retry([&] { open_file(flags); });
  }
  // Only releases the descriptor; text still pending after a failed write is not written here.
  ~FileDevice() override {
    if (fd_ >= 0) ::close(fd_);
  }

  void write(std::string_view text) override {
    // Appended outside the retried step, otherwise each retry would add the text again.
    pending_.append(text);
    PlaceScope place(places_.write);
    with_retry([&] { flush(); });
  }

  void close() override {
    PlaceScope place(places_.close);
    with_retry([&] {
      flush();
      if (fd_ < 0) return;
      int fd = fd_;
      // Forgotten before ::close, so that neither a retry nor the destructor closes the same
      // descriptor number twice.
      fd_ = -1;
      if (::close(fd) < 0 && errno != EINTR) raise(errno);
    });
  }

  void close_as_is() override {
    try {
      flush();
    } catch (const Error&) {
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    pending_.clear();
  }

 private:
  [[noreturn]] void raise(int err) {
    throw Error(printer_ ? 25 : error_number_from_errno(err), path_);
  }

  void open_file(int flags) {
    fd_ = ::open(path_.c_str(), flags | O_CLOEXEC, 0666);
    if (fd_ < 0) raise(errno);
  }

  void flush() {
    if (pending_.empty()) return;
    // Never truncates, so what was written before the failure stays. A report file that has
    // vanished is not created again, as it would hold only the rest of the report.
    if (fd_ < 0) open_file(O_WRONLY | O_APPEND | (printer_ ? O_CREAT : 0));
    std::size_t done = 0;
    while (done < pending_.size()) {
      ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        // Saved because ::close may change errno.
        int err = errno;
        // Drops just the bytes already taken: if 12 of 22 went out, the retry starts at the 13th.
        pending_.erase(0, done);
        ::close(fd_);
        fd_ = -1;
        raise(err);
      }
      done += static_cast<std::size_t>(n);
    }
    pending_.clear();
  }

  std::string path_;
  bool printer_;
  Places places_;
  int fd_ = -1;
  std::string pending_;
};

// A printer command gets the whole report when the device is closed.
class CommandDevice : public OutputDevice {
 public:
  explicit CommandDevice(std::string command) : command_(std::move(command)) {}
  // A job that was never closed is dropped without running the command.
  ~CommandDevice() override = default;

  void write(std::string_view text) override { job_.append(text); }

  void close() override {
    if (sent_) return;
    PlaceScope place(places::kPrinterCommand);
    with_retry([&] { send(); });
  }

  void close_as_is() override {
    if (sent_) return;
    try {
      send();
    } catch (const Error&) {
    }
    // Set even after a failure, so a later close() does not send the job again.
    sent_ = true;
  }

 private:
  void send() {
    if (!run()) throw Error(25, "printer command " + command_);
    sent_ = true;
    job_.clear();
  }

  // Pipes the job to /bin/sh -c command; true when all of it was taken and
  // the command ended with status 0.
  bool run() {
    // Close-on-exec keeps the pipe's write end out of the command; holding it, the command would
    // never see the end of its input. The copy dup2 puts on descriptor 0 stays open.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) < 0) return false;
    pid_t pid = ::fork();
    if (pid < 0) {
      ::close(fds[0]);
      ::close(fds[1]);
      return false;
    }
    if (pid == 0) {
      // The command's own output would spoil the screen.
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(fds[0], 0);
      if (null >= 0) {
        ::dup2(null, 1);
        ::dup2(null, 2);
      }
      ::execl("/bin/sh", "sh", "-c", command_.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[0]);
    // A command that stops reading early would otherwise kill this program with SIGPIPE; ignored,
    // the write fails with EPIPE instead. This is done after the fork because an ignored signal
    // stays ignored across exec.
    struct sigaction ignore {}, saved {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &saved);
    bool written = true;
    std::size_t done = 0;
    while (done < job_.size()) {
      ssize_t n = ::write(fds[1], job_.data() + done, job_.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        written = false;
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    ::close(fds[1]);
    ::sigaction(SIGPIPE, &saved, nullptr);
    int status = 0;
    // Waits only after the write end is closed, since a command reading to the end of its input
    // would otherwise never finish.
    while (::waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) return false;
    }
    return written && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  std::string command_;
  std::string job_;
  bool sent_ = false;
};

}  // namespace

PrinterTarget resolve_printer_device(const std::string& device) {
  int n = lpt_number(device);
  if (n == 0) return {PrinterTarget::Kind::File, device};
  std::string var = "ZELT_LPT" + std::to_string(n);
  const char* value = std::getenv(var.c_str());
  // Unset and empty both become "", so they share the default file.
  std::string v = value != nullptr ? value : "";
  if (v.empty()) return {PrinterTarget::Kind::File, "lpt" + std::to_string(n) + ".prn"};
  if (v[0] == '|') return {PrinterTarget::Kind::Command, v.substr(1)};
  return {PrinterTarget::Kind::File, v};
}

std::unique_ptr<OutputDevice> open_printer(const std::string& device) {
  PrinterTarget t = resolve_printer_device(device);
  // Nothing runs yet, so a bad command shows up only at close; a file is opened at once.
  if (t.kind == PrinterTarget::Kind::Command) return std::make_unique<CommandDevice>(t.target);
  return std::make_unique<FileDevice>(
      t.target, true, Places{places::kPrinterOpen, places::kPrinterWrite, places::kPrinterWrite});
}

std::unique_ptr<OutputDevice> open_report_file(const std::string& path) {
  return std::make_unique<FileDevice>(
      path, false, Places{places::kReportOpen, places::kReportWrite, places::kReportClose});
}

}  // namespace zelt
