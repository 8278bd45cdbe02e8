// Choice 2 of the client/case integration menu: every client and case, in
// client-number order, as an "A" line of zelt_mvk.dta for MORVIK.
//
// The walk follows the number chain from key entry 1, so clients added
// since the key files were last rebuilt come in their place.  Clients whose
// primary timekeeper is 0 are left out.  The lines go to a new file that
// takes the place of the old zelt_mvk.dta only when it is whole: MORVIK
// never reads half a transfer, and a run that stops half-way leaves the
// last complete transfer as it was.  The billing files are only read.
#include <string>

#include "datafiles/client.h"
#include "datafiles/data_io.h"
#include "datafiles/exchange.h"
#include "foundation/error.h"
#include "foundation/lock.h"
#include "foundation/numtext.h"
#include "foundation/screen.h"
#include "foundation/shared_state.h"
#include "foundation/trap.h"
#include "programs/integration/client_jobs.h"
#include "programs/integration/places.h"

namespace zelt::mvk {
namespace {

namespace c = data::client;

std::string right_aligned(std::int64_t n, std::size_t width) {
  std::string t = std::to_string(n);
  return t.size() < width ? std::string(width - t.size(), ' ') + t : t;
}

void draw_title() {
  term::Screen& s = term::screen();
  s.clear();
  s.draw_box("< TRANSFER ALL ZELT " + state().client_term + "/CASE INFORMATION TO MORVIK >", 100);
  s.normal();
}

// The opening text and its confirmation: false when the operator backs up.
bool opening_dialogue() {
  for (;;) {
    draw_title();
    term::Screen& s = term::screen();
    s.position(300);
    s.end_line();
    for (const char* line : {"This program will transfer all current ZELT client/case information to",
                             "Halvorn's MORVIK (MORVIK).  You will then use the 'Update",
                             "MORVIK Client/Case Information from ZELT' option in MORVIK to actually add",
                             "the client information to MORVIK.  Be sure that the MORVIK configuration ",
                             "settings are correct before you proceed. (i.e. Configuration Maintenance,",
                             "Timekeeper Maintenance and Category Maintenance)."}) {
      s.write(line);
      s.end_line();
    }
    switch (confirm(1100, "ENTER 'OK' TO CONTINUE...", 1125, true)) {
      case Confirmation::Ok: return true;
      case Confirmation::BackUp: return false;
      case Confirmation::Escape: return_to_menu();
    }
  }
}

void transfer(const Run& run) {
  term::Screen& s = term::screen();
  draw_title();

  set_place(places::kMvkTransferOpen);
  // The walk reads the chain under the system lock, so that a client that
  // another station is linking in meanwhile is never met half-linked (a
  // pointer past the count read at the start would read as damage).
  SystemLock lock(1, run.network_type_text);
  const data::ClientFile clients(run.client_file, OpenMode::ReadOnly);
  const data::BlockIndex key(run.client_key_file, data::KeyKind::Number, OpenMode::ReadOnly);
  data::LineFileWriter out(run.transfer_file);

  const std::int64_t total = data::read_counters(key).clients;
  s.write_at(400, "TOTAL RECORDS");
  s.write_at(419, "CURRENT RECORD");
  s.write_at(500, "-------------");
  s.write_at(519, "--------------");
  s.highlight();
  s.write_at(600, right_aligned(total, 13));

  std::int64_t current = 0;
  data::ChainWalk walk(clients.file(), data::kClientNumberChain, data::first_client_by_number(key));
  for (;;) {
    set_place(places::kMvkTransferRead);
    if (!walk.next()) break;
    const Record& client = walk.member();
    if (text_to_number(client.raw(c::kPrimaryTimekeeper)) == 0) continue;
    ++current;
    s.write_at(626, right_aligned(current, 7));
    set_place(places::kMvkTransferWrite);
    out.add(data::transfer_line(client, run.decimals, state().today));
  }
  walk.check();  // a chain that points past the end or runs in a circle
  set_place(places::kMvkTransferWrite);
  out.commit();
  s.normal();
}

}  // namespace

void initial_transfer(Run& run) {
  if (!opening_dialogue()) return;
  transfer(run);
  while (confirm(800, "TASK COMPLETE - ENTER 'OK' TO CONTINUE...", 841, true) == Confirmation::BackUp) {
  }
  return_to_menu();
}

}  // namespace zelt::mvk
