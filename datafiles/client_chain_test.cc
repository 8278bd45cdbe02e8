/*
 * Runs adds, renames and lookups of ClientChains on real files in a temporary directory and judges
 * the result by reading the files back. Fixture helpers do one add or rename, or walk a chain from
 * its first record; the walks are compared with expected record numbers or with a sorted list. The
 * installation checker then looks at pointers, entries and counts independently of the code under
 * test. Tests that refuse an operation compare the bytes of the three files before and after it.
 * The later tests add damage, a second thread, forked stations, stopped writes and long random
 * runs.
 */
#include "datafiles/client_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>

#include "datafiles/build_client.h"
#include "foundation/lock.h"
#include "tests/support/errors.h"
#include "tests/support/e2e.h"
#include "tools/dump/check.h"

namespace zelt::data {
namespace {

using test::error_of;
using test::read_file;
using test::TempDir;

// The faults the installation checker finds in the client file and its
// two key files.
std::vector<std::string> client_faults(const std::string& dir) {
  dump::Installation inst{dir + "/", dir + "/", dir + "/"};
  std::vector<std::string> out;
  for (const dump::Fault& f : dump::check_installation(inst)) {
    // Faults of other files are dropped, so a test directory need not be a whole installation.
    if (f.file == client::kFileName || f.file == client::kKeyFileName ||
        f.file == client::kNameKeyFileName) {
      out.push_back(dump::describe(f));
    }
  }
  return out;
}

Record client_named(double number, const std::string& name) {
  return build::make_client(build::ClientSpec{.number = number, .name = name});
}

// The three client files, for checking that nothing was written.
std::string client_bytes(const std::string& dp) {
  // Callers compare two of these strings inside EXPECT_TRUE, not EXPECT_EQ, so a failure does not
  // print whole binary files.
  return read_file(dp + "znclient.dta") + "|" + read_file(dp + "znclient.key") + "|" +
         read_file(dp + "znname.key");
}

std::int64_t entry_record(const BlockIndex& k, std::int64_t e) {
  return static_cast<std::int64_t>(k.fetch(e).record);
}

// The add, rename and order helpers open the files through a ClientChains of their own, so they
// work on what is on the disk even while a test holds another one open.
class ChainDir : public ::testing::Test {
 protected:
  // Returns the record number given to the client, or 0 when the add was refused, which is also
  // reported as a test failure with the client number.
  std::int64_t add(double number, const std::string& name) {
    ClientChains ch(dp);
    std::int64_t r = 0;
    EXPECT_EQ(ch.add(client_named(number, name), "", &r), WriteOutcome::Written) << number;
    return r;
  }
  // Only the name is changed in the record read back; the name key in it is still the old one,
  // because change() makes the new key itself.
  void rename(std::int64_t r, const std::string& name) {
    ClientChains ch(dp);
    Record c = ch.client_file().read(r);
    c.set_text(client::kName, name);
    ch.change(r, c, "");
  }
  std::vector<std::int64_t> by_number() {
    ClientChains ch(dp);
    return ch.client_file().number_chain(first_client_by_number(ch.number_keys()));
  }
  // Starts at the record that entry 1 names, so there must be at least one client.
  std::vector<std::int64_t> by_name() {
    ClientChains ch(dp);
    return ch.client_file().name_chain(entry_record(ch.name_keys(), 1));
  }
  void expect_clean() { EXPECT_EQ(client_faults(dir.path()), std::vector<std::string>{}); }

  TempDir dir;
  // Initialised from dir, so it has to be declared after it. It ends in "/" because file names are
  // appended to it directly.
  std::string dp = dir.path() + "/";
};

TEST_F(ChainDir, FirstAndSecondClient) {
  EXPECT_EQ(add(5000, "MIDDLE"), 1);
  ClientChains ch(dp);
  EXPECT_EQ(ch.clients(), 1);
  // A header counter is eight characters wide, right-justified. The name key file has one,
  // followed by 248 blanks up to byte 256; the number key file has a second one beside it, so one
  // client gives two ones.
  EXPECT_EQ(read_file(dp + "znname.key").substr(0, 256), "       1" + std::string(248, ' '));
  EXPECT_EQ(read_file(dp + "znclient.key").substr(0, 16), "       1       1");
  EXPECT_EQ(entry_record(ch.number_keys(), 1), 1);
  EXPECT_EQ(entry_record(ch.name_keys(), 1), 1);
  ch.close();
  expect_clean();

  // A second client below the first becomes the head: entry 1 names record 2.
  EXPECT_EQ(add(4000, "ZED"), 2);
  ClientChains two(dp);
  // One entry was both first and last while there was one client. Two clients need an entry for
  // each end: by number 4000 (record 2) comes before 5000 (record 1), by name the order is the
  // reverse.
  EXPECT_EQ(two.number_keys().entry_count(), 2);
  EXPECT_EQ(entry_record(two.number_keys(), 1), 2);
  EXPECT_EQ(entry_record(two.number_keys(), 2), 1);
  EXPECT_EQ(entry_record(two.name_keys(), 1), 1);  // "MIDDLE" before "ZED"
  EXPECT_EQ(by_number(), (std::vector<std::int64_t>{2, 1}));
  EXPECT_EQ(by_name(), (std::vector<std::int64_t>{1, 2}));
  expect_clean();
}

TEST_F(ChainDir, AddsAtTheEndsReplaceTheEndEntriesOnly) {
  // Records 1 to 5 hold the numbers 1001 to 1005, so the three adds below become records 6, 7 and
  // 8.
  build::write_clients(dp, build::numbered_clients(5, 1001));
  add(900, "AAA FIRST");  // below every client
  add(2000, "ZZZ LAST");  // above every client
  add(1003.5, "CLIENT 003B");  // between, sampled by no entry
  ClientChains ch(dp);
  // Still five entries: an add at an end rewrites the end entry, and the add in the middle touches
  // none.
  EXPECT_EQ(ch.number_keys().entry_count(), 5);
  EXPECT_EQ(entry_record(ch.number_keys(), 1), 6);
  EXPECT_EQ(entry_record(ch.number_keys(), 5), 7);
  EXPECT_EQ(entry_record(ch.name_keys(), 1), 6);
  EXPECT_EQ(entry_record(ch.name_keys(), 5), 7);
  EXPECT_EQ(by_number(), (std::vector<std::int64_t>{6, 1, 2, 3, 8, 4, 5, 7}));
  // Entry 1 names record 6 now, so 1001 is reached through that record's next pointer.
  EXPECT_EQ(ch.find(1001).record, 1);  // the former head stays reachable
  ClientFound f = ch.find(1003.5);
  EXPECT_TRUE(f.found);
  EXPECT_EQ(f.record, 8);
  EXPECT_EQ(f.predecessor, 3);
  // 1003.7 falls between 1003.5 (record 8) and 1004 (record 4), so a client with that number would
  // go after record 8.
  ClientFound missing = ch.find(1003.7);
  EXPECT_FALSE(missing.found);
  EXPECT_EQ(missing.predecessor, 8);
  // Outside the chain on both sides: 1 is below the head 900, hence 0, and 99999 is above the last
  // number 2000 in record 7.
  EXPECT_EQ(ch.find(1).predecessor, 0);
  EXPECT_EQ(ch.find(99999).predecessor, 7);
  expect_clean();
}

TEST_F(ChainDir, ExistingNumbersAreRefusedWithNothingWritten) {
  add(7000, "ONLY");
  // With one client, the same number again.
  ClientChains ch(dp);
  const std::string before = client_bytes(dp);
  EXPECT_EQ(ch.add(client_named(7000, "AGAIN"), ""), WriteOutcome::AlreadyExists);
  EXPECT_TRUE(client_bytes(dp) == before);

  // A number in the chain that no key entry names.
  add(7100, "TWO");
  add(7050, "THREE");
  add(7075, "FOUR");
  EXPECT_EQ(ch.number_keys().entry_count(), 2);
  const std::string more = client_bytes(dp);
  EXPECT_EQ(ch.add(client_named(7075, "FIVE"), ""), WriteOutcome::AlreadyExists);
  EXPECT_TRUE(client_bytes(dp) == more);
}

TEST_F(ChainDir, EmptyFilesFindNothingWithPredecessor0) {
  // The directory is empty, so opening in the default Create mode makes the three files first.
  ClientChains ch(dp);
  ClientFound f = ch.find(1234);
  EXPECT_FALSE(f.found);
  EXPECT_EQ(f.predecessor, 0);
}

TEST_F(ChainDir, RenamesRelinkTheNameChain) {
  // The only client: entry 1 is rewritten, no pointer changes.
  add(100, "ALPHA");
  rename(1, "OMEGA");
  ClientChains one(dp);
  EXPECT_EQ(one.name_keys().fetch(1).key.text, "OMEGA   ");
  // The 32 bytes are the four chain pointers of eight bytes each, from 584 to 615. A lone client
  // has no neighbour in either chain, so all are zero.
  EXPECT_EQ(one.client_file().read(1).slice(584, 32), std::string(32, '\0'));
  one.close();
  expect_clean();

  // Record 1 of two: the other record gives the entry that stays.
  add(200, "BETA");
  // Record 1 is the last of the name chain here (BETA, OMEGA) and becomes the first. Entry 2 has
  // to move to record 2 when record 1 is taken out, and entry 1 has to name record 1 once it is
  // back.
  rename(1, "AARDVARK");
  ClientChains two(dp);
  EXPECT_EQ(two.name_keys().fetch(1).key.text, "AARDVARK");
  EXPECT_EQ(two.name_keys().fetch(2).key.text, "BETA    ");
  EXPECT_EQ(by_name(), (std::vector<std::int64_t>{1, 2}));
  two.close();
  expect_clean();
  rename(1, "ZULU");
  EXPECT_EQ(by_name(), (std::vector<std::int64_t>{2, 1}));
  expect_clean();

  // The first of the name chain moves: entry 1 goes to its successor.
  add(300, "MIKE");
  // The chain before is BETA (2), MIKE (3), ZULU (1). XRAY lands between the other two, so record
  // 2 does not become an end again and entry 1 must stay on record 3.
  rename(2, "XRAY");
  EXPECT_EQ(by_name(), (std::vector<std::int64_t>{3, 2, 1}));
  ClientChains three(dp);
  EXPECT_EQ(entry_record(three.name_keys(), 1), 3);
  three.close();
  expect_clean();
}

TEST_F(ChainDir, RenameMovesEveryEntryThatNamesTheRecord) {
  // Cases of one client share a name; entries 2 and 3 both name case 2,
  // and its successor holds the same key.
  build::write_clients(dp, std::vector<build::ClientSpec>{{.number = 101, .name = "SMITH & CO"},
                                                           {.number = 102, .name = "SMITH & CO"},
                                                           {.number = 103, .name = "SMITH & CO"},
                                                           {.number = 104, .name = "TAYLOR"}});
  {
    // The entries now name records 1, 2, 2, 3 and 4. The keys are the names cut to eight
    // characters, so the first four entries have equal keys and only the record tells them apart.
    BlockIndex names(dp + "znname.key", KeyKind::Text);
    names.rewrite({{BlockKey::of("SMITH & "), 1},
                   {BlockKey::of("SMITH & "), 2},
                   {BlockKey::of("SMITH & "), 2},
                   {BlockKey::of("SMITH & "), 3},
                   {BlockKey::of("TAYLOR  "), 4}});
  }
  expect_clean();
  rename(2, "ADAMS");
  EXPECT_EQ(by_name(), (std::vector<std::int64_t>{2, 1, 3, 4}));
  expect_clean();
  ClientChains ch(dp);
  // Entry 1 rightly names record 2, the new head. A later entry still naming it would put the key
  // file out of chain order, on which the bisection relies.
  for (std::int64_t k = 2; k <= 4; ++k) EXPECT_NE(entry_record(ch.name_keys(), k), 2) << k;
}

TEST_F(ChainDir, ChangesWithTheSameKeyLeaveTheChainsAndKeepTheNumber) {
  build::write_clients(dp, build::numbered_clients(3, 1001));
  const std::string keys = read_file(dp + "znname.key") + read_file(dp + "znclient.key");
  ClientChains ch(dp);
  Record c = ch.client_file().read(2);
  c.set_text(client::kName, "client 002 renamed");  // same first 8 once upper case
  c.set_text(client::kCity, "OSLO");
  // change() takes offsets 0-583 but keeps the number on the disk, so record 2 must still hold
  // 1002 afterwards.
  c.set_number(client::kNumber, 5555);
  c.set_number(client::kNextByName, 99);  // past 583: not taken
  ch.change(2, c, "1");
  Record back = ch.client_file().read(2);
  EXPECT_EQ(back.text(client::kCity), "OSLO");
  EXPECT_EQ(back.number(client::kNumber), 1002);
  EXPECT_EQ(back.raw(client::kNameKey), "CLIENT 0");
  // All three clients have the key "CLIENT 0" and are ordered by number, so record 2 is still
  // followed by record 3.
  EXPECT_EQ(back.number(client::kNextByName), 3);
  EXPECT_EQ(read_file(dp + "znname.key") + read_file(dp + "znclient.key"), keys);
}

// Damaged files are reported as error 62 and left as they were.
TEST_F(ChainDir, DamageIsReportedBeforeAnythingIsWritten) {
  // One damaged field: `value` is written over `field` of `record` in a file of four clients that
  // is otherwise whole.
  struct Case {
    const char* what;
    int record;
    Field field;
    double value;
    bool name_chain;  // a rename walks the name chain only
  } cases[] = {
      {"next pointer past the clients", 2, client::kNextByNumber, 9, false},
      {"negative pointer", 2, client::kNextByNumber, -3, false},
      {"fractional pointer", 2, client::kNextByNumber, 2.5, false},
      {"number chain in a circle", 3, client::kNextByNumber, 1, false},
      {"name chain in a circle", 3, client::kNextByName, 2, true},
      {"name chain skips a record", 1, client::kNextByName, 3, true},
      {"name pointer past the clients", 2, client::kNextByName, 7, true},
      {"chain ends before the last entry", 3, client::kNextByNumber, 0, false},
  };
  for (const auto& c : cases) {
    build::write_clients(dp, std::vector<build::ClientSpec>{{.number = 1001, .name = "B1"},
                                                             {.number = 1002, .name = "B2"},
                                                             {.number = 1003, .name = "B3"},
                                                             {.number = 1004, .name = "B4"}});
    {
      // Entries at the ends only, so that the walks go over the damage.
      BlockIndex numbers(dp + "znclient.key", KeyKind::Number);
      numbers.rewrite({{BlockKey::of(1001), 1}, {BlockKey::of(1004), 4}});
      BlockIndex names(dp + "znname.key", KeyKind::Text);
      names.rewrite({{BlockKey::of("B1"), 1}, {BlockKey::of("B4"), 4}});
      // The damage is written straight to the client file, past the chain code. The block closes
      // these handles before the bytes are taken for comparison.
      ClientFile f(dp + "znclient.dta");
      Record r = f.read(c.record);
      r.set_number(c.field, c.value);
      f.write(c.record, r);
    }
    const std::string before = client_bytes(dp);
    ClientChains ch(dp);
    // The number 1003.5 and the name B35 both belong between records 3 and 4, so the walks from
    // the first entries must pass records 2 and 3. For example, with record 1 pointing to 3 by
    // name, record 3 still points back to 2, and the two disagree.
    EXPECT_EQ(error_of([&] { ch.add(client_named(1003.5, "B35"), ""); }), 62) << c.what;
    if (c.name_chain) {
      // Moving record 1 from B1 to B35 leads the rename over the same damaged stretch of the name
      // chain.
      EXPECT_EQ(error_of([&] {
                  Record r = ch.client_file().read(1);
                  r.set_text(client::kName, "B35");
                  ch.change(1, r, "");
                }),
                62)
          << c.what;
    }
    EXPECT_TRUE(client_bytes(dp) == before) << c.what;
  }

  // Key headers that do not fit the files.
  build::write_clients(dp, build::numbered_clients(2, 1001));
  {
    BlockIndex numbers(dp + "znclient.key", KeyKind::Number);
    // The header counts three clients while the client file holds two records.
    write_counter(numbers, client_key::kClients, 3);
  }
  EXPECT_EQ(error_of([&] { ClientChains(dp).find(1001); }), 62);
  build::write_clients(dp, build::numbered_clients(2, 1001));
  {
    BlockIndex numbers(dp + "znclient.key", KeyKind::Number);
    // No entries but two clients counted. Taking this for an empty installation would answer "not
    // found", and an add could then store an existing number twice.
    numbers.set_entry_count(0);
  }
  EXPECT_EQ(error_of([&] { ClientChains(dp).find(1001); }), 62);
}

// Another station's add seen half-done by a lookup without the lock: the
// new record is counted and its predecessor points at it, but the record
// after it does not point back yet.
TEST_F(ChainDir, LookupsWithoutTheLockReadAgainWhatLooksDamaged) {
  // Records 1 to 3 hold 1001, 1003 and 1005; the new client 1002 becomes record 4, between records
  // 1 and 2.
  build::write_clients(dp, build::numbered_clients(3, 1001, 2));
  ClientChains other(dp);
  other.add(client_named(1002, "CLIENT NEW"), "");
  const Record done = other.client_file().read(2);  // 1003, previous now 4
  Record half = done;
  // Puts back the pointer that record 2 had before the add, while record 4 already points forward
  // to it.
  half.set_number(client::kPreviousByNumber, 1);
  other.client_file().write(2, half);

  std::thread finish([&] {
    // 15 milliseconds lie well within the fifth of a second for which find() reads again. The main
    // thread leaves `other` alone until the join.
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    other.client_file().write(2, done);
  });
  // The walk for 1002.5 goes from 1001 over the new record 4 (1002) to 1003.
  ClientChains ch(dp);
  ClientFound f;
  const int err = error_of([&] { f = ch.find(1002.5); });
  // Joined before the ASSERT, which returns from the test on failure: destroying a thread that is
  // still joinable ends the whole program.
  finish.join();
  ASSERT_EQ(err, 0);
  EXPECT_FALSE(f.found);
  EXPECT_EQ(f.predecessor, 4);
  // Damage that stays is reported.
  other.client_file().write(2, half);
  EXPECT_EQ(error_of([&] { ch.find(1002.5); }), 62);
}

// Several stations adding clients at once, each under the system lock with
// network type 1: every client gets in once and the chains stay whole.
TEST_F(ChainDir, StationsAddingAtOnceUnderTheLock) {
  build::write_clients(dp, build::numbered_clients(20, 1000, 10));
  constexpr int kStations = 4, kEach = 40;
  std::vector<pid_t> children;
  for (int s = 0; s < kStations; ++s) {
    // No ClientChains is open at the fork; each child opens its own, so file handles are not
    // shared between stations.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int bad = 0;
      try {
        if (chdir(dir.path().c_str()) != 0) _exit(3);
        ClientChains ch(dp);
        for (int i = 0; i < kEach; ++i) {
          // Interleaved numbers, and one number every station tries.
          const double number = i == 7 ? 5555 : 1001 + 10 * i + s;
          // Taken anew for each add and released at the end of the pass, so stations alternate.
          // Network type "1" makes add() reopen the files, without which it could work from chains
          // another station has since changed.
          SystemLock lock(1, "1");
          if (ch.add(client_named(number, "STATION " + std::to_string(s)), "1") != WriteOutcome::Written &&
              number != 5555) {
            ++bad;
          }
        }
      } catch (...) {
        _exit(2);
      }
      // Exit status 1 is an unexpected refusal, 2 an exception, 3 a failed chdir. _exit skips
      // destructors and exit handlers, so a child does not tear down its copy of the fixture,
      // whose directory the other stations still use.
      _exit(bad == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  ClientChains ch(dp);
  // 20 at the start, 39 own numbers from each of four stations, and 5555 once: 177.
  EXPECT_EQ(ch.clients(), 20 + kStations * (kEach - 1) + 1);
  EXPECT_EQ(by_number().size(), static_cast<std::size_t>(ch.clients()));
  for (int s = 0; s < kStations; ++s) EXPECT_TRUE(ch.find(1001 + 10 * 3 + s).found) << s;
  expect_clean();
}

// A full disk or a crash between any two writes of an add or a rename
// leaves no chain through a record that is not on the disk, none through a
// record that the client count does not cover, and no circle.
TEST_F(ChainDir, AStopBetweenWritesNeverLeavesAChainThroughAMissingRecord) {
  // `clients` is the number of clients before the operation; `rename` chooses between a rename of
  // record 1 and an add.
  struct Op {
    const char* what;
    int clients;
    bool rename;
  } ops[] = {{"first client", 0, false},
             {"second client", 1, false},
             {"add in the middle", 4, false},
             {"rename", 4, true},
             {"rename with two", 2, true}};
  for (const auto& op : ops) {
    // stop = 0 fails at the first write, 1 at the second, and so on. The loop has no bound of its
    // own: it ends at the first value that lets the operation finish, so every gap between two
    // writes is tried.
    for (int stop = 0;; ++stop) {
      build::write_clients(dp, build::numbered_clients(op.clients, 1001, 2));
      ClientChains ch(dp);
      fail_client_writes_after(stop);
      int err = 0;
      if (op.rename) {
        Record r = ch.client_file().read(1);
        // Moves record 1 from the head of the name chain to its end, so both end entries are
        // involved.
        r.set_text(client::kName, "ZZ RENAMED");
        err = error_of([&] { ch.change(1, r, ""); });
      } else {
        err = error_of([&] { ch.add(client_named(1002, "CLIENT NEW"), ""); });
      }
      // The limit holds for later operations too, so it is lifted before any ASSERT can leave the
      // test.
      fail_client_writes_after(-1);
      ASSERT_TRUE(err == 61 || err == 0) << op.what << " " << err;
      const std::int64_t c = ch.clients();
      for (const Field& next : {client::kNextByNumber, client::kNextByName}) {
        const bool numbers = next.offset == client::kNextByNumber.offset;
        const BlockIndex& k = numbers ? ch.number_keys() : ch.name_keys();
        std::vector<int> seen(static_cast<std::size_t>(c + 2), 0);
        // A first add stopped early may not have written its entry yet; then no chain can be
        // entered.
        if (k.entry_count() == 0) continue;
        // Follows only the next pointers from entry 1. Back pointers and other entries may be
        // half-done after a stop, so the full checker runs only when the operation finished.
        for (std::int64_t r = entry_record(k, 1); r != 0;) {
          ASSERT_GE(r, 1) << op.what << " stop " << stop;
          ASSERT_LE(r, c) << op.what << " stop " << stop;
          // The range checks above come first because r is used as an index here. A second visit
          // to a record means a circle.
          ASSERT_EQ(seen[r]++, 0) << op.what << " stop " << stop << ": circle";
          const Record rec = ch.client_file().read(r);
          // A name of 50 zero bytes is taken as a record that was never written.
          ASSERT_NE(rec.raw(client::kName), std::string(50, '\0')) << op.what << " stop " << stop;
          r = static_cast<std::int64_t>(rec.number(next));
        }
      }
      if (err == 0) {
        expect_clean();
        break;
      }
    }
  }
}

// The model: the clients as a list, their chain orders by sorting.
struct ModelClient {
  double number;
  std::string key;
  std::int64_t record;
};

// Numbers are unique in the model, so ties between equal keys are settled and the expected order
// is the only one possible.
std::vector<std::int64_t> model_order(std::vector<ModelClient> m, bool by_name) {
  std::sort(m.begin(), m.end(), [&](const ModelClient& a, const ModelClient& b) {
    if (by_name && a.key != b.key) {
      return std::lexicographical_compare(a.key.begin(), a.key.end(), b.key.begin(), b.key.end(),
                                          [](char x, char y) {
                                            return static_cast<unsigned char>(x) <
                                                   static_cast<unsigned char>(y);
                                          });
    }
    return a.number < b.number;
  });
  std::vector<std::int64_t> out;
  for (const auto& c : m) out.push_back(c.record);
  return out;
}

// Thousands of random adds and renames against the model, with shared
// names, several cases per client and key files that sample the chains.
TEST_F(ChainDir, RandomAddsAndRenamesKeepTheChainsSortedAndTheCheckerClean) {
  // Several names share a key of eight upper-case characters: both "SMITH & JONES" and "smith &
  // jones llp" give "SMITH & ", and both BROWN names give "BROWN BR".
  const std::vector<std::string> names = {
      "SMITH & JONES", "smith & jones llp", "SMITH",     "Smithfield Ltd", "ADAMS",
      "adams",         "ZETA",              "MUELLER",   "O'BRIEN",        "A",
      "BROWN BROTHERS", "BROWN BROS",       "~TILDE",    "ACME",           "acme corp"};
  for (int start : {0, 40}) {
    // A fixed seed for each start size, so a failing step comes back on the next run.
    std::mt19937 rng(4242 + start);
    std::vector<ModelClient> model;
    std::vector<build::ClientSpec> specs;
    for (int i = 0; i < start; ++i) {
      specs.push_back({.number = 1000.0 * (i + 1) + 1, .name = names[i % names.size()]});
    }
    build::write_clients(dp, specs);
    if (start > 0) {
      // Keep the chain ends and a few samples, some of them twice.
      for (bool numbers : {true, false}) {
        BlockIndex k(dp + (numbers ? "znclient.key" : "znname.key"),
                     numbers ? KeyKind::Number : KeyKind::Text);
        std::vector<BlockEntry> all, kept;
        for (std::int64_t e = 1; e <= k.entry_count(); ++e) all.push_back(k.fetch(e));
        for (std::size_t e = 0; e < all.size(); ++e) {
          // The first and last entries must stay, since they name the chain ends. The second draw
          // is independent: it doubles a kept entry or keeps one that the first draw dropped.
          if (e == 0 || e + 1 == all.size() || rng() % 4 == 0) kept.push_back(all[e]);
          if (rng() % 6 == 0) kept.push_back(all[e]);
        }
        k.rewrite(kept);
      }
    }
    for (std::size_t i = 0; i < specs.size(); ++i) {
      model.push_back({specs[i].number, name_key(specs[i].name), static_cast<std::int64_t>(i + 1)});
    }
    expect_clean();

    for (int step = 0; step < 1500; ++step) {
      ClientChains ch(dp);
      // With no client there is nothing to rename, so the first step from an empty file is an add.
      const bool do_add = model.empty() || rng() % 3 != 0;
      if (do_add) {
        // Clients 1-60 with cases 1-4: 1000.01 is 100001.
        const int client_no = 1 + static_cast<int>(rng() % 60);
        // Only 240 numbers are possible, far fewer than the adds in 1500 steps, so refusals of
        // existing numbers come up often.
        const double number = client_no * 1000.0 + 1 + rng() % 4;
        auto sibling = std::find_if(model.begin(), model.end(), [&](const ModelClient& m) {
          return static_cast<int>(m.number / 1000) == client_no;
        });
        std::string name = names[rng() % names.size()];
        const bool exists = std::any_of(model.begin(), model.end(),
                                        [&](const ModelClient& m) { return m.number == number; });
        std::int64_t r = 0;
        Record content = client_named(number, name);
        // Half of the adds for a client already present take over the name bytes of one of its
        // cases, giving equal keys side by side. `name` follows, because the model makes its key
        // from it.
        if (sibling != model.end() && rng() % 2 == 0) {
          content.put(client::kName.offset, ch.client_file().read(sibling->record).raw(client::kName));
          name = content.raw(client::kName);
        }
        const std::string before = exists ? client_bytes(dp) : "";
        // Every odd step takes the path that reopens the files first.
        const WriteOutcome w = ch.add(content, step % 2 ? "1" : "", &r);
        ASSERT_EQ(w, exists ? WriteOutcome::AlreadyExists : WriteOutcome::Written) << step;
        if (exists) {
          ASSERT_TRUE(client_bytes(dp) == before) << step;
        } else {
          ASSERT_EQ(r, static_cast<std::int64_t>(model.size()) + 1) << step;
          model.push_back({number, name_key(name), r});
        }
      } else {
        ModelClient& m = model[rng() % model.size()];
        Record c = ch.client_file().read(m.record);
        const std::string name = names[rng() % names.size()];
        c.set_text(client::kName, name);
        ch.change(m.record, c, step % 2 ? "1" : "");
        m.key = name_key(name);
      }
      ch.close();

      ClientChains now(dp);
      ASSERT_EQ(now.clients(), static_cast<std::int64_t>(model.size())) << step;
      ASSERT_EQ(now.client_file().number_chain(first_client_by_number(now.number_keys())),
                model_order(model, false))
          << step;
      ASSERT_EQ(now.client_file().name_chain(entry_record(now.name_keys(), 1)),
                model_order(model, true))
          << step;
      // Lookups of a client, a missing number and the predecessor.
      const ModelClient& probe = model[rng() % model.size()];
      ClientFound f = now.find(probe.number);
      ASSERT_TRUE(f.found) << step;
      ASSERT_EQ(f.record, probe.record) << step;
      // Model numbers are whole, so one half above a client is never in use and its predecessor
      // must be that client.
      const double gap = probe.number + 0.5;
      ClientFound g = now.find(gap);
      ASSERT_FALSE(g.found) << step;
      ASSERT_EQ(g.predecessor, probe.record) << step;
      // The first 50 steps are all checked, while the chains are short and their ends change
      // often; after that every fifth.
      if (step % 5 == 0 || step < 50) {
        const auto faults = client_faults(dir.path());
        ASSERT_EQ(faults, std::vector<std::string>{}) << "step " << step;
      }
    }
    expect_clean();
  }
}

}  // namespace
}  // namespace zelt::data
