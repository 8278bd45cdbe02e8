// A list printed through a real print server: a private CUPS scheduler
// with its own configuration, spool and log directories in a temporary
// folder, listening on a socket of its own, with a queue whose device is a
// file.  LPT1 is piped to `lp` for that queue; the queue's output must be
// the whole report, byte for byte as the same list printed to a file.
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "datafiles/build_masters.h"
#include "tests/e2e/zeedetc_fixture.h"

namespace zelt::test {
namespace {

// A text-only printer of our own: every document goes through unchanged.
const char kPassThroughPpd[] =
    "*PPD-Adobe: \"4.3\"\n"
    "*FormatVersion: \"4.3\"\n"
    "*FileVersion: \"1.0\"\n"
    "*LanguageVersion: English\n"
    "*LanguageEncoding: ISOLatin1\n"
    "*PCFileName: \"ZELTLINE.PPD\"\n"
    "*Manufacturer: \"ZELT\"\n"
    "*Product: \"(Line printer)\"\n"
    "*ModelName: \"ZELT line printer\"\n"
    "*ShortNickName: \"ZELT line printer\"\n"
    "*NickName: \"ZELT line printer\"\n"
    "*PSVersion: \"(3010.000) 0\"\n"
    "*LanguageLevel: \"3\"\n"
    "*ColorDevice: False\n"
    "*DefaultColorSpace: Gray\n"
    "*FileSystem: False\n"
    "*Throughput: \"1\"\n"
    "*cupsVersion: 2.4\n"
    "*cupsFilter: \"text/plain 0 gziptoany\"\n"
    "*cupsFilter: \"application/octet-stream 0 gziptoany\"\n"
    "*OpenUI *PageSize/Page Size: PickOne\n"
    "*DefaultPageSize: Letter\n"
    "*PageSize Letter/Letter: \"\"\n"
    "*CloseUI: *PageSize\n"
    "*DefaultImageableArea: Letter\n"
    "*ImageableArea Letter: \"0 0 612 792\"\n"
    "*DefaultPaperDimension: Letter\n"
    "*PaperDimension Letter: \"612 792\"\n";

std::string find_program(const std::string& name) {
  std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  path += ":/usr/sbin:/sbin:/usr/bin";
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string candidate = path.substr(start, end - start) + "/" + name;
    if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

std::string tail_of(const std::string& text) {
  return text.size() > 3000 ? text.substr(text.size() - 3000) : text;
}

// The scheduler, stopped when the object goes.
class PrintServer {
 public:
  PrintServer() {
    // Run as root, the scheduler runs its filters as the user lp, which
    // must reach the spool directory.
    ::chmod(dir_.path().c_str(), 0711);
    for (const char* d : {"conf", "conf/ppd", "spool", "cache", "state", "log", "tmp"})
      ::mkdir(dir_.file(d).c_str(), 0755);
    write_file(dir_.file("conf/cupsd.conf"),
               "Listen " + socket() + "\n"
               "LogLevel debug\n"
               "WebInterface No\n"
               "Browsing No\n"
               "DefaultAuthType None\n"
               "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
               "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
    write_file(dir_.file("conf/cups-files.conf"),
               "FileDevice Yes\n"
               "ServerRoot " + dir_.file("conf") + "\n"
               "RequestRoot " + dir_.file("spool") + "\n"
               "CacheDir " + dir_.file("cache") + "\n"
               "StateDir " + dir_.file("state") + "\n"
               "TempDir " + dir_.file("tmp") + "\n"
               "ErrorLog " + log() + "\n"
               "AccessLog " + dir_.file("log/access_log") + "\n"
               "PageLog " + dir_.file("log/page_log") + "\n"
               "Printcap " + dir_.file("printcap") + "\n");
    write_file(dir_.file("conf/printers.conf"),
               "<Printer office>\n"
               "DeviceURI file://" + output() + "\n"
               "State Idle\nAccepting Yes\nShared No\n"
               "</Printer>\n");
    write_file(dir_.file("conf/ppd/office.ppd"), kPassThroughPpd);
  }
  ~PrintServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      for (int i = 0; i < 100 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (::waitpid(pid_, nullptr, WNOHANG) == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
      }
    }
  }

  std::string socket() const { return dir_.file("cups.sock"); }
  std::string output() const { return dir_.file("office.prn"); }
  std::string log() const { return dir_.file("log/error_log"); }

  // Starts the scheduler in the foreground and waits (at most five
  // seconds) until it answers on its socket; an empty string, or what went
  // wrong.
  std::string start(const std::string& cupsd) {
    pid_ = ::fork();
    if (pid_ < 0) return "fork failed";
    if (pid_ == 0) {
      std::freopen(dir_.file("cupsd.out").c_str(), "w", stdout);
      std::freopen(dir_.file("cupsd.out").c_str(), "a", stderr);
      ::execl(cupsd.c_str(), "cupsd", "-f", "-c", dir_.file("conf/cupsd.conf").c_str(), "-s",
              dir_.file("conf/cups-files.conf").c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return "cupsd ended at once (status " + std::to_string(status) + "):\n" +
               read_file(dir_.file("cupsd.out")) + tail_of(read_file(log()));
      }
      if (answers()) return "";
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "cupsd did not answer on " + socket() + " within 5 seconds:\n" +
           read_file(dir_.file("cupsd.out")) + tail_of(read_file(log()));
  }

  // Waits (at most five seconds) until the queue holds no job and its
  // output is `size` bytes long.
  bool wait_for_output(std::size_t size) const {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
      if (read_file(output()).size() >= size && queue_empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  TempDir dir_;
  pid_t pid_ = -1;

  bool answers() const {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socket().c_str());
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
  }

  bool queue_empty() const {
    const std::string cmd = "lpstat -h '" + socket() + "' -o office 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (p == nullptr) return false;
    char buf[256];
    bool empty = std::fgets(buf, sizeof buf, p) == nullptr;
    return ::pclose(p) == 0 && empty;
  }
};

TEST(Printing, AListReachesACupsQueueWhole) {
  const std::string cupsd = find_program("cupsd");
  const std::string lp = find_program("lp");
  ASSERT_FALSE(cupsd.empty() || lp.empty())
      << "cupsd and lp are needed: install the Debian packages cups and cups-client "
         "(scripts/test.sh does)";
  PrintServer server;
  const std::string failure = server.start(cupsd);
  ASSERT_EQ(failure, "") << "the private CUPS scheduler cannot start";

  EdetcOffice office;
  data::build::write_categories(office.data(), {{1, "LITIGATION"}, {2, "CONTRACTS"}, {4, "TAX"}});
  const std::string print_list = "{ESC}{ENTER}P{ENTER}{ENTER}Y{ENTER}{ENTER}";
  // The same list printed to a file, for the bytes the queue must give.
  auto r = office.job(3, print_list);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string expected = read_file(office.inst.file("printer.out"));
  ASSERT_NE(expected.find("  4 TAX"), std::string::npos) << expected;

  office.inst.env["ZELT_LPT1"] = "|" + lp + " -s -h '" + server.socket() + "' -d office";
  r = office.job(3, print_list);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(r.last().contains("PRINTER NOT READY")) << r.last().dump();
  ASSERT_TRUE(server.wait_for_output(expected.size()))
      << "the job did not finish within 5 seconds:\n" << tail_of(read_file(server.log()));
  EXPECT_TRUE(SameBytes(read_file(server.output()), expected));
}

}  // namespace
}  // namespace zelt::test
