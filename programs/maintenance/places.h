// Error places of zeedetc: the program step at which a failure happened,
// shown by the error trap as "encountered in LINE #" and listed for the
// operators in docs/errors.md (section ZEEDETC).  Numbers 4000-4999.
// Transaction code and timekeeper maintenance add their places to this
// list in the 4200 and 4800 ranges.
#pragma once

#include "foundation/error_table.h"

namespace zelt::places {

// The start-up places follow the order of the steps in start_up(), which sets each one just before
// its step, so a failure is reported under the step that was running.
inline constexpr int kEdetcStartLog = 4101;
inline constexpr int kEdetcStartExtend = 4102;
inline constexpr int kEdetcStartLevels = 4103;
// Numbered apart from the three start-up steps, since prompts and forms belong to the jobs.
inline constexpr int kEdetcForm = 4110;
// The hundreds group places by job but are not selection numbers throughout: transaction codes are
// selection 2 and use 42xx, while level descriptions are selection 7 and use 44xx, and timekeepers
// are selection 1 and use 48xx.
inline constexpr int kEdetcCodeOpen = 4201;
inline constexpr int kEdetcCodeAccounts = 4202;
inline constexpr int kEdetcCodeLookup = 4203;
inline constexpr int kEdetcCodeWrite = 4204;
inline constexpr int kEdetcCodeUnbilled = 4205;
inline constexpr int kEdetcCodeIndex = 4206;
inline constexpr int kEdetcCategoryOpen = 4301;
inline constexpr int kEdetcCategoryWrite = 4302;
inline constexpr int kEdetcLevelRead = 4401;
inline constexpr int kEdetcLevelWrite = 4402;
// Clearing has separate places for reading the date, clearing the records and writing the date, so
// the number tells how far the job had come.
inline constexpr int kEdetcClearRead = 4501;
inline constexpr int kEdetcClearCodes = 4502;
inline constexpr int kEdetcClearDate = 4503;
// The month change touches several files in turn; a place for each shows which of them a failure
// interrupted.
inline constexpr int kEdetcMonthCheck = 4601;
inline constexpr int kEdetcMonthTimekeepers = 4602;
inline constexpr int kEdetcMonthCategories = 4603;
inline constexpr int kEdetcMonthCustom = 4604;
inline constexpr int kEdetcMonthLock = 4605;
// Opening and output are kept apart: a failure under 4702 can leave a report that is already
// partly written.
inline constexpr int kEdetcListOpen = 4701;
inline constexpr int kEdetcListOutput = 4702;
inline constexpr int kEdetcKeeperOpen = 4801;
inline constexpr int kEdetcKeeperLevel = 4802;
inline constexpr int kEdetcKeeperWrite = 4803;
inline constexpr int kEdetcKeeperSearch = 4804;
inline constexpr int kEdetcKeeperIndex = 4805;

// Each constant above has one row here, in ascending order. The compiler does not notice a
// constant without a row, so a new place has to be added in both spots. The texts are what
// operators look up, so the wording should stay in step with docs/errors.md.
inline constexpr Place zeedetc_list[] = {
    {kEdetcStartLog, "start-up: reading the system log"},
    {kEdetcStartExtend, "start-up: extending the master files and productivity matrices"},
    {kEdetcStartLevels, "start-up: making the level file"},
    {kEdetcForm, "record-number prompt or data-entry form"},
    {kEdetcCodeOpen, "transaction codes: opening or reading the code and description files"},
    {kEdetcCodeAccounts, "transaction codes: opening the ledger account files k4mstr.key and k4mstr1.dta"},
    {kEdetcCodeLookup, "transaction codes: looking up a G/L account in the ledger account files"},
    {kEdetcCodeWrite, "transaction codes: writing or freeing a code and its description lines"},
    {kEdetcCodeUnbilled, "transaction codes: updating the unbilled cost/payment entries"},
    {kEdetcCodeIndex, "transaction codes: rebuilding the alpha code index zntcode.key"},
    {kEdetcCategoryOpen, "categories: opening or reading the category files"},
    {kEdetcCategoryWrite, "categories: writing or freeing a category"},
    {kEdetcLevelRead, "level descriptions: reading the level file"},
    {kEdetcLevelWrite, "level descriptions: writing the level file"},
    {kEdetcClearRead, "clearing totals: reading the date last cleared"},
    {kEdetcClearCodes, "clearing totals: clearing the transaction code records"},
    {kEdetcClearDate, "clearing totals: writing the date last cleared"},
    {kEdetcMonthCheck, "beginning month: opening the productivity files"},
    {kEdetcMonthTimekeepers, "beginning month: shifting the timekeeper productivity records"},
    {kEdetcMonthCategories, "beginning month: shifting the category productivity records"},
    {kEdetcMonthCustom, "beginning month: rewriting the customization file"},
    {kEdetcMonthLock, "beginning month: taking or releasing the system lock"},
    {kEdetcListOpen, "lists: opening the data files of the report"},
    {kEdetcListOutput, "lists: reading the data files while writing the report"},
    {kEdetcKeeperOpen, "timekeepers: opening or reading the timekeeper files"},
    {kEdetcKeeperLevel, "timekeepers: reading a level description"},
    {kEdetcKeeperWrite, "timekeepers: writing or freeing a timekeeper"},
    {kEdetcKeeperSearch, "timekeepers: searching the client and fee files before a deletion"},
    {kEdetcKeeperIndex, "timekeepers: rebuilding the initials index znempl.key"},
};
// Joins the program name to the rows; it has to stand after the array it refers to.
inline constexpr PlaceTable zeedetc{"ZEEDETC", zeedetc_list};

}  // namespace zelt::places
