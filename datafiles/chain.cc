/*
 * Walks, extends and writes linked lists of records whose links are pointers kept in number
 * fields. ChainWalk::next delivers one member per call and notes why it stopped; check turns a
 * faulty stop into an error, so the collecting functions call it after their loop. Appending
 * writes members to the file but changes the owner in memory alone.
 */
#include "datafiles/chain.h"

#include <cmath>

#include "foundation/error.h"

namespace zelt::data {
namespace {
constexpr int kPastEndError = 62;
}

std::int64_t pointer_value(double value) {
  // Negated so that NaN, which fails any comparison, also gives 0; 0.9 and -4 give 0 too, while
  // 3.7 goes on to become 3.
  if (!(value >= 1)) return 0;
  if (value >= 9.0e18) return INT64_MAX;  // no file holds it: out of range
  return static_cast<std::int64_t>(std::floor(value));
}

std::int64_t whole_pointer(double value) {
  // NaN would slip through both range tests below and reach a cast that is undefined for it.
  if (std::isnan(value)) return -1;
  if (value >= 9.0e18) return INT64_MAX;
  if (value <= -9.0e18) return INT64_MIN;
  // Floor, not truncation: -0.5 becomes -1 and so stays visible as damage instead of turning into
  // the end mark 0.
  return static_cast<std::int64_t>(std::floor(value));
}

// The file is kept by reference and must outlive the walk. With a negative `highest`, 6 records
// and base 1 give pointers up to 5.
ChainWalk::ChainWalk(const RecordFile& f, const ChainLayout& layout, std::int64_t start, bool backward,
                     std::int64_t highest, Reading reading)
    : file_(f),
      layout_(layout),
      backward_(backward),
      reading_(reading),
      highest_(highest >= 0 ? highest : f.count() - layout.base),
      upcoming_(start) {}

bool ChainWalk::next() {
  if (stop_ != Stop::Running) return false;
  const std::int64_t p = upcoming_;
  // Tested before the range, since 0 lies below the usual lowest pointer and would count as a
  // fault.
  if (p == 0) {
    stop_ = Stop::End;
    return false;
  }
  if (p < layout_.lowest || p > highest_) {
    bad_ = p;
    stop_ = Stop::OutOfRange;
    return false;
  }
  // A chain longer than the members the file holds passes one twice.
  if (++steps_ > highest_ - layout_.lowest + 1) {
    bad_ = p;
    stop_ = Stop::Circle;
    return false;
  }
  pointer_ = p;
  if (!file_.read_present(p + layout_.base, member_)) member_ = file_.read(p + layout_.base);  // zero bytes past the end
  // The link is judged by the following call, so a member with a bad link is still delivered.
  const double link = member_.number(backward_ ? layout_.previous : layout_.next);
  upcoming_ = reading_ == Reading::Program ? pointer_value(link) : whole_pointer(link);
  return true;
}

void ChainWalk::check() const {
  switch (stop_) {
    case Stop::End:
    case Stop::Running:
      return;
    case Stop::OutOfRange:
      fail(kPastEndError, file_.path() + ": record " + std::to_string(bad_ + layout_.base) +
                              " is past the end of the file");
    case Stop::Circle:
      fail(kPastEndError, file_.path() + ": the chain runs in a circle");
  }
}

std::vector<std::int64_t> chain_pointers(const RecordFile& f, const ChainLayout& layout, std::int64_t start,
                                         bool backward) {
  std::vector<std::int64_t> out;
  ChainWalk walk(f, layout, start, backward);
  while (walk.next()) out.push_back(walk.pointer());
  walk.check();
  return out;
}

std::vector<Record> chain_members(const RecordFile& f, const ChainLayout& layout, std::int64_t start) {
  std::vector<Record> out;
  ChainWalk walk(f, layout, start);
  while (walk.next()) out.push_back(walk.member());
  walk.check();
  return out;
}

std::int64_t chain_first(const ChainLayout& layout, const Record& owner) {
  return pointer_value(owner.number(layout.first));
}

std::int64_t chain_last(const ChainLayout& layout, const Record& owner) {
  return pointer_value(owner.number(layout.last));
}

void append_to_chain(RecordFile& f, const ChainLayout& layout, Record& owner, std::int64_t p, Record member) {
  const std::int64_t last = chain_last(layout, owner);
  Record prev;
  if (last != 0) {
    // Checked ahead of the first write, so this error leaves the file as it was.
    if (last + layout.base > f.count())
      fail(kPastEndError, f.path() + ": record " + std::to_string(last + layout.base) +
                              " is past the end of the file");
    prev = f.read(last + layout.base);
  }
  member.set_number(layout.next, 0);
  if (has_field(layout.previous)) member.set_number(layout.previous, static_cast<double>(last));
  f.write(p + layout.base, member);
  if (last != 0) {
    prev.set_number(layout.next, static_cast<double>(p));
    f.write(last + layout.base, prev);
  }
  set_chain_end(layout, owner, p);
}

void set_chain_end(const ChainLayout& layout, Record& owner, std::int64_t p) {
  owner.set_number(layout.last, static_cast<double>(p));
  // The first pointer stays once set: appending 1, 2, 3 to an empty owner leaves first 1 and last
  // 3.
  if (chain_first(layout, owner) == 0) owner.set_number(layout.first, static_cast<double>(p));
}

std::int64_t write_chain(RecordFile& f, const ChainLayout& layout, std::int64_t after,
                         const std::vector<Record>& members) {
  const auto n = static_cast<std::int64_t>(members.size());
  std::int64_t next = 0;
  for (std::int64_t i = n - 1; i >= 0; --i) {
    // With after 1 and three members, i = 2, 1, 0 go to pointers 2, 3, 4.
    const std::int64_t p = after + n - i;
    Record m = members[static_cast<std::size_t>(i)];
    m.set_number(layout.next, static_cast<double>(next));
    // The member before this one in chain order gets the next higher pointer, in the next pass.
    if (has_field(layout.previous)) m.set_number(layout.previous, static_cast<double>(i == 0 ? 0 : p + 1));
    f.write(p + layout.base, m);
    next = p;
  }
  return next;
}

}  // namespace zelt::data
