// The transaction side of a generated 3.4 installation.  For now it makes
// an installation without transactions: empty fee, cost/payment and master
// files, so that every file the conversion opens is there.
#include "foundation/record_file.h"
#include "tools/gen34/gen34.h"

namespace zelt::gen34 {

void generate_transaction_side(Installation& inst) {
  for (const char* name : {"znfee.dta", "znfdesc1.dta", "znexp.dta", "zntcode.dta", "znempl.dta",
                           "zncat.dta", "znclrate.dta"}) {
    RecordFile(inst.data(name), 1, OpenMode::Create);
  }
}

}  // namespace zelt::gen34
