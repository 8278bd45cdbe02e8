// A small office for the end-to-end tests of zemvk: an installation made by
// zesetup with a few timekeepers, categories, transaction codes and clients
// of known values, MORVIK's exchange files written through the exchange
// layer, and runs of the chain zelt3 -> zesub -> zemvk, with zeverwrt
// replaced by a stand-in that notes its start and returns to the menu.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "datafiles/build_client.h"
#include "datafiles/build_masters.h"
#include "datafiles/build_tcode.h"
#include "datafiles/client.h"
#include "datafiles/config.h"
#include "datafiles/exchange.h"
#include "datafiles/keyindex.h"
#include "datafiles/syslog.h"
#include "datafiles/transactions.h"
#include "foundation/record_file.h"
#include "tests/support/e2e.h"

namespace zelt::test {

class MvkOffice {
 public:
  // Client numbers of the office (two decimals: 100001 is 1000.01).
  static constexpr double kPlain = 100001;     // rate level 1, billable
  static constexpr double kInactive = 100002;  // status "I"
  static constexpr double kNonBillable = 100003;
  static constexpr double kLevelRates = 100004;  // rate type "C", level rates 9
  static constexpr double kTable = 100005;       // has client rate table records

  MvkOffice() {
    data::syslog::Counters c;
    c.timekeepers = c.max_timekeepers = 5;
    c.categories = c.max_categories = 5;
    c.codes = c.max_codes = 12;
    for (const char* name : {"znempl.dta", "znemplpr.dta", "zncat.dta", "zncatpr.dta", "zntcode.dta",
                             "zntcdesc.dta", "zncprod.dta", "zntprod.dta", "znlevel.dta"})
      std::remove((data() + name).c_str());
    data::build::new_master_files(data(), {3, 25}, c);
    // Timekeepers 1-3 and 5; 4 stays free.  Rates 1-6 and level.
    data::build::write_timekeepers(
        data(), {{1, "ANNA BERG", "AB", {10000, 12500, 9000, 8000, 7000, 6000}, '2'},
                 {2, "CARL DAHL", "CD", {20000, 18000, 16000, 14000, 12000, 10000}, '3'},
                 {3, "EVA FJELD", "EF", {5000, 4500, 4000, 3500, 3000, 2500}, '1'},
                 {5, "KNUT LIE", "KL", {99999, 0, 0, 0, 0, 0}, '1'}});
    {
      const RecordFile keepers(data() + "znempl.dta", data::masters::kTimekeeperLength);
      data::write_code_index(data() + "znempl.key", data::collect_codes(keepers, 5, data::masters::kInitials));
    }
    data::build::write_categories(data(), {{1, "LITIGATION"}, {2, "CONTRACTS"}, {3, "TAX"}});
    std::vector<data::build::CodeSpec> codes;
    auto code = [&](int n, char type, double rate, double amount, char tax) {
      data::build::CodeSpec s;
      s.number = n;
      s.type = type;
      s.rate = rate;
      s.amount = amount;
      s.sales_tax = tax;
      s.lines = {"CODE " + std::to_string(n)};
      codes.push_back(s);
    };
    code(1, '0', 150000, 0, 'N');  // rate 150.000: level 7 gives 15000
    code(2, '1', 0, 0, 'N');       // a payment type: refused
    code(5, '0', 0, 30000, 'Y');   // amount 300.00: level 8
    code(6, '9', 0, 0, 'N');
    code(7, '4', 0, 0, 'Y');
    data::build::write_codes(data(), codes, c.max_codes);

    std::vector<data::build::ClientSpec> specs = {
        {kPlain, "ACME LTD", 1, 1, 1, 2, "1", " "},
        {kInactive, "BYGONE AS", 1, 1, 1, 1, "1", "I"},
        {kNonBillable, "CHARITY", 1, 1, 1, 1, "1", " "},
        {kLevelRates, "DELTA", 1, 1, 1, 1, "1", " "},
        {kTable, "EPSILON", 1, 1, 1, 3, "1", " "},
    };
    data::build::write_clients(data(), specs);
    change_client(kNonBillable, [](Record& r) { r.set_text(data::client::kBillingStatus, "N"); });
    change_client(kLevelRates, [](Record& r) {
      r.set_text(data::client::kRateType, "C");
      for (int k = 1; k <= 9; ++k) r.set_number(data::client::level_rate(k), 9);
      r.set_number(data::client::kClientRate, 22200);
    });
    change_client(kTable, [](Record& r) { r.set_text(data::client::kSalesTaxCode, "7"); });

    bin.link("zelt3");
    bin.link("zesub");
    bin.link("zemvk");
    bin.standin("zeverwrt");
    inst.env["ZELT_BIN"] = bin.path();
    inst.env["ZELT_LPT1"] = inst.file("printer.out");
  }

  std::string data() const { return inst.dir() + "/data/"; }
  std::string data_bytes(const std::string& name) const { return read_file(data() + name); }

  // The record number of a client.
  std::int64_t client_record(double number) const {
    data::ClientFile f(data() + "znclient.dta");
    for (std::int64_t r = 1; r <= f.count(); ++r)
      if (f.read(r).number(data::client::kNumber) == number) return r;
    ADD_FAILURE() << "no client " << number;
    return 0;
  }
  Record client(double number) const {
    return data::ClientFile(data() + "znclient.dta").read(client_record(number));
  }
  template <class F>
  void change_client(double number, F change) const {
    data::ClientFile f(data() + "znclient.dta");
    const std::int64_t r = client_record(number);
    Record rec = f.read(r);
    change(rec);
    f.write(r, rec);
  }

  // MORVIK's time transactions.
  std::int64_t add_time(const data::TimeEntry& e) const {
    data::TimeExchange x(data());
    return data::append_time_entry(x, e);
  }
  // A transaction with code value B * 10000 + L * 1000 + T.
  static data::TimeEntry entry(double client, int timekeeper, unsigned code_value, int hours) {
    data::TimeEntry e;
    e.client_number = client;
    e.timekeeper = timekeeper;
    e.date = "031525";
    e.code = data::split_code(code_value).value_or(data::TransactionCode{});
    e.hours = hours;
    return e;
  }
  bool exchange_files_present() const {
    return file_exists(data() + "znfee.mvk") || file_exists(data() + "znfeekey.mvk") ||
           file_exists(data() + "znfdesc1.mvk");
  }
  Record time_record(std::int64_t i) const {
    return RecordFile(data() + "znfee.mvk", data::mvk_fee::kRecordLength).read(i);
  }

  data::ClientCounters counters() const {
    return data::read_counters(data::BlockIndex(data() + "znclient.key", data::KeyKind::Number));
  }
  Record fee(std::int64_t n) const {
    return RecordFile(data() + "znfee.dta", data::fee::kRecordLength).read(n);
  }
  std::vector<std::string> fee_lines(std::int64_t n) const {
    return data::read_description(RecordFile(data() + "znfdesc1.dta", data::fee_description::kRecordLength),
                                  fee(n));
  }

  // The whole merge from the main menu (choice 9) with `keys` after the
  // menu choice, then the menu is left.
  RunResult merge(const std::string& keys) const { return inst.run("zelt3", "9{ENTER}" + keys + "0{ENTER}Y{ENTER}"); }
  // The merge of a run without rejects: OK at the opening and at the end.
  RunResult merge_clean() const { return merge("OK{ENTER}OK{ENTER}"); }
  // A merge with rejects: OK, OK, then R at the status report menu.
  RunResult merge_with_rejects() const { return merge("OK{ENTER}OK{ENTER}R"); }

  // Started stand-ins ("zeverwrt 1" ...).
  std::vector<std::string> started() const { return bin.started(); }

  Installation inst;
  ProgramFolder bin;
};

}  // namespace zelt::test
