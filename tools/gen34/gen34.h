// The generator of 3.4 installations (zegen34).
//
// An installation is a program directory with the 3.4 customization file
// zecustom.dta (51 items, "OLDZELT3" first), a data directory "data/" and
// an archive directory "archive/".  The frame (frame.cc) makes the
// directories, runs the two sides and then writes what counts their
// records: the counters of znclient.key, the system log znlog.dta (version
// "ZELT34") and the customization file.
//
//   client side (client_side.cc): znclient.dta with its number and name
//     chains and the key files znclient.key and znname.key, znledger.dta
//     with one chain per client, znpymt.dta with one allocation chain per
//     client;
//   transaction side (transaction_side.cc): the fees and their
//     descriptions, the costs/payments, the archives, the transaction
//     codes, timekeepers, categories, configuration files and client rates.
//
// Everything follows from the options and the seed, so the same options
// give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/client.h"
#include "datafiles/syslog.h"

namespace zelt::gen34 {

struct Options {
  std::string dir;             // the program directory, made when missing
  std::uint64_t seed = 1;
  std::int64_t clients = 12;   // client records
  int ledger_per_client = 6;   // average ledger entries of a client
  int allocations_per_client = 2;
  int fees_per_client = 8;     // used by the transaction side
  int costs_per_client = 4;
  int archive_records = 40;    // each archive
  std::string today = "033124";  // MMDDYY of the dates written
  bool large = false;          // sizes for the benchmark (>= 1 GB in all)
};

// The options of --large: enough clients and entries for at least 1 GB.
Options large_options(const std::string& dir);

// A small deterministic random source (splitmix64).
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  // A whole number from lo to hi (both included).
  std::int64_t range(std::int64_t lo, std::int64_t hi);
  // True with probability 1 / n.
  bool one_in(int n) { return range(1, n) == 1; }

 private:
  std::uint64_t state_;
};

// What the frame and the two sides share while an installation is made.
struct Installation {
  Options opt;
  std::string program_dir;   // opt.dir with a trailing "/"
  std::string data_path;     // program_dir + "data/"
  std::string archive_path;  // program_dir + "archive/"
  Random random{1};

  // Filled by the client side: the client number of record r (index r,
  // from 1) and the records in number order.
  std::vector<double> client_number;
  std::vector<std::int64_t> number_order;

  // Counters the frame writes at the end; each side sets its own.
  data::ClientCounters key;          // znclient.key record 1
  data::syslog::Counters log;        // znlog.dta record 4
  // The 51 items of the 3.4 customization file (item n at index n - 1);
  // the frame fills the defaults before the sides run.
  std::vector<std::string> custom;

  std::string data(const std::string& name) const { return data_path + name; }
  std::string program(const std::string& name) const { return program_dir + name; }
};

// Makes the whole installation.
void generate(const Options& opt);

// The two sides (see above).
void generate_client_side(Installation& inst);
void generate_transaction_side(Installation& inst);

// The text of a 3.4 customization file of the 51 items.
std::string customization_text(const std::vector<std::string>& items);

}  // namespace zelt::gen34
