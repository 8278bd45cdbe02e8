// Short names for the data-file modules, shared by the catalog and the
// checker, which both name fields of every file.  Only for zedump's own
// source files.
#pragma once

#include "datafiles/client.h"
#include "datafiles/config.h"
#include "datafiles/exchange.h"
#include "datafiles/keyindex.h"
#include "datafiles/ledger.h"
#include "datafiles/masters.h"
#include "datafiles/syslog.h"
#include "datafiles/tcode.h"
#include "datafiles/transactions.h"

namespace zelt::dump {

namespace c = data::client;
namespace ck = data::client_key;
namespace m = data::masters;
namespace sl = data::syslog;
namespace tc = data::tcode;
namespace ci = data::code_index;
namespace cf = data::config;
namespace lg = data::ledger;
namespace al = data::allocation;
namespace fe = data::fee;
namespace fd = data::fee_description;
namespace co = data::cost;
namespace ar = data::archive;
namespace xk = data::mvk_key;
namespace xf = data::mvk_fee;
namespace xd = data::mvk_desc;
namespace xl = data::mvk_line;
using data::BlockIndex;

}  // namespace zelt::dump
