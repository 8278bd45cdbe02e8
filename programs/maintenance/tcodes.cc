/*
 * Maintains transaction codes one number at a time and rebuilds the code index at the end.
 * CodeJob::run opens the files, reads the alpha codes into a table and enters the prompt loop,
 * which calls load and save; in between, the form calls the job's hooks field by field. Edits go
 * to one working record, and the type, bill code and class checks change other fields of it, so a
 * later check sees what the earlier ones left. save splits that record back into code record and
 * description lines, and may then carry a new class into the unbilled cost entries.
 */
#include "programs/maintenance/tcodes.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "datafiles/client.h"
#include "datafiles/keyindex.h"
#include "datafiles/ledger_accounts.h"
#include "datafiles/tcode.h"
#include "datafiles/transactions.h"
#include "foundation/editor.h"
#include "foundation/error.h"
#include "foundation/lock.h"
#include "foundation/numtext.h"
#include "foundation/screen.h"
#include "foundation/shared_state.h"
#include "programs/maintenance/forms.h"
#include "programs/maintenance/run_state.h"
#include "programs/maintenance/lists.h"
#include "programs/maintenance/places.h"

namespace zelt::edetc {
namespace {

namespace tc = data::tcode;
using term::screen;

// The form edits a working record: the code record followed by the
// description lines 2 to 11, 50 characters each.
constexpr int kCodeLength = tc::kRecordLength;
constexpr int kWorkLength = kCodeLength + tc::kLineWidth * (tc::kMaxLines - 1);
constexpr int kFirstLineField = 10;  // description line i is field 9 + i
constexpr int kLastWrapField = 19;   // line 10; lines 1 and 11 never wrap

Field line_field(int line) {
  return line == 1 ? tc::kLine1 : Field{kCodeLength + tc::kLineWidth * (line - 2), tc::kLineWidth, Kind::Left};
}

bool in(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }
char flag_of(const Record& r, const Field& f) { return r.raw(f)[0]; }
char first_of(const std::string& v) { return v.empty() ? ' ' : v[0]; }
std::string padded(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

void show_at(int pos, const std::string& text, bool highlighted = true) {
  term::Screen& s = screen();
  if (highlighted) s.highlight();
  else s.normal();
  s.write_at(pos, text);
  s.normal();
}

class CodeJob {
 public:
  CodeJob();
  void run();

 private:
  // Hooks of form 2.
  bool applies(int f) const;
  void before_field(int f);
  Verdict validate(int f);
  void after_field(int f);
  void show_extra(int f);
  void delete_record();
  int last_field() const;

  Verdict alpha_code();
  Verdict type_field();
  Verdict bill_code();
  Verdict class_field();
  Verdict account_field(int f);
  // A fee code keeps no G/L accounts when the interface is on.
  void clear_accounts();
  void wrap(int f);

  Mode load(int n);
  void save(int n);
  void offer_unbilled_update(const Record& code);
  void update_unbilled(char type, char cls, bool type_changed, bool class_changed);

  char type_flag() const { return flag_of(form_.record(), tc::kType); }
  char class_flag() const { return flag_of(form_.record(), tc::kClass); }
  char bill_flag() const { return flag_of(form_.record(), tc::kBillCode); }

  Form form_;
  int message_pos_ = 0;
  RecordFile codes_;
  // Holds a value only between emplace and reset in run; load and save dereference it and so may
  // be called only in that span.
  std::optional<tc::DescriptionFile> descriptions_;
  std::int64_t count_ = 0;
  std::vector<std::string> alpha_;  // entry n: alpha code of code n, "~~~" when free
  bool accounts_apply_ = false;  // the ledger interface is on: the account fields apply
  data::LedgerAccounts accounts_;
  tc::Description description_;
  int code_number_ = 0;
  char old_type_ = '0';
  char old_class_ = 'F';
  int wrap_field_ = 0;  // the field whose edit starts at wrap_column_
  int wrap_column_ = 0;
};

std::vector<Field> code_bindings() {
  std::vector<Field> b = {tc::kAlpha,     tc::kSalesTax,     tc::kType,
                          tc::kRate,      tc::kAmount,       tc::kBillCode,
                          tc::kClass,     tc::kDebitAccount, tc::kCreditAccount};
  for (int line = 1; line <= tc::kMaxLines; ++line) b.push_back(line_field(line));
  return b;
}

CodeJob::CodeJob() : form_(form_def(kCodeForm), code_bindings()) {
  message_pos_ = form_.message_position();
  FormHooks& h = form_.hooks();
  h.applies = [this](int f) { return applies(f); };
  h.before_field = [this](int f) { before_field(f); };
  h.validate = [this](Form&, int f) { return validate(f); };
  h.after_field = [this](int f) { after_field(f); };
  h.show_extra = [this](int f) { show_extra(f); };
  h.delete_record = [this] { delete_record(); };
  h.last_field = [this] { return last_field(); };
  // The form is first drawn as for a new code.
  Record work(static_cast<std::size_t>(kWorkLength));
  work.put(0, tc::new_record().bytes());
  form_.set_record(work);
}

// Answers from the working record as it stands, so a new type or class changes which later fields
// are offered. With type 6 and class F, for example, fields 4, 5, 7, 8 and 9 drop out while the
// bill code stays.
bool CodeJob::applies(int f) const {
  switch (f) {
    case 2: return in(type_flag(), "056") && !in(bill_flag(), "12");
    case 4:
    case 5: return type_flag() == '0';
    case 7: return !in(type_flag(), "126");
    case 8:
    case 9: return accounts_apply_ && class_flag() != 'F';
    default: return true;
  }
}

void CodeJob::before_field(int f) {
  term::Screen& s = screen();
  form_.clear_message_lines(4);
  s.normal();
  if (f == 8 || f == 9) {
    s.write_at(2325, "F3 - Back up, F4 - Advance" + std::string(10, ' '));
  } else if (f >= kFirstLineField) {
    s.write_at(2325, "F4 - Skip a line" + std::string(20, ' '));
  } else {
    s.write_at(2325, std::string(50, ' '));
  }
  if (f == 3) {
    s.write_at(2000, "TYPE VALUES:  0-Normal");
    s.write_at(2033, "3-Cost Payment");
    s.write_at(2057, "6-Progress Fee");
    s.write_at(2114, "1-Regular Payment");
    s.write_at(2133, "4-Description Only (X)");
    s.write_at(2157, "9-Fin. Chg. Credit");
    s.write_at(2214, "2-Fee Payment");
    s.write_at(2233, "5-Miscellaneous Desc");
  } else if (f == 6) {
    s.write_at(1900, "BILL CODE VALUES: 0-Billable");
    s.write_at(2018, "1-Non-Billable, don't print on statement");
    s.write_at(2118, "2-Non-Billable, print on statement");
    s.write_at(2218, "3-Billable, don't print on statement");
  }
  // After a wrap the next line's edit starts behind the moved word.
  if (wrap_field_ == f) form_.set_start_column(wrap_column_);
  // Cleared at whichever field comes next, so a stored column cannot come into force when the
  // operator reaches that line later on.
  wrap_field_ = 0;
}

Verdict CodeJob::validate(int f) {
  switch (f) {
    case 1: return alpha_code();
    case 2: {
      term::EditResult& r = form_.result();
      r.value = term::upper_case(r.value);
      form_.show_value(2, r.value);
      return in(first_of(r.value), "YN") ? Verdict::Accept : Verdict::Reject;
    }
    case 3: return type_field();
    case 6: return bill_code();
    case 7: return class_field();
    case 8:
    case 9: return account_field(f);
    case kFirstLineField: return form_.delete_request(f);
    default:
      if (f > kFirstLineField && f <= kLastWrapField) wrap(f);
      return Verdict::Accept;
  }
}

// Looks the typed code up in alpha_ rather than in the file. The code being edited is left out, or
// keeping its own alpha code would be refused, and three blanks are exempt, so more than one code
// can go without an alpha code.
Verdict CodeJob::alpha_code() {
  term::EditResult& r = form_.result();
  r.value = term::upper_case(r.value);
  form_.show_value(1, r.value);
  bool used = false;
  if (r.value != "   ") {
    for (std::size_t k = 1; k < alpha_.size() && !used; ++k)
      used = static_cast<int>(k) != code_number_ && alpha_[k] == r.value;
  }
  show_at(440, used ? "ALREADY USED" : std::string(12, ' '));
  return used ? Verdict::Reject : Verdict::Accept;
}

// Brings the fields that depend on the type into line with it. Changing a type 6 code with class F
// to type 3, for example, sets sales tax N, rate and amount 0, bill code 0 and class E; changing
// it to type 0 leaves class F, which that type allows.
Verdict CodeJob::type_field() {
  const char t = first_of(form_.result().value);
  if (!in(t, tc::kTypes)) {
    show_at(519, "NOT USED" + std::string(8, ' '));
    return Verdict::Reject;
  }
  show_at(519, padded(tc::type_name(t), 16));
  Record& rec = form_.record();
  if (!in(t, "056")) {
    rec.set_text(tc::kSalesTax, "N");
    form_.show_field(2);
  }
  if (t != '0') {
    rec.set_number(tc::kRate, 0);
    rec.set_number(tc::kAmount, 0);
    form_.show_field(4);
    form_.show_field(5);
  }
  if (in(t, "1236")) {
    rec.set_text(tc::kBillCode, "0");
    form_.show_field(6);
  }
  // Types 1 and 2 leave the class blank, so going back to type 0, 4 or 5 needs a valid one again;
  // E is the default.
  if (in(t, "045") && !in(class_flag(), "EAF")) {
    rec.set_text(tc::kClass, "E");
    form_.show_field(7);
  }
  // Nothing is redrawn here because after_field wipes the class area for types 1, 2 and 6.
  if (in(t, "12")) rec.set_text(tc::kClass, " ");
  if (in(t, "39") && !in(class_flag(), "EA")) {
    rec.set_text(tc::kClass, "E");
    form_.show_field(7);
  }
  if (t == '6' && class_flag() != 'F') {
    rec.set_text(tc::kClass, "F");
    // The class field is skipped for type 6, so the accounts a fee code
    // may not keep go here.
    clear_accounts();
  }
  return Verdict::Accept;
}

void CodeJob::after_field(int f) {
  if (f != 3) return;
  if (in(first_of(form_.result().value), "126")) {
    show_at(647, std::string(31, ' '), false);
  } else {
    // The label array counts from 0 and the form fields from 1, so index 6 belongs to field 7.
    // Label and value are both redrawn because an earlier type 1, 2 or 6 may have wiped them.
    show_at(647, form_def(kCodeForm).fields[6].label + ":", false);
    form_.show_field(7);
  }
}

Verdict CodeJob::bill_code() {
  const char b = first_of(form_.result().value);
  std::string message;
  if (!in(b, "0123")) {
    message = "INVALID CODE.  MUST BE 0, 1, 2 OR 3." + std::string(20, ' ');
  } else if (in(b, "12") && in(type_flag(), "1236")) {
    message = std::string("NON-BILLABLE NOT ALLOWED FOR TRANSACTION CODE TYPE ") + type_flag() + ".";
  }
  const bool ok = message.empty();
  if (!ok) show_at(message_pos_, message);
  // applies no longer offers the sales tax field for bill codes 1 and 2, so a Y left in it could
  // not be corrected there; it is set to N here.
  if (ok && in(b, "12")) {
    form_.record().set_text(tc::kSalesTax, "N");
    form_.show_field(2);
  }
  show_at(619, ok ? padded(tc::bill_code_name(b), 26) : std::string(26, ' '));
  return ok ? Verdict::Accept : Verdict::Reject;
}

Verdict CodeJob::class_field() {
  term::EditResult& r = form_.result();
  r.value = term::upper_case(r.value);
  form_.show_value(7, r.value);
  const char c = first_of(r.value);
  std::string message;
  if (!in(c, "EAF")) message = "INVALID ENTRY.  MUST BE E, A OR F.";
  // The later tests replace the general message: with type 3, both an X and an F end in the cost
  // payment text, though F alone would pass the first test.
  if (type_flag() == '3' && !in(c, "EA")) message = "COST PAYMENTS MUST BE EITHER E OR A.";
  if (type_flag() == '9' && !in(c, "EA")) message = "FINANCE CHARGE CREDITS MUST BE EITHER E OR A.";
  if (!message.empty()) {
    show_at(message_pos_, padded(message, 60));
    return Verdict::Reject;
  }
  // A fee code carries no accounts.  Only an accepted class clears them, so
  // a refused "F" leaves the accounts as they were.
  if (c == 'F') clear_accounts();
  return Verdict::Accept;
}

void CodeJob::clear_accounts() {
  if (!accounts_apply_) return;  // with the interface off the accounts stay as they are
  form_.record().set_number(tc::kDebitAccount, 0);
  form_.record().set_number(tc::kCreditAccount, 0);
  form_.show_field(8);
  form_.show_field(9);
}

// A paging value other than 0 steps through the accounts, with step(true) for 1 and step(false)
// otherwise; without paging the typed number is looked up. The message is shown before the test,
// so it appears for accepted and refused accounts alike.
Verdict CodeJob::account_field(int) {
  term::EditResult& r = form_.result();
  data::AccountResult a;
  {
    PlaceScope place(places::kEdetcCodeLookup);
    a = r.paging != 0 ? accounts_.step(r.paging == 1) : accounts_.look_up(r.amount);
  }
  show_at(message_pos_ + 30, a.message());
  if (!a.accepted()) return Verdict::Reject;
  if (r.paging != 0) r.amount = a.account;  // the account reached by the step
  return Verdict::Accept;
}

}  // namespace

std::string wrap_line(std::string& line, std::string& next) {
  line.resize(tc::kLineWidth, ' ');
  next.resize(tc::kLineWidth, ' ');
  // A short line, once padded, ends in a blank, which is a separator, so its tail is empty and it
  // does not wrap. In a full line whose last separator is at index 47, the two characters at 48
  // and 49 move.
  const std::size_t i = line.find_last_of(":; .,/-");
  if (i == std::string::npos) return {};
  std::string tail = line.substr(i + 1);
  if (tail.empty()) return {};
  line = padded(line.substr(0, i + 1), tc::kLineWidth);
  // The separator stays behind in line, so tail has at most 49 characters and substr stays within
  // the 50 of next.
  next = tail + next.substr(tail.size());
  return tail;
}

namespace {

void CodeJob::wrap(int f) {
  term::EditResult& r = form_.result();
  // Only a line typed to its end wraps; a line left with back-up, escape or
  // F4 stays as it is.
  if (r.back_up || r.escape || r.paging != 0) return;
  const Field next_field = form_.binding(f + 1);
  std::string line = r.value;
  std::string next = form_.record().raw(next_field);
  const std::string tail = wrap_line(line, next);
  if (tail.empty()) return;
  // The current line is changed in the edit result and the next one in the record, since only the
  // current one is being edited. With a two-character tail, wrap_column_ becomes 2 and
  // before_field hands it to the form.
  r.value = line;
  form_.show_value(f, line);
  form_.record().set_text(next_field, next);
  wrap_field_ = f + 1;
  wrap_column_ = static_cast<int>(tail.size());
}

void CodeJob::show_extra(int f) {
  if (f == 6) show_at(619, padded(tc::bill_code_name(bill_flag()), 26));
}

void CodeJob::delete_record() {
  PlaceScope place(places::kEdetcCodeWrite);
  tc::free_code(codes_, code_number_);
  // Without this the deleted code's alpha code would still count as used in alpha_code.
  alpha_[static_cast<std::size_t>(code_number_)] = tc::kFreeAlpha;
}

int CodeJob::last_field() const {
  for (int line = tc::kMaxLines; line >= 1; --line)
    if (form_.record().raw(line_field(line)) != std::string(tc::kLineWidth, ' '))
      return kFirstLineField - 1 + line;
  return kFirstLineField;
}

Mode CodeJob::load(int n) {
  PlaceScope place(places::kEdetcCodeOpen);
  code_number_ = n;
  wrap_field_ = 0;
  // Starts empty so that a free number does not take over the lines of the code edited before it.
  description_ = tc::Description();
  Record code = tc::read_code(codes_, n);
  Mode mode = Mode::Change;
  if (tc::is_free(code)) {
    code = tc::new_record();
    mode = Mode::Add;
  } else {
    description_ = tc::read_description(code, *descriptions_);
  }
  Record work(static_cast<std::size_t>(kWorkLength));
  work.put(0, code.bytes());
  for (int line = 2; line <= tc::kMaxLines; ++line) work.set_text(line_field(line), description_.line(line));
  form_.set_record(work);
  old_type_ = flag_of(code, tc::kType);
  old_class_ = flag_of(code, tc::kClass);
  return mode;
}

void CodeJob::save(int n) {
  const Record& work = form_.record();
  const Record code(work.slice(0, kCodeLength));
  for (int line = 1; line <= tc::kMaxLines; ++line) description_.set_line(line, work.raw(line_field(line)));
  {
    PlaceScope place(places::kEdetcCodeWrite);
    // The continuation records are handed out from the header count as it
    // stands on file, read again and written back under the system lock.
    SystemLock system_lock(1, state().network_type);
    std::int64_t header_count = descriptions_->header_count();
    tc::write_code(codes_, n, code, description_, *descriptions_, header_count);
    system_lock.release();
  }
  // Keeps the duplicate check current without reading the file again. The offer that follows waits
  // for the operator, so it stands outside the block that holds the system lock.
  alpha_[static_cast<std::size_t>(n)] = code.raw(tc::kAlpha);
  offer_unbilled_update(code);
}

void CodeJob::offer_unbilled_update(const Record& code) {
  const char t = flag_of(code, tc::kType);
  const char c = flag_of(code, tc::kClass);
  // Only a change of class leads to the question: type 0 with class E going to type 5 with class A
  // asks about both, while going to type 5 with class E asks nothing.
  if (form_.mode() != Mode::Change || c == old_class_) return;
  if (!in(old_type_, "05") || !in(t, "05") || !in(old_class_, "EA") || !in(c, "EA")) return;
  std::string subject = "EXP/ADV TYPE";
  if (t != old_type_) subject = "TCODE TYPE AND " + subject;
  const std::string question = "CHANGE " + subject + " FOR UNBILLED COST/PAYMENT ENTRIES? (Y/N):";
  for (;;) {
    show_at(message_pos_, question, false);
    term::Question q;
    q.position = message_pos_ + static_cast<int>(question.size()) + 1;
    q.start = " ";
    const term::EditResult res = term::ask(q);
    if (res.back_up) continue;
    const char a = first_of(term::upper_case(res.value));
    if (a == 'N') return;
    if (a == 'Y') break;
  }
  update_unbilled(t, c, t != old_type_, c != old_class_);
}

void CodeJob::update_unbilled(char type, char cls, bool type_changed, bool class_changed) {
  PlaceScope place(places::kEdetcCodeUnbilled);
  const RunState& run = run_state();
  // Writes 79 characters to clear the question, whose answer starts at offset 77 at most. The
  // counts then follow their labels: the first label is 16 characters long, and the second is 20
  // long from offset 40, which gives 60.
  show_at(message_pos_, "TOTAL RECORDS #: " + std::string(62, ' '), false);
  show_at(message_pos_ + 40, "PROCESSING RECORD #:", false);
  std::int64_t m = 0;
  {
    RecordFile key(run.client_key_file, data::BlockIndex::kRecordLength, OpenMode::ReadOnly);
    m = data::counters_from(key.read(1)).costs;
  }
  show_at(message_pos_ + 16, number_to_text(static_cast<double>(m)));
  namespace cost = data::cost;
  RecordFile costs = open_counted(run.cost_file, cost::kRecordLength, m);
  for (std::int64_t r = 1; r <= m; ++r) {
    show_at(message_pos_ + 60, number_to_text(static_cast<double>(r)));
    Record e = costs.read(r);
    if (static_cast<int>(e.number(cost::kCode)) != code_number_) continue;
    if (type_changed) e.set_text(cost::kType, std::string(1, type));
    if (class_changed) e.set_text(cost::kExpenseAdvance, std::string(1, cls));
    costs.write(r, e);
  }
  costs.close();
}

void CodeJob::run() {
  const RunState& run = run_state();
  const SharedState& st = state();
  set_place(places::kEdetcCodeOpen);
  count_ = st.code_count;
  codes_ = open_counted(run.code_file, kCodeLength, count_);
  descriptions_.emplace(st.data_path);
  accounts_apply_ = st.ledger_interface != "N";
  if (accounts_apply_) {
    PlaceScope place(places::kEdetcCodeAccounts);
    accounts_.open(run.account_key_file, run.account_file);
  }
  alpha_ = tc::alpha_table(codes_, count_);

  RecordPrompt prompt;
  prompt.title = "< ADD/CHANGE/DELETE TRANSACTION CODE >";
  prompt.key_label = "TRANS CODE";
  prompt.key_pos = 412;
  // The code index writes code numbers with three digits.
  prompt.maximum = std::min(run.code_max, tc::kHighestCode);
  prompt.noun = "TRANS CODES";
  prompt.load = [this](Form&, int n) { return load(n); };
  prompt.save = [this](Form&, int n) { save(n); };
  set_place(places::kEdetcForm);
  run_record_prompt(form_, prompt);

  descriptions_.reset();
  accounts_.close();
  {
    PlaceScope place(places::kEdetcCodeIndex);
    // Under the system lock, so that the codes read are the ones other
    // stations have written by now and their own rebuilds do not interleave.
    SystemLock system_lock(1, state().network_type);
    // The index stops at kHighestCode even if the file holds more codes: with 1200 codes on file,
    // 999 is passed.
    data::rebuild_code_index(run.code_key_file, codes_, std::min<std::int64_t>(count_, tc::kHighestCode),
                             tc::kAlpha);
    system_lock.release();
  }
  codes_.close();
  code_list();
}

}  // namespace

void run_transaction_codes() {
  CodeJob code_job;
  code_job.run();
}

}  // namespace zelt::edetc
