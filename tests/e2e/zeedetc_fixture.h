// A small office for the end-to-end tests of zeedetc: an installation made
// by zesetup whose master files are made anew with small maxima, and runs
// of the whole chain zelt3 -> zesub -> zeedetc -> zesub.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/build_masters.h"
#include "datafiles/config.h"
#include "datafiles/keyindex.h"
#include "datafiles/masters.h"
#include "datafiles/syslog.h"
#include "datafiles/tcode.h"
#include "foundation/record_file.h"
#include "tests/support/bytes.h"
#include "tests/support/e2e.h"

namespace zelt::test {

class EdetcOffice {
 public:
  // Master files with these maxima (counts equal to them), current month
  // 03/25 and beginning month 1 unless changed.
  explicit EdetcOffice(data::syslog::Counters maxima = small_maxima()) {
    namespace m = data::masters;
    for (const char* name : {m::kTimekeeperFileName, m::kTimekeeperProductivityFileName, m::kCategoryFileName,
                             m::kCategoryProductivityFileName, data::tcode::kFileName, data::tcode::kDescFileName,
                             data::syslog::kCategoryMatrixFileName, data::syslog::kCodeMatrixFileName,
                             m::kLevelFileName})
      std::remove((data() + name).c_str());
    data::build::new_master_files(data(), {3, 25}, maxima);
    inst.env["ZELT_LPT1"] = inst.file("printer.out");
  }

  static data::syslog::Counters small_maxima() {
    data::syslog::Counters c;
    c.timekeepers = c.max_timekeepers = 4;
    c.categories = c.max_categories = 6;
    c.codes = c.max_codes = 8;
    return c;
  }

  // The data path of the installation, with its trailing "/".
  std::string data() const { return inst.dir() + "/data/"; }
  std::string data_bytes(const std::string& name) const { return read_file(data() + name); }

  // Runs the menu choice `choice` of zesub with `keys`, then leaves the menu.
  RunResult job(int choice, const std::string& keys) const {
    return inst.run("zelt3", std::to_string(choice) + "{ENTER}" + keys + "0{ENTER}Y{ENTER}");
  }

  // Station settings for every work station of the installation.
  void station_settings(const std::string& lines) const { write_file(inst.file("zestation.dta"), lines); }

  void set_begin_month(int month) const {
    data::config::rewrite_begin_month(month, inst.file("zecustom.dta"));
  }
  void set_current_month(int month, int year) const {
    data::syslog::SystemLog(data()).set_current_month(month, year);
  }

  // Record n of a data file of record length `length`.
  std::string record(const std::string& name, int length, int n) const {
    return data_bytes(name).substr(static_cast<std::size_t>(length) * (n - 1), length);
  }
  void write_record(const std::string& name, int length, int n, const std::string& bytes) const {
    RecordFile f(data() + name, length);
    f.write(n, Record(bytes));
  }

  // The entries of a code index (zntcode.key, znempl.key) as "code:record"
  // texts.
  std::vector<std::string> index(const std::string& key_name) const {
    std::vector<std::string> out;
    for (const auto& e : data::read_code_index(data() + key_name))
      out.push_back(e.code + ":" + std::to_string(e.record));
    return out;
  }

  // The snapshots that zeedetc wrote in a run.
  static std::vector<Snapshot> screens(const RunResult& r) { return r.of("zeedetc"); }

  Installation inst;
};

}  // namespace zelt::test
