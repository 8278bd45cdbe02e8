// The merge of MORVIK's time transactions: the opening dialogue, the status
// screen, the checks of each transaction, the append of its fee under the
// system lock, the reject file and the closing dialogue.
//
// One append, in this order of writes, so that whatever a crash or a full
// disk interrupts, no pointer on disk names a record that a later append
// could take again:
//   1. the description lines, at the records after the counted ones;
//   2. the fee, at the record after the counted fees;
//   3. the added-fee list entry, after the counted entries;
//      (every write that makes a file longer comes before this point, so a
//      full disk stops the merge with nothing pointing at the new records)
//   4. the fee and description counts in the znclient.key header: from
//      here the new records are counted and no later append reuses them;
//   5. the client's last fee's next pointer;
//   6. the client record (first and last fee, fee count);
//   7. the transaction marked "D" in znfee.mvk;
//   8. the count of the added-fee list.
// A crash before 4 leaves uncounted records that the next append writes
// over; between 4 and 6 a counted fee that no chain (or only the previous
// fee) names, which the next run leaves aside when it appends the
// transaction again, since the transaction is still unmarked; between 6
// and 7 the fee is in place and the transaction unmarked, so the next run
// adds it a second time (the one step where two files cannot change at
// once); after 7 only the list of the added fees lacks the entry.
#include "programs/integration/time_merge.h"

#include <unistd.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "datafiles/chain.h"
#include "datafiles/client.h"
#include "datafiles/client_chain.h"
#include "datafiles/config.h"
#include "datafiles/data_io.h"
#include "datafiles/exchange.h"
#include "datafiles/keyindex.h"
#include "datafiles/masters.h"
#include "datafiles/tcode.h"
#include "datafiles/transactions.h"
#include "foundation/error.h"
#include "foundation/lock.h"
#include "foundation/numtext.h"
#include "foundation/record_file.h"
#include "foundation/screen.h"
#include "foundation/shared_state.h"
#include "foundation/startup.h"
#include "foundation/trap.h"
#include "programs/integration/places.h"
#include "programs/integration/rates.h"
#include "programs/integration/reject_list.h"
#include "programs/integration/status_report.h"

namespace zelt::mvk {
namespace {

namespace cl = data::client;
namespace fe = data::fee;
namespace fd = data::fee_description;
namespace mf = data::mvk_fee;
namespace ms = data::masters;
namespace tc = data::tcode;

constexpr const char* kTitle = "< MERGE MORVIK TIME TRANSACTIONS >";
constexpr int kReadPos = 827;
constexpr int kFeesPos = 837;
constexpr int kRejectsPos = 847;

namespace af = data::added_fee;

std::string right(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

void show_counter(int pos, std::int64_t value) {
  term::Screen& s = term::screen();
  s.highlight();
  s.write_at(pos, right(std::to_string(value), 5));
  s.normal();
}

// The five-digit "#####" of a number: wider numbers are written whole after
// a "%".
std::string using5(std::int64_t v) {
  const std::string t = std::to_string(v);
  return t.size() > 5 ? "%" + t : right(t, 5);
}

void opening_dialogue() {
  term::Screen& s = term::screen();
  for (;;) {
    s.clear();
    s.draw_box(kTitle, 100);
    s.normal();
    s.position(300);
    s.end_line();
    for (const char* line : {"This program is used to import time transactions from Halvorn's",
                             "MORVIK (MORVIK) and merge those transactions with your main ZELT",
                             "data files.  Transactions that cannot be successfully merged will be put into",
                             "a 'reject' file along with a reject code.  The reject file can either be ",
                             "displayed on your terminal screen or listed on your printer."}) {
      s.write(line);
      s.end_line();
    }
    const Confirmation c = confirm(1100, "ENTER 'OK' TO CONTINUE...", 1125, true);
    if (c == Confirmation::Ok) return;
    if (c == Confirmation::Escape) return_to_menu();
  }
}

void status_screen(std::int64_t f0) {
  term::Screen& s = term::screen();
  s.clear();
  s.draw_box(kTitle, 100);
  s.normal();
  s.position(300);
  s.end_line();
  s.write_at(418, "OLD     MORVIK      NEW      ERROR");
  s.write_at(500, "FILE NAME        COUNT    COUNT      COUNT     COUNT");
  s.write_at(600, "---------        -----    ------     -----     -----");
  s.write_at(800, "FEE");
  // The counts are values: in the highlight colour, as the ones the merge
  // rewrites in place.
  s.highlight();
  s.position(812);
  for (std::int64_t v : {f0, std::int64_t{0}, std::int64_t{0}, std::int64_t{0}}) s.write("     " + using5(v));
  s.normal();
}

// The files of the merge, open for the whole run.  Reads see what other
// stations wrote (every read goes to the file), so nothing is opened again
// under the lock.  The office's own files must be there: a missing one is
// error 53, never a new empty file that the counters no longer match.
struct Files {
  explicit Files(const Run& run)
      : exchange(run.data_path),
        chains(run.data_path, OpenMode::MustExist),
        clients(chains.client_file()),
        key(chains.number_keys()),
        fees(run.fee_file, fe::kRecordLength, OpenMode::MustExist),
        descriptions(run.fee_desc_file, fd::kRecordLength, OpenMode::MustExist),
        timekeepers(run.timekeeper_file, ms::kTimekeeperLength, OpenMode::MustExist),
        categories(run.category_file, ms::kCategoryLength, OpenMode::MustExist),
        codes(run.code_file, tc::kRecordLength, OpenMode::MustExist),
        rates(run.data_path),
        list(run.added_fee_list, af::kRecordLength) {}
  data::TimeExchange exchange;
  data::ClientChains chains;
  data::ClientFile& clients;
  data::BlockIndex& key;
  RecordFile fees, descriptions;
  RecordFile timekeepers, categories, codes;
  data::config::ClientRateFile rates;
  RecordFile list;
};

// One transaction on its way through the checks.
struct Transaction {
  std::int64_t number = 0;  // record number in znfee.mvk
  Record rec;               // as it will be written back when merged
  int timekeeper = 0;
  int category = 0;
  unsigned code_value = 0;
  data::TransactionCode code;
  std::int64_t client_record = 0;
  Record client;
  Record code_record;
  double received_amount = 0;
  float rate = 0;  // received, or determined by the merge
  std::vector<std::string> lines;
  std::string broken_why;
};

struct Merge {
  Run& run;
  Files& f;
  RejectFile& rejects;
  std::int64_t table_count = 0;
  std::int64_t read = 0;
  std::int64_t rejected = 0;
  std::int64_t added = 0;

  // The master record n of `file`, when 1 <= n <= count and the file holds
  // it; none otherwise.  One read, no look at the file's length.
  static std::optional<Record> master(const RecordFile& file, std::int64_t n, std::int64_t count) {
    Record r;
    if (n < 1 || n > count || !file.read_present(n, r)) return std::nullopt;
    return r;
  }

  void reject(const Transaction& t, int code) {
    PlaceScope at(places::kMvkTimeReject);
    ++rejected;
    show_counter(kRejectsPos, rejected);
    RejectLine line;
    line.client_text = data::client_number_display(t.rec.number(mf::kClientNumber), run.decimals);
    line.timekeeper = t.timekeeper;
    line.category = t.category;
    line.date = t.rec.raw(mf::kDate);
    line.status = t.rec.raw(mf::kStatus);
    line.code_value = t.code_value;
    line.rate = t.rec.number(mf::kRate);
    line.hours = t.rec.number(mf::kHours);
    line.amount = t.received_amount;
    line.code = code;
    line.record = t.number;
    rejects.add(line, t.lines, t.broken_why);
  }

  // The checks in their order; the reject code of the first that fails, 0
  // when the transaction can be merged.
  int check(Transaction& t) {
    PlaceScope at(places::kMvkTimeCheck);
    t.timekeeper = data::timekeeper_of(t.rec);
    t.received_amount = t.rec.number(mf::kAmount);
    t.category = static_cast<int>(t.rec.number(mf::kCategory));
    t.code_value = data::code_value_of(t.rec);
    const data::ClientFound hit = f.chains.find(t.rec.number(mf::kClientNumber));
    if (!hit.found) return kClientNotFound;
    t.client_record = hit.record;
    t.client = hit.client;
    if (t.client.raw(cl::kStatus) == "I" && t.rec.number(mf::kAmount) > 0) return kInactiveClient;
    const auto keeper = master(f.timekeepers, t.timekeeper, run.timekeeper_count);
    if (!keeper || ms::is_free(*keeper)) return kTimekeeperNotFound;
    if (t.category == 0) {
      t.category = static_cast<int>(t.client.number(cl::kCategory));
      t.rec.set_number(mf::kCategory, t.category);
    }
    const auto category = master(f.categories, t.category, run.category_count);
    if (!category || ms::is_free(*category)) return kCategoryNotFound;
    const auto split = data::split_code(t.code_value);
    if (!split) return kInvalidCode;
    t.code = *split;
    const auto code = master(f.codes, t.code.code, run.code_count);
    if (!code || tc::is_free(*code)) return kInvalidCode;
    const std::string type = code->raw(tc::kType);
    if (type == "1" || type == "2" || type == "3" || type == "9") return kInvalidCode;
    t.code_record = *code;
    if (t.code.bill != 1 && t.code.bill != 2 && t.client.raw(cl::kBillingStatus) == "N") t.code.bill = 2;
    t.rec.set_text(mf::kType, type);

    RateInput in;
    in.received_rate = static_cast<float>(t.rec.number(mf::kRate));
    in.received_amount = t.rec.number(mf::kAmount);
    in.hours = static_cast<int>(t.rec.number(mf::kHours));
    in.level = t.code.level;
    in.timekeeper = t.timekeeper;
    in.client = &t.client;
    in.timekeeper_record = &*keeper;
    in.code = &t.code_record;
    if (in.received_rate == 0 && in.level == 0 && table_count > 0)
      in.table_rate = client_table_rate(f.rates, t.rec.number(mf::kClientNumber), t.timekeeper);
    const RateResult rate = determine_rate(in);
    t.rate = rate.rate;
    if (rate.amount_computed) t.rec.set_number(mf::kAmount, rate.amount);

    return t.broken_why.empty() ? 0 : kDescriptionBroken;
  }

  Record fee_record(const Transaction& t) const {
    const Record& x = t.rec;
    Record fee = fe::blank();
    fee.set_number(fe::kClientNumber, x.number(mf::kClientNumber));
    fee.set_text(fe::kTimekeeper, data::zero_padded(t.timekeeper, 3));
    fee.set_text(fe::kDate, x.raw(mf::kDate));
    fee.set_text(fe::kBillCode, std::to_string(t.code.bill));
    fee.set_text(fe::kRateLevel, std::to_string(t.code.level));
    fee.set_number(fe::kCode, t.code.code);
    fee.set_text(fe::kType, t.code_record.raw(tc::kType));
    fee.set_number(fe::kHours, x.number(mf::kHours));
    fee.set_number(fe::kAmount, x.number(mf::kAmount));
    fee.set_text(fe::kStatus, x.raw(mf::kStatus));
    const bool untaxed = state().sales_tax == "N" || t.code_record.raw(tc::kSalesTax) == "N" ||
                         t.code.bill == 1 || t.code.bill == 2;
    fee.set_text(fe::kSalesTaxCode, untaxed ? "0" : t.client.raw(cl::kSalesTaxCode));
    fee.set_number(fe::kRate, t.rate);
    fee.set_number(fe::kCategory, t.category);
    fee.set_number(fe::kNext, 0);
    fee.set_number(fe::kFirstDescription, 0);
    fee.set_number(fe::kClientRecord, static_cast<double>(t.client_record));
    fee.set_text(fe::kReserved, " ");
    fee.set_text(fe::kOrigin, "C");
    return fee;
  }

  // A counter of a header or list record, checked against the `held`
  // records of the file it counts: a count above them is damage.
  static std::int64_t counted(double value, const RecordFile& file, std::int64_t held, const char* what) {
    if (!(value >= 0) || value > 9e15)
      fail(data::kPastEnd, file.path() + ": the " + what + " count is not a record count");
    const std::int64_t n = static_cast<std::int64_t>(value);
    if (n > held)
      fail(data::kPastEnd, file.path() + ": counts " + std::to_string(n) + " " + what + " but holds " +
                               std::to_string(held));
    return n;
  }

  // The lengths of the files an append makes longer, to cut them back to.
  struct Growth {
    explicit Growth(Files& f)
        : files{&f.descriptions, &f.fees, &f.list},
          sizes{f.descriptions.size_bytes(), f.fees.size_bytes(), f.list.size_bytes()} {}
    // The whole records file k held.
    std::int64_t held(int k) const { return sizes[k] / files[k]->record_length(); }
    void undo() const {
      for (int k = 0; k < 3; ++k)
        if (files[k]->size_bytes() > sizes[k]) (void)::truncate(files[k]->path().c_str(), sizes[k]);
    }
    RecordFile* files[3];
    std::int64_t sizes[3];
  };

  // Appends the fee of `t` under the lock (see the top of this file for the
  // order of the writes).  False when another station merged it meanwhile.
  bool append(Transaction& t) {
    SystemLock held(1, run.network_type_text);
    PlaceScope at(places::kMvkTimeAppend);
    if (f.exchange.read(t.number).raw(mf::kStatus) == mf::kMerged) return false;

    Record header = f.key.header();
    const data::ClientCounters c = data::counters_from(header);
    // The lengths found here serve both the checks of the counts and the
    // cutting back of a failed append.
    Growth grown(f);
    const std::int64_t fees = counted(static_cast<double>(c.fees), f.fees, grown.held(1), "fee");
    const std::int64_t lines = counted(static_cast<double>(c.fee_descriptions), f.descriptions,
                                       grown.held(0), "description line");
    const std::int64_t listed = grown.held(2);
    Record list_head = listed >= 1 ? f.list.read(1) : Record(af::kRecordLength);
    const std::int64_t entries =
        listed >= 1 ? counted(list_head.number(af::kCount), f.list, listed - 1, "list entry") : 0;
    Record client = f.clients.read(t.client_record);
    // A damaged chain end is found before anything is written.
    const std::int64_t last = data::pointer_value(client.number(cl::kLastFee));
    if (last > fees)
      fail(data::kPastEnd, f.clients.file().path() + ": record " + std::to_string(t.client_record) +
                               ": the last fee " + std::to_string(last) + " is past the " + std::to_string(fees) +
                               " fees counted");

    // 1-3 make the files longer.  When one of them fails (a full disk),
    // the files are cut back to their lengths before it, so that nothing
    // uncounted is left behind them; then the error goes on to the trap.
    std::int64_t next_line = 0, d = lines, r = fees + 1;
    double fee_count = 0;
    try {
      // 1, 2: description lines last to first, then the fee.
      std::vector<Record> members;
      for (const std::string& text : t.lines) {
        Record line(fd::kRecordLength);
        line.set_text(fd::kText, text);
        members.push_back(line);
      }
      next_line = data::write_chain(f.descriptions, data::kFeeDescriptionChain, lines, members);
      d = lines + static_cast<std::int64_t>(members.size());
      Record fee = fee_record(t);
      fee.set_number(fe::kFirstDescription, static_cast<double>(next_line));
      f.fees.write(r, fee);

      // 3: the list entry.
      fee_count = client.number(cl::kFeeCount) + 1;
      Record entry(af::kRecordLength);
      entry.set_text(af::kMark, "A");
      entry.set_number(af::kFeeCount, fee_count);
      entry.set_number(af::kFee, static_cast<double>(r));
      f.list.write(entries + 2, entry);
    } catch (...) {
      grown.undo();
      throw;
    }

    // 4: the counts.
    header.set_number(data::client_key::kFees, static_cast<double>(r));
    header.set_number(data::client_key::kFeeDescriptions, static_cast<double>(d));
    f.key.write_header(header);

    // 5, 6: the chain.
    if (last != 0) {
      Record prev = f.fees.read(last);
      prev.set_number(fe::kNext, static_cast<double>(r));
      f.fees.write(last, prev);
    }
    data::set_chain_end(data::kFeeChain, client, r);
    client.set_number(cl::kFeeCount, fee_count);
    f.clients.write(t.client_record, client);

    // 7: the mark.
    {
      PlaceScope marking(places::kMvkTimeMark);
      Record merged = t.rec;
      merged.set_text(mf::kStatus, mf::kMerged);
      f.exchange.write(t.number, merged);
    }

    // 8: the list count.
    list_head.set_number(af::kCount, static_cast<double>(entries + 1));
    f.list.write(1, list_head);
    held.release();
    show_counter(kFeesPos, r);
    ++added;
    return true;
  }

  void transaction(std::int64_t i) {
    Transaction t;
    t.number = i;
    {
      PlaceScope at(places::kMvkTimeRead);
      t.rec = f.exchange.read(i);
      if (t.rec.raw(mf::kStatus) == mf::kMerged) return;
      // The lines go into the fee or the reject list; a broken chain is
      // found here, before the lock, and rejects the transaction.
      data::ExchangeDescription d = f.exchange.description(t.rec);
      t.lines = std::move(d.lines);
      if (d.broken) t.broken_why = d.why.empty() ? "broken" : d.why;
    }
    ++read;
    show_counter(kReadPos, read);
    const int code = check(t);
    if (code != 0) {
      reject(t, code);
      return;
    }
    append(t);
  }
};

// True when the time transaction files at their names hold transactions
// and every one of them is marked merged (or the files are gone).
bool all_merged(const Run& run) {
  if (!file_exists(run.time_file)) return true;
  const RecordFile x(run.time_file, mf::kRecordLength, OpenMode::ReadOnly);
  // A piece of a record after the last whole one is a transaction not read.
  if (x.size_bytes() % mf::kRecordLength != 0) return false;
  for (std::int64_t i = 1; i <= x.count(); ++i)
    if (x.read(i).raw(mf::kStatus) != mf::kMerged) return false;
  return true;
}

}  // namespace

void merge_time_transactions(Run& run) {
  opening_dialogue();

  set_place(places::kMvkTimeOpen);
  read_record_counts(run);
  std::int64_t f0 = 0;
  bool any_rejected = false;
  std::int64_t added = 0;
  {
    set_place(places::kMvkTimeOpen);
    Files files(run);
    f0 = data::read_counters(files.key).fees;
    status_screen(f0);
    set_place(places::kMvkTimeReject);
    RejectFile rejects(run.reject_file);
    Merge m{run, files, rejects};
    set_place(places::kMvkTimeOpen);
    m.table_count = files.rates.count();
    // At most the transactions znfee.mvk holds, whatever znfeekey.mvk says.
    const std::int64_t n = std::min(files.exchange.declared_count(), files.exchange.held());
    for (std::int64_t i = 1; i <= n; ++i) m.transaction(i);
    files.exchange.close();
    any_rejected = m.rejected > 0;
    added = m.added;
    if (!any_rejected) {
      // Only when no transaction is left unmarked in the files as they now
      // stand: a short count, or files MORVIK wrote anew meanwhile, stay.
      PlaceScope at(places::kMvkTimeDelete);
      SystemLock held(1, run.network_type_text);
      if (all_merged(run)) data::delete_time_exchange(run.data_path);
    }
    set_place(places::kMvkTimeReject);
    rejects.finish();
  }

  for (;;) {
    const Confirmation c = confirm(1000, "TASK COMPLETE - ENTER 'OK' TO CONTINUE...", 1041, !any_rejected);
    if (c != Confirmation::BackUp) break;
  }
  if (any_rejected) status_report(run.reject_file);
  {
    PlaceScope at(places::kMvkTimeDelete);
    if (file_exists(run.reject_file)) remove_file(run.reject_file);
  }
  SharedState& st = state();
  st.selection = 0;
  if (added > 0) {
    st.selection = 1;
    set_place(places::kMvkTimeHandOver);
    start_program("zeverwrt");
  }
  return_to_menu();
}

}  // namespace zelt::mvk
