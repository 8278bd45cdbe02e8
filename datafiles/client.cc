/*
 * Converts between client data and its stored form: the counters in the key file's header, the
 * settings block, a new client's starting values and the name key. The counter functions share one
 * field table paired by position with the members of ClientCounters. The chain reads hand the work
 * to the general chain code with the client layouts.
 */
#include "datafiles/client.h"

#include <algorithm>
#include <array>

#include "datafiles/data_io.h"

namespace zelt::data {

namespace {
// The order must match counter_slots below: both are paired by index, and a mismatch would swap
// counters silently.
constexpr std::array<Field, 6> kCounterFields = {
    client_key::kEntries, client_key::kClients,        client_key::kFees,
    client_key::kFeeDescriptions, client_key::kCosts, client_key::kSecondDescriptions};

std::array<std::int64_t*, 6> counter_slots(ClientCounters& c) {
  return {&c.entries, &c.clients, &c.fees, &c.fee_descriptions, &c.costs, &c.second_descriptions};
}
}  // namespace

ClientCounters counters_from(const Record& header) {
  ClientCounters c;
  auto slots = counter_slots(c);
  for (std::size_t i = 0; i < kCounterFields.size(); ++i) {
    *slots[i] = pointer_value(header.number(kCounterFields[i]));
  }
  return c;
}

void put_counters(Record& header, const ClientCounters& c) {
  // counter_slots hands out mutable pointers, so it needs a copy of the const argument.
  ClientCounters copy = c;
  auto slots = counter_slots(copy);
  for (std::size_t i = 0; i < kCounterFields.size(); ++i) {
    const Field& f = kCounterFields[i];
    header.set_number(f, static_cast<double>(*slots[i]));
  }
}

ClientCounters read_counters(const BlockIndex& key) { return counters_from(key.header()); }

void write_counters(BlockIndex& key, const ClientCounters& c) {
  Record h = key.header();
  put_counters(h, c);
  key.write_header(h);
}

void write_counter(BlockIndex& key, const Field& counter, std::int64_t value) {
  // The header is read afresh and written back whole, which keeps the other counters.
  Record h = key.header();
  h.set_number(counter, static_cast<double>(value));
  key.write_header(h);
}

std::string settings_block(std::string_view defaults) {
  // A comma tells the two forms apart; text without one is taken as the block itself, cut or
  // blank-filled to 25.
  if (defaults.find(',') == std::string_view::npos) {
    std::string block(defaults.substr(0, std::min<std::size_t>(defaults.size(), 25)));
    block.resize(25, ' ');
    return block;
  }
  // The setting fields have offsets within a client record, so a full record serves as scratch
  // space and the block is cut out at the end.
  Record block(client::kRecordLength);
  std::size_t start = 0;
  // Values after the 23rd are ignored. Start may equal the length, so a trailing comma yields one
  // last empty value.
  for (int n = 1; n <= client::kSettingCount && start <= defaults.size(); ++n) {
    std::size_t comma = defaults.find(',', start);
    std::string_view item = defaults.substr(start, comma == std::string_view::npos
                                                       ? std::string_view::npos
                                                       : comma - start);
    block.set_text(client::setting(n), item);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return block.raw(client::kSettings);
}

Record new_client(std::string_view today, std::string_view defaults) {
  using namespace client;
  Record r(kRecordLength);  // 0-395: blanks, filled by the caller
  r.set_text(kDateAdded, today);
  r.set_text(kRateLevel, "1");
  r.set_text(kPrimaryTimekeeper, "001");
  r.set_text(kSecondaryTimekeeper, "001");
  r.set_text(kOriginatingTimekeeper, "001");
  r.set_text(kTimekeeperValue1, "000");
  r.set_text(kTimekeeperValue2, "000");
  r.set_text(kTimekeeperValue3, "000");
  r.set_text(kCategory, "001");
  r.set_text(kRateType, "N");
  r.set_text(kSettings, settings_block(defaults));
  r.set_text(kUpdateMarker, "UPDATE");
  r.set_text(kFeeCount, "00000");
  r.set_text(kSecondCount, "00000");
  r.set_text(kStatementCount, "0000");
  // Number fields get an explicit zero, because blanks are not the stored form of 0.
  for (const Field& f : {kClientRate, kAmountA, kAmountB, kAmountC, kExpenseBalance,
                         kAdvanceBalance, kAmountD, kNextByNumber, kPreviousByNumber,
                         kNextByName, kPreviousByName, kFirstFee, kLastFee, kChainPointer5,
                         kChainPointer6, kFirstAllocation, kLastAllocation, kFirstLedger,
                         kLastLedger, kAmountE, kAmountF}) {
    r.set_number(f, 0);
  }
  for (int k = 1; k <= 9; ++k) r.set_number(level_rate(k), 0);
  return r;
}

std::string name_key(std::string_view name) {
  std::string k(name.substr(0, std::min<std::size_t>(name.size(), 8)));
  k.resize(8, ' ');
  for (char& ch : k) {
    // Unsigned, so codes from 128 up count as above 96 as well. Not just letters move: "a" (97)
    // becomes "A" (65), and "{" (123) becomes "[" (91).
    unsigned char u = static_cast<unsigned char>(ch);
    if (u > 96) ch = static_cast<char>(u - 32);
  }
  return k;
}

std::string client_number_display(double number, int decimals) {
  // The number's text is 12 characters wide, so decimals are capped at 10.
  return point_display(counter_text(number, 12), std::min(decimals, 10));
}

Record ClientFile::read(std::int64_t r) const { return read_present(file_, r); }

std::vector<std::int64_t> ClientFile::number_chain(std::int64_t first) const {
  return chain_pointers(file_, kClientNumberChain, first);
}

std::vector<std::int64_t> ClientFile::name_chain(std::int64_t first) const {
  return chain_pointers(file_, kClientNameChain, first);
}

std::int64_t first_client_by_number(const BlockIndex& key) {
  // Entry 1 starts at byte 0 of this record, so the field's offset within an entry fits the whole
  // record.
  Record r = key.file().read(2);  // past the end of the file: zero bytes, 0
  return pointer_value(r.number(BlockIndex::kRecordNumber));
}

}  // namespace zelt::data
