// The frame of the 3.4 generator: directories, the two sides, and the
// counters, system log and customization file that describe them.
#include <sys/stat.h>

#include <cerrno>
#include <fstream>

#include "datafiles/config.h"
#include "datafiles/keyindex.h"
#include "foundation/error.h"
#include "foundation/numtext.h"
#include "tools/gen34/gen34.h"

namespace zelt::gen34 {
namespace {

void make_dir(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) fail_errno(errno, path);
}

// The items a 3.4 installation carries by default.
std::vector<std::string> default_items() {
  std::vector<std::string> items(51, "N");
  items[0] = "OLDZELT34";
  items[1] = "ZELT TEST OFFICE";
  items[2] = "1";
  items[3] = "60";       // client number format: 6 digits, no decimals
  items[4] = "data/";    // data path
  items[16] = "N";       // ledger integration flag
  items[21] = "Y";       // default client flag
  items[50] = "archive/";  // archive path
  return items;
}

}  // namespace

std::uint64_t Random::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::int64_t Random::range(std::int64_t lo, std::int64_t hi) {
  if (hi <= lo) return lo;
  return lo + static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(hi - lo + 1));
}

Options large_options(const std::string& dir) {
  Options o;
  o.dir = dir;
  o.clients = 150000;
  o.ledger_per_client = 14;
  o.allocations_per_client = 3;
  o.fees_per_client = 60;
  o.costs_per_client = 30;
  o.archive_records = 1000000;
  o.large = true;
  return o;
}

std::string customization_text(const std::vector<std::string>& items) {
  // Six lines as the 3.4 programs wrote them; readers take the items one
  // after the other whatever line they stand on.
  static const int kLineEnds[] = {1, 16, 24, 35, 51};
  std::string text;
  std::size_t i = 0;
  for (int end : kLineEnds) {
    for (bool first = true; i < static_cast<std::size_t>(end) && i < items.size(); ++i, first = false) {
      if (!first) text += ",";
      const std::string& item = items[i];
      text += item.find(',') != std::string::npos ? "\"" + item + "\"" : item;
    }
    text += "\r\n";
  }
  return text;
}

void generate(const Options& opt) {
  Installation inst;
  inst.opt = opt;
  inst.program_dir = opt.dir.empty() || opt.dir.back() == '/' ? opt.dir : opt.dir + "/";
  inst.data_path = inst.program_dir + "data/";
  inst.archive_path = inst.program_dir + "archive/";
  inst.random = Random(opt.seed);
  inst.custom = default_items();
  make_dir(opt.dir);
  make_dir(inst.data_path);
  make_dir(inst.archive_path);

  generate_client_side(inst);
  generate_transaction_side(inst);

  // The counters last, once the records they count are written.
  {
    data::BlockIndex key(inst.data(std::string(data::client::kKeyFileName)), data::KeyKind::Number);
    data::ClientCounters c = data::read_counters(key);
    inst.key.entries = c.entries;
    data::write_counters(key, inst.key);
  }
  const int month = static_cast<int>(text_to_number(opt.today.substr(0, 2)));
  const int year = static_cast<int>(text_to_number(opt.today.substr(4, 2)));
  data::syslog::SystemLog::create(inst.data_path, {month, year}, inst.log,
                                  data::syslog::kVersion34);
  std::ofstream(inst.program(data::config::kCustomFileName), std::ios::binary) << customization_text(inst.custom);
}

}  // namespace zelt::gen34
