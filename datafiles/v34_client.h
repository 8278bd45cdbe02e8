// The 3.4 layouts of the client side, as the conversion (zeconv35) reads
// them and the 3.4 installation generator (zegen34) writes them.  With
// v34_transactions.h these are the 3.4 layouts in one place.
//
// znclient.dta, 800-byte records (record numbers are those of the 3.5 file):
//     0 402  identity block, the same bytes as 3.5 offsets 0-401
//   402   2  primary timekeeper (number text)   404 3 timekeeper value 1
//   407   2  secondary timekeeper               409 3 timekeeper value 2
//   412   2  originating timekeeper             414 3 timekeeper value 3
//   417   9  rate level (1 digit) and client rate (double)
//   426   3  category
//   429   8  fee balance          461 8 cost balance
//   493  16  client amounts A, B  509 8 third balance
//   533   6  balance date MMDDYY  553 8 unapplied receipts
//   561-577  the 3.4 client settings, one character each but 562-563, 566-567
//            and 571-572 (two each)
//   626   8  client amount C      674 8 client amount D
//   682   6  marker field         688 6 update flag ("UPDATE" or other)
//   702  74  chain block, the same bytes as 3.5 offsets 584-657 (number
//            and name chains, fee chain, counts)
//   776   8  first receipt allocation (entry number)
//   784   8  first ledger record (record number of the 3.4 ledger)
//   792   8  cost amount
//
// znledger.dta, 110-byte records; record 1 holds the entry count in its
// first 8 characters; a client's entries are a singly linked chain:
//     0 8 client number (double)   8 8 entry type text ("R", "F", "C" first:
//                                      an entry outside the statements)
//    16 8 fee amount  24 8 payment  32 8 cost amount  40 4 fee tax (single)
//    44 4 cost tax (single)  48 8 third amount  56 8 amount 4  64 8 amount 5
//    72 8 entry text 2  80 8 amount 3  88 8 cost amount 2
//    96 6 date MMDDYY ("D" first: a deleted entry)
//   102 8 next record of the same client (double), 0 = last
//
// znpymt.dta, 98-byte records; record 1 holds the count; allocation n is
// record n + 1:
//     0 8 client number (double)  8 2 allocation code ("FT" fee tax ...)
//    10 88 the bytes of 3.5 offsets 11-98: the allocated amount at 74-81,
//          the next allocation (entry number, double) at 90-97
//
// The pre-checks also read the productivity doubles of the 3.4 masters:
// znempl.dta 253-byte records, six doubles at 91-138; zncat.dta 222-byte
// records, six doubles at 62-109.
#pragma once

#include <string_view>

#include "datafiles/ledger.h"
#include "foundation/record.h"

namespace zelt::data::v34 {

namespace client {
constexpr int kRecordLength = 800;
constexpr Field kNumber{0, 8, Kind::Double};
constexpr int kIdentityWidth = 402;
constexpr Field kDateAdded{396, 6, Kind::Left};
constexpr Field kPrimaryTimekeeper{402, 2, Kind::Left};
constexpr Field kTimekeeperValue1{404, 3, Kind::Left};
constexpr Field kSecondaryTimekeeper{407, 2, Kind::Left};
constexpr Field kTimekeeperValue2{409, 3, Kind::Left};
constexpr Field kOriginatingTimekeeper{412, 2, Kind::Left};
constexpr Field kTimekeeperValue3{414, 3, Kind::Left};
constexpr Field kRateLevelAndRate{417, 9, Kind::Left};
constexpr Field kRateLevel{417, 1, Kind::Flag};
constexpr Field kClientRate{418, 8, Kind::Double};
constexpr Field kCategory{426, 3, Kind::Left};
constexpr Field kFeeBalance{429, 8, Kind::Double};
constexpr Field kCostBalance{461, 8, Kind::Double};
constexpr Field kAmountsAB{493, 16, Kind::Left};
constexpr Field kAmountA{493, 8, Kind::Double};
constexpr Field kAmountB{501, 8, Kind::Double};
constexpr Field kThirdBalance{509, 8, Kind::Double};
constexpr Field kBalanceDate{533, 6, Kind::Left};
constexpr Field kUnapplied{553, 8, Kind::Double};
// The 3.4 client settings.
constexpr Field kSetting561{561, 1, Kind::Flag};
constexpr Field kSetting562{562, 2, Kind::Left};
constexpr Field kSetting564{564, 1, Kind::Flag};
constexpr Field kSetting565{565, 1, Kind::Flag};
constexpr Field kSetting566{566, 2, Kind::Left};
constexpr Field kSetting568{568, 1, Kind::Flag};
constexpr Field kSetting569{569, 1, Kind::Flag};
constexpr Field kSetting570{570, 1, Kind::Flag};
constexpr Field kSetting571{571, 2, Kind::Left};
constexpr Field kSetting573{573, 1, Kind::Flag};
constexpr Field kSetting574{574, 1, Kind::Flag};
constexpr Field kSetting575{575, 1, Kind::Flag};
constexpr Field kSetting576{576, 1, Kind::Flag};
constexpr Field kSetting577{577, 1, Kind::Flag};
constexpr Field kAmountC{626, 8, Kind::Double};
constexpr Field kAmountD{674, 8, Kind::Double};
constexpr Field kMarker{682, 6, Kind::Left};
constexpr Field kUpdateFlag{688, 6, Kind::Left};
constexpr int kChainOffset = 702;  // 74 bytes, as 3.5 offsets 584-657
constexpr int kChainWidth = 74;
constexpr Field kNextByNumber{702, 8, Kind::Double};
constexpr Field kPreviousByNumber{710, 8, Kind::Double};
constexpr Field kNextByName{718, 8, Kind::Double};
constexpr Field kPreviousByName{726, 8, Kind::Double};
constexpr Field kFirstFee{734, 8, Kind::Double};
constexpr Field kLastFee{742, 8, Kind::Double};
constexpr Field kChainPointer5{750, 8, Kind::Double};
constexpr Field kChainPointer6{758, 8, Kind::Double};
constexpr Field kFeeCount{766, 5, Kind::NumText};
constexpr Field kSecondCount{771, 5, Kind::NumText};
constexpr Field kFirstAllocation{776, 8, Kind::Double};
constexpr Field kFirstLedger{784, 8, Kind::Double};
constexpr Field kCostAmount{792, 8, Kind::Double};
}  // namespace client

namespace ledger {
inline constexpr const char* kFileName = data::ledger::kFileName;  // the same file name in 3.4
constexpr int kRecordLength = 110;
constexpr Field kCount{0, 8, Kind::NumText};  // record 1
constexpr Field kClientNumber{0, 8, Kind::Double};
constexpr Field kType{8, 8, Kind::Left};
constexpr Field kFeeAmount{16, 8, Kind::Double};
constexpr Field kPayment{24, 8, Kind::Double};
constexpr Field kCostAmount{32, 8, Kind::Double};
constexpr Field kFeeTax{40, 4, Kind::Single};
constexpr Field kCostTax{44, 4, Kind::Single};
constexpr Field kThirdAmount{48, 8, Kind::Double};
constexpr Field kAmount4{56, 8, Kind::Double};
constexpr Field kAmount5{64, 8, Kind::Double};
constexpr Field kText2{72, 8, Kind::Left};
constexpr Field kAmount3{80, 8, Kind::Double};
constexpr Field kCostAmount2{88, 8, Kind::Double};
constexpr Field kDate{96, 6, Kind::Left};
constexpr Field kNext{102, 8, Kind::Double};
}  // namespace ledger

namespace allocation {
inline constexpr const char* kFileName = data::allocation::kFileName;  // the same file name in 3.4
constexpr int kRecordLength = 98;
constexpr Field kCount{0, 8, Kind::NumText};  // record 1
constexpr Field kClientNumber{0, 8, Kind::Double};
constexpr Field kCode{8, 2, Kind::Left};
constexpr int kTailOffset = 10;  // 88 bytes, as 3.5 offsets 11-98
constexpr int kTailWidth = 88;
constexpr Field kAmount{74, 8, Kind::Double};
constexpr Field kNext{90, 8, Kind::Double};
}  // namespace allocation


}  // namespace zelt::data::v34
