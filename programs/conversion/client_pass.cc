// The client pass: znclient.dta (3.4, 800 bytes) to znclient.new (710
// bytes), record by record.  The ledger pointers of the new records are
// left 0 here: ledger pass 1 sets them for every client the number chain
// reaches, so a record it does not reach never points into the new ledger
// with a 3.4 record number.
#include <string>

#include "datafiles/client.h"
#include "datafiles/v34_client.h"
#include "foundation/error.h"
#include "foundation/numtext.h"
#include "programs/conversion/pass_support.h"
#include "programs/conversion/client_ledger.h"
#include "programs/conversion/conversion_screen.h"
#include "programs/conversion/files.h"
#include "programs/conversion/passes.h"
#include "programs/conversion/places.h"

namespace zelt::conv {
namespace {

namespace n35 = data::client;
namespace o34 = data::v34::client;

// The match is on the exact bytes: a blank, a small "y" or anything else but "Y" gives `no`.
std::string yes_as(const Record& old, const Field& f, const char* yes, const char* no) {
  return old.raw(f) == "Y" ? yes : no;
}

}  // namespace

// Lays the old fields over 710 spaces at their new offsets. A number field has to be set even when
// it is 0, because spaces left in it would not read as zero.
Record convert_client(const Record& old, const RunState& run) {
  const bool expenses = run.cost_treatment == 'E';
  Record c(n35::kRecordLength, ' ');
  c.put(0, old.slice(0, o34::kIdentityWidth));
  c.put(n35::kRateLevel.offset, old.raw(o34::kRateLevelAndRate));
  c.put(n35::kPrimaryTimekeeper.offset, zero_widened(old.raw(o34::kPrimaryTimekeeper)));
  c.put(n35::kSecondaryTimekeeper.offset, zero_widened(old.raw(o34::kSecondaryTimekeeper)));
  c.put(n35::kOriginatingTimekeeper.offset, zero_widened(old.raw(o34::kOriginatingTimekeeper)));
  c.put(n35::kTimekeeperValue1.offset, old.raw(o34::kTimekeeperValue1));
  c.put(n35::kTimekeeperValue2.offset, old.raw(o34::kTimekeeperValue2));
  c.put(n35::kTimekeeperValue3.offset, old.raw(o34::kTimekeeperValue3));
  c.put(n35::kCategory.offset, old.raw(o34::kCategory));
  c.put(n35::kRateType.offset, "N");
  for (int k = 1; k <= 9; ++k) c.set_number(n35::level_rate(k), 0);
  // A single put of 16 bytes, 505 to 520, which fills amount A and the field right behind it.
  c.put(n35::kAmountA.offset, old.raw(o34::kAmountsAB));

  // The settings block.
  c.put(n35::setting(1).offset, old.raw(o34::kSetting561));
  c.put(n35::setting(2).offset, yes_as(old, o34::kSetting568, "D", "N"));
  // Two bytes, 523 and 524, so setting 4 gets no put of its own. The two-byte values at settings 7
  // and 18 cover 8 and 19 in the same way.
  c.put(n35::setting(3).offset, old.raw(o34::kSetting562));
  c.put(n35::setting(5).offset, yes_as(old, o34::kSetting564, "S", "N"));
  if (old.raw(o34::kSetting565) == "N") {
    c.set_text(n35::setting(6), "N");
  } else {
    // The old digit counts tens: "5" becomes 50. The text of the number has one character before
    // its digits, which substr(1) drops, and the field is filled up to "50 ".
    std::string t = number_to_text(text_to_number(old.raw(o34::kSetting565)) * 10);
    c.set_text(n35::setting(6), t.substr(1));
  }
  c.put(n35::setting(7).offset, old.raw(o34::kSetting566));
  c.put(n35::setting(9).offset, old.raw(o34::kSetting570));
  // The old setting 577 lands in setting 10 when costs are treated as expenses ('E') and in
  // setting 12 for any other treatment; the one not chosen gets "0".
  c.put(n35::setting(10).offset, expenses ? old.raw(o34::kSetting577) : "0");
  c.put(n35::setting(11).offset, "1");
  c.put(n35::setting(12).offset, expenses ? "0" : old.raw(o34::kSetting577));
  c.put(n35::setting(13).offset, old.raw(o34::kSetting574));
  c.put(n35::setting(14).offset, old.raw(o34::kSetting569));
  c.put(n35::setting(15).offset, "B");
  c.put(n35::setting(16).offset, run.default_client_flag ? "S" : "N");
  c.put(n35::setting(17).offset, "N");
  c.put(n35::setting(18).offset, old.raw(o34::kSetting571));
  c.put(n35::setting(20).offset, old.raw(o34::kSetting576));
  c.put(n35::setting(21).offset, old.raw(o34::kSetting573));
  c.put(n35::setting(22).offset, old.raw(o34::kSetting575));
  c.put(n35::setting(23).offset, old.raw(o34::kSetting575));

  c.put(n35::kAmountC.offset, old.raw(o34::kAmountC));
  const std::string cost = old.raw(o34::kCostAmount);
  c.put(n35::kExpenseBalance.offset, cost);
  c.put(n35::kAdvanceBalance.offset, cost);
  // Has to follow the two puts above: both balances hold the old cost amount until this line
  // clears one. With 4321 and 'E' the expense balance keeps 4321 and the advance balance becomes
  // 0.
  c.set_number(expenses ? n35::kAdvanceBalance : n35::kExpenseBalance, 0);
  c.put(n35::kAmountD.offset, old.raw(o34::kAmountD));
  c.put(n35::kUpdateMarker.offset,
        old.raw(o34::kUpdateFlag) == "UPDATE" ? std::string("UPDATE") : old.raw(o34::kMarker));
  // The chain bytes go over unchanged, which works because client_pass writes each record under
  // the number it was read from.
  c.put(n35::kNextByNumber.offset, old.slice(o34::kChainOffset, o34::kChainWidth));
  c.put(n35::kFirstAllocation.offset, old.raw(o34::kFirstAllocation));
  c.set_number(n35::kLastAllocation, 0);
  c.set_number(n35::kFirstLedger, 0);
  c.set_number(n35::kLastLedger, 0);
  c.set_text(n35::kStatementCount, "0000");
  c.set_number(n35::kAmountE, 0);
  c.set_number(n35::kAmountF, 0);
  return c;
}

void client_pass(RunState& run) {
  PlaceScope place(places::kConvClient);
  ChainReader old(run.data_file(data::client::kFileName), o34::kRecordLength);
  // Stands before the writer, so the count is held against the old file before any output is
  // started.
  require_records(old, run.counts.clients);
  ChainWriter out(new_name(run.data_file(data::client::kFileName)), n35::kRecordLength);
  for (std::int64_t r = 1; r <= run.counts.clients; ++r) {
    show_reading(Row::Client, r);
    out.write(r, convert_client(old.read(r), run));
    show_writing(Row::Client, r);
  }
  out.close();
  finish_row(Row::Client);
}

}  // namespace zelt::conv
