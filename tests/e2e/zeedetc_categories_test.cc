// Category maintenance (menu choice 3) end to end: the form on the screen,
// adding, changing, deleting and re-adding categories, checked in the bytes
// of zncat.dta and zncatpr.dta.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/zeedetc_fixture.h"

namespace zelt::test {
namespace {

constexpr int kCat = 30;
constexpr int kProd = 720;
// Ends the maintenance at "END" and leaves the list prompt with escape.
const std::string kEnd = "{ESC}{ENTER}{ESC}";

std::string padded(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), ' '); }

class Categories : public ::testing::Test {
 protected:
  EdetcOffice office;
  std::string cat(int n) const { return office.record("zncat.dta", kCat, n); }
  std::string prod(int n) const { return office.record("zncatpr.dta", kProd, n); }
};

TEST_F(Categories, AddChangeDeleteAndReAdd) {
  // A productivity record with figures, so that freeing it shows.
  const std::string figures(kProd, '\x41');
  office.write_record("zncatpr.dta", kProd, 5, figures);
  const std::string cat_before = office.data_bytes("zncat.dta");

  auto r = office.job(3, "5{ENTER}TRIAL WORK{ENTER}Y{ENTER}" + kEnd);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(cat(5), padded("TRIAL WORK", kCat));
  EXPECT_EQ(prod(5), figures) << "writing a category leaves its productivity record alone";
  // Nothing else in the file moved.
  std::string expected = cat_before;
  expected.replace(4 * kCat, kCat, padded("TRIAL WORK", kCat));
  EXPECT_TRUE(SameBytes(office.data_bytes("zncat.dta"), expected));

  // Change: the form shows the stored value; overtyping keeps what is typed.
  r = office.job(3, "5{ENTER}{SNAP}APPEALS{ENTER}Y{ENTER}" + kEnd);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(cat(5), padded("APPEALS", kCat));
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 1u);
  const Snapshot& form = shots[0];
  EXPECT_TRUE(form.row(1).find("< ADD/CHANGE/DELETE CATEGORY >") != std::string::npos) << form.dump();
  EXPECT_EQ(form.text_at(400, 9), "CATEGORY:");
  EXPECT_EQ(form.text_at(500, 12), "DESCRIPTION:");
  EXPECT_EQ(form.text_at(515, 30), padded("TRIAL WORK", 30));
  EXPECT_EQ(form.cursor_row, 5);
  EXPECT_EQ(form.cursor_col, 15);

  // "delete" in lower case, then "N": the stored description stays.
  r = office.job(3, "5{ENTER}delete{ENTER}{SNAP}N{ENTER}Y{ENTER}" + kEnd);
  ASSERT_EQ(r.status, 0) << r.err;
  shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 1u);
  EXPECT_EQ(shots[0].text_at(700, 20), "ARE YOU SURE? (Y/N):");
  EXPECT_EQ(shots[0].cursor_row * 100 + shots[0].cursor_col, 722);
  EXPECT_EQ(cat(5), padded("APPEALS", kCat));
  EXPECT_EQ(prod(5), figures);

  // "Y": the free record and the empty productivity record.
  r = office.job(3, "5{ENTER}DELETE{ENTER}Y{ENTER}" + kEnd);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(cat(5), "*" + std::string(kCat - 1, ' '));
  EXPECT_EQ(prod(5), std::string(kProd, '\0'));

  // The freed number starts from 30 spaces again.
  r = office.job(3, "5{ENTER}{SNAP}NEW{ENTER}Y{ENTER}" + kEnd);
  ASSERT_EQ(r.status, 0) << r.err;
  shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 1u);
  EXPECT_EQ(shots[0].text_at(515, 30), std::string(30, '.')) << "a blank PA field shows dots";
  EXPECT_EQ(cat(5), padded("NEW", kCat));
  EXPECT_EQ(prod(5), std::string(kProd, '\0'));
}

TEST_F(Categories, RefusedNumbersAndLeavingTheFormWriteNothing) {
  const std::string cat_before = office.data_bytes("zncat.dta");
  const std::string prod_before = office.data_bytes("zncatpr.dta");
  // 7 is above the maximum of 6; 0 is refused with the bell only; a new
  // category typed, then back-up at OK (edits the description again) and
  // back-up past field 1; a second new category left at once.
  auto r = office.job(3,
                      "7{ENTER}{SNAP}0{ENTER}{SNAP}"
                      "2{ENTER}JUNK{ENTER}{BS}{BS}{SNAP}"
                      "3{ENTER}{BS}" +
                          kEnd);
  ASSERT_EQ(r.status, 0) << r.err;
  auto shots = EdetcOffice::screens(r);
  ASSERT_GE(shots.size(), 3u);
  EXPECT_EQ(shots[0].trimmed_at(700, 78), "SYSTEM CONFIGURED FOR A MAXIMUM OF 6 CATEGORIES");
  EXPECT_EQ(shots[0].bells, 1);
  EXPECT_EQ(shots[1].trimmed_at(700, 78), "") << "0 shows no message";
  EXPECT_EQ(shots[1].bells, 1);
  // Back at the prompt, drawn anew: no value on the form.
  EXPECT_EQ(shots[2].trimmed_at(515, 30), "") << shots[2].dump();
  EXPECT_EQ(shots[2].cursor_row * 100 + shots[2].cursor_col, 415);
  EXPECT_TRUE(SameBytes(office.data_bytes("zncat.dta"), cat_before));
  EXPECT_TRUE(SameBytes(office.data_bytes("zncatpr.dta"), prod_before));
}

}  // namespace
}  // namespace zelt::test
