// A small office for the end-to-end tests of zemvk's client/case jobs: an
// installation made by zesetup (30 timekeeper and 60 category records, all
// free) with timekeepers 1, 2, 3 and 5 and categories 1 to 3 in use, and a
// client file of a few clients and cases (2 decimal places):
//
//   record 1  1000.00  ANDERSON, ANNA    case GENERAL
//   record 2  1000.01  ANDERSON, ANNA    case LEASE
//   record 3  1000.02  ANDERSON, ANNA    case DIVORCE
//   record 4  1001.00  BAKER, BOB        case GENERAL
//   record 5  1002.00  CARTER, CLARA     case GENERAL, primary timekeeper 5
//
// Runs go through the whole chain zelt3 -> zesub -> zemvk -> zesub.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/build_client.h"
#include "datafiles/build_masters.h"
#include "datafiles/client.h"
#include "datafiles/exchange.h"
#include "datafiles/keyindex.h"
#include "foundation/record.h"
#include "tests/support/e2e.h"

namespace zelt::test {

class MvkClientOffice {
 public:
  MvkClientOffice() {
    std::vector<data::build::TimekeeperSpec> keepers;
    for (int n : {1, 2, 3, 5}) {
      data::build::TimekeeperSpec t;
      t.number = n;
      t.name = "KEEPER " + std::to_string(n);
      t.initials = "   ";
      keepers.push_back(t);
    }
    data::build::write_timekeepers(data(), keepers);
    data::build::write_categories(data(), {{1, "LITIGATION"}, {2, "ESTATES"}, {3, "FAMILY"}});
    std::vector<Record> clients = {
        client(100000, "ANDERSON, ANNA", "GENERAL"), client(100001, "ANDERSON, ANNA", "LEASE"),
        client(100002, "ANDERSON, ANNA", "DIVORCE"), client(100100, "BAKER, BOB", "GENERAL"),
        client(100200, "CARTER, CLARA", "GENERAL", 5)};
    for (Record& c : clients) {
      c.set_text(data::client::kAddress1, "1 OLD ROAD");
      c.set_text(data::client::kCity, "OLDTOWN");
    }
    data::build::write_clients(data(), clients);
    inst.env["ZELT_LPT1"] = inst.file("printer.out");
  }

  static Record client(double number, const std::string& name, const std::string& name2, int primary = 1) {
    data::build::ClientSpec spec;
    spec.number = number;
    spec.name = name;
    spec.primary = primary;
    Record r = data::build::make_client(spec);
    r.set_text(data::client::kName2, name2);
    return r;
  }

  std::string data() const { return inst.dir() + "/data/"; }
  std::string data_bytes(const std::string& name) const { return read_file(data() + name); }

  // A client/case line as MORVIK writes it: timekeepers 1, category 1,
  // date 01152025, and the client's number text, name and case.
  static Record line(const std::string& action, const std::string& number, const std::string& name,
                     const std::string& name2 = "GENERAL") {
    namespace l = data::mvk_line;
    Record r = data::blank_line();
    r.set_text(l::kAction, action);
    r.set_text(l::kClientNumber, std::string(12 - std::min<std::size_t>(12, number.size()), ' ') + number);
    r.set_text(l::kName, name);
    r.set_text(l::kName2, name2);
    r.set_text(l::kAddress1, "1 OLD ROAD");
    r.set_text(l::kCity, "OLDTOWN");
    r.set_text(l::kPrimaryTimekeeper, "001");
    r.set_text(l::kSecondaryTimekeeper, "001");
    r.set_text(l::kOriginatingTimekeeper, "001");
    r.set_text(l::kCategory, "001");
    r.set_text(l::kDateAdded, "01152025");
    return r;
  }

  void write_changes(const std::vector<Record>& lines) const {
    std::string bytes;
    for (const Record& r : lines) bytes += r.bytes();
    write_file(data() + "mvk_zelt.dta", bytes);
  }

  // Client record r as it stands in the file.
  Record client_record(std::int64_t r) const {
    const std::string bytes = data_bytes("znclient.dta");
    const std::size_t at = static_cast<std::size_t>(r - 1) * data::client::kRecordLength;
    if (bytes.size() < at + data::client::kRecordLength) {
      ADD_FAILURE() << "znclient.dta holds no record " << r;
      return Record(std::string(data::client::kRecordLength, '\0'));
    }
    return Record(bytes.substr(at, data::client::kRecordLength));
  }
  std::int64_t client_count() const {
    return static_cast<std::int64_t>(data_bytes("znclient.dta").size()) / data::client::kRecordLength;
  }

  // zedump --check of the installation: "" when it finds no fault.
  std::string check() const {
    RunOptions o;
    o.cwd = inst.dir();
    o.args = {"--check", inst.dir()};
    auto r = run_program("zedump", o);
    return r.status == 0 ? std::string() : r.out + r.err;
  }

  // Menu choice 8, then `keys` in the integration menu, then the menu is left.
  RunResult integration(const std::string& keys) const {
    return inst.run("zelt3", "8{ENTER}" + keys + "0{ENTER}Y{ENTER}");
  }

  Installation inst;
};

}  // namespace zelt::test
