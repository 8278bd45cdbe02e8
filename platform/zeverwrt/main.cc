// zeverwrt: verification of the fee transactions a merge added.
//
// zemvk starts it (selection 1) after a merge of time transactions that
// added fee records, and leaves the list of the added fees in the station's
// file "znfver" + NN + ".dta" in the data directory (14-byte records):
//   record 1      the number of entries, right-aligned in 7 characters
//   record e + 1  "A", the client's fee transaction count after the
//                 addition (5 characters, right-aligned) and the fee's
//                 record number in znfee.dta (MBF double)
// This program shows the entries with their fees, page by page, and, when
// the operator confirms them, empties the list (count 0) so that the next
// merge starts a new one.  It then returns to the menu.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>

#include "datafiles/client.h"
#include "datafiles/transactions.h"
#include "foundation/dates.h"
#include "foundation/dialogs.h"
#include "foundation/editor.h"
#include "foundation/error.h"
#include "foundation/numtext.h"
#include "foundation/program.h"
#include "foundation/record_file.h"
#include "foundation/screen.h"
#include "foundation/shared_state.h"
#include "foundation/startup.h"
#include "platform/zeverwrt/places.h"

namespace {

using zelt::Field;
using zelt::Kind;

const zelt::ProgramInfo kInfo{
    "zeverwrt",
    "shows the fee transactions added by a merge of time transactions and empties their list",
    "Usage: zeverwrt [--help | --version]\n"
    "Started by zemvk after a merge that added fees; reads data_path + znfverNN.dta.",
    /*needs_state=*/true,
    /*install_trap=*/true,
    /*takes_arguments=*/false,
    &zelt::places::zeverwrt,
};

namespace af = zelt::data::added_fee;
constexpr int kListLength = af::kRecordLength;
constexpr Field kEntryCount = af::kCount;
constexpr Field kEntryFeeCount = af::kFeeCount;
constexpr Field kEntryFeeRecord = af::kFee;

constexpr int kPageLines = 15;
constexpr int kFirstLine = 600;

std::string list_path() {
  return zelt::data::station_data_file(af::kFileName);
}

std::string right(const std::string& s, std::size_t width) {
  return s.size() >= width ? s.substr(s.size() - width) : std::string(width - s.size(), ' ') + s;
}

std::string fixed2(double minor_units) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", minor_units / 100.0);
  return buf;
}

std::string date_text(const std::string& mmddyy) {
  return mmddyy.size() == 6 ? zelt::date_with_slashes(mmddyy) : mmddyy;
}

// One line of the list: entry, fee record, client, date, timekeeper, hours,
// amount, the client's fee count.
std::string entry_line(std::int64_t e, const zelt::Record& entry, const zelt::RecordFile* fees) {
  namespace fee = zelt::data::fee;
  std::int64_t record = static_cast<std::int64_t>(entry.number(kEntryFeeRecord));
  std::string line = right(std::to_string(e), 5) + "  " + right(std::to_string(record), 8) + "  ";
  if (fees != nullptr && record >= 1 && record <= fees->count()) {
    zelt::Record f = fees->read(record);
    line += zelt::data::client_number_display(f.number(fee::kClientNumber),
                                              zelt::constants().client_number.decimals);
    line += "  " + date_text(f.raw(fee::kDate)) + "  " + right(std::to_string(static_cast<int>(f.number(fee::kTimekeeper))), 3);
    line += "  " + right(fixed2(f.number(fee::kHours)), 7);
    line += "  " + right(fixed2(f.number(fee::kAmount)), 10);
  } else {
    line += "NO SUCH FEE RECORD";
    line.resize(62, ' ');
  }
  line += "  " + right(entry.text(kEntryFeeCount), 5);
  return line;
}

void draw_page_head() {
  zelt::term::Screen& scr = zelt::term::screen();
  scr.clear();
  scr.draw_box("< ADDED FEE TRANSACTIONS >", 100);
  scr.highlight();
  scr.write_at(400, "ENTRY  FEE REC.        CLIENT  DATE      TKP    HOURS      AMOUNT  COUNT");
  scr.write_at(500, "-----  --------  ------------  --------  ---  -------  ----------  -----");
  scr.normal();
}

// "TASK COMPLETE - ENTER 'OK' TO CONTINUE..." in the highlight colour,
// answered by exactly "ok" or "OK".
void task_complete(int pos) {
  zelt::term::confirm({.position = pos,
                       .text = std::string(zelt::term::kTaskComplete),
                       .field = pos + static_cast<int>(zelt::term::kTaskComplete.size()) + 1,
                       .start = "",
                       .highlight = true});
}

void verify_added_fees() {
  zelt::term::Screen& scr = zelt::term::screen();
  std::string path = list_path();
  std::int64_t entries = 0;
  zelt::RecordFile list;
  zelt::set_place(zelt::places::kVerwrtList);
  if (zelt::file_exists(path)) {
    list.open(path, kListLength, zelt::OpenMode::MustExist);
    if (list.count() >= 1) {
      // The entries are written before the count that names them, so a
      // count above the entries on file, or below 0, is damage.
      const double n = list.read(1).number(kEntryCount);
      if (n < 0 || n > static_cast<double>(list.count() - 1) || n != std::floor(n))
        zelt::fail(62, path + ": record 1 field count: the count " + list.read(1).raw(kEntryCount) +
                           " is outside 0 to " + std::to_string(list.count() - 1) + ", the entries on file");
      entries = static_cast<std::int64_t>(n);
    }
  }
  draw_page_head();
  if (entries == 0) {
    scr.highlight();
    scr.write_at(kFirstLine, "NO ADDED FEE TRANSACTIONS TO VERIFY.");
    scr.normal();
    task_complete(2200);
    return;
  }

  zelt::RecordFile fees;
  std::string fee_path = zelt::state().data_path + std::string(zelt::data::fee::kFileName);
  zelt::set_place(zelt::places::kVerwrtFees);
  bool have_fees = zelt::file_exists(fee_path);
  if (have_fees) fees.open(fee_path, zelt::data::fee::kRecordLength, zelt::OpenMode::ReadOnly);

  int shown = 0;
  for (std::int64_t e = 1; e <= entries; ++e) {
    if (shown == kPageLines) {
      scr.highlight();
      scr.write_at(2200, "DEPRESS ANY KEY TO CONTINUE");
      scr.normal();
      scr.read_key();
      draw_page_head();
      shown = 0;
    }
    scr.write_at(kFirstLine + 100 * shown, entry_line(e, list.read(e + 1), have_fees ? &fees : nullptr));
    ++shown;
  }
  scr.highlight();
  scr.write_at(2200, zelt::number_to_text(static_cast<double>(entries)).substr(1) +
                         " ADDED FEE TRANSACTION" + (entries == 1 ? "" : "S") + ".");
  scr.normal();
  zelt::term::EditResult r =
      zelt::term::ask_yes_no(2300, "VERIFIED - EMPTY THE LIST? (Y/N):", 2334);
  if (r.value.substr(0, 1) == "Y") {
    zelt::set_place(zelt::places::kVerwrtEmpty);
    zelt::Record head(kListLength);
    head.set_number(kEntryCount, 0);
    list.write(1, head);
    list.close();
    if (::truncate(path.c_str(), kListLength) != 0) zelt::fail_errno(errno, path);
  }
}

}  // namespace

int main(int argc, char** argv) { return zelt::program_main(argc, argv, kInfo, verify_added_fees); }
