// Error places of zeconv35: the step of the conversion at which a failure
// happened, shown on the error screen as "encountered in LINE #" and listed
// for the operators in docs/errors.md (section ZECONV35).  Numbers
// 6000-6999: the driver and its checks 61xx, client and ledger 62xx, the
// negative payment list 63xx, archives 64xx, configuration files and client
// rates 65xx, transaction and master files 66xx.
#pragma once

#include "foundation/error_table.h"

namespace zelt::places {

// Driver and check places. A step names its place by opening a PlaceScope with the constant, as
// printer_pass does with kConvPrinterFiles, so changing a value also changes the number operators
// look up.
inline constexpr int kConvOpenFiles = 6101;
inline constexpr int kConvCustomCheck = 6102;
inline constexpr int kConvCustomRead = 6103;
inline constexpr int kConvCounts = 6104;
inline constexpr int kConvDiskSpace = 6105;
inline constexpr int kConvVersion = 6106;
inline constexpr int kConvProductivity = 6107;
inline constexpr int kConvMark = 6108;
inline constexpr int kConvOldPrograms = 6109;
// 6110 has neither a constant nor a row in the list, so the numbers of this group run from 6109
// straight to 6111.
inline constexpr int kConvChains = 6111;
inline constexpr int kConvClient = 6201;
inline constexpr int kConvLedger1 = 6202;
inline constexpr int kConvLedger2 = 6203;
// Belongs to ledger pass 2 like 6203, so a failure in that pass can carry either number: 6203 for
// allocating the balances, 6204 for distributing the payments.
inline constexpr int kConvPayments = 6204;
inline constexpr int kConvReplaceClient = 6205;
inline constexpr int kConvListWrite = 6301;
inline constexpr int kConvListShow = 6302;

// Stands for reading the counts in an archive-only run; converting the archives themselves is
// reported under 6402 and 6403.
inline constexpr int kConvArchiveOnly = 6401;
inline constexpr int kConvFeeArchive = 6402;
inline constexpr int kConvCostArchive = 6403;
inline constexpr int kConvTerminals = 6501;
// statement_custom_pass holds this place from opening zeheader.dta to putting the new file in its
// place, so the number alone does not separate a read failure from a write failure.
inline constexpr int kConvStatementTexts = 6502;
inline constexpr int kConvPrinterFiles = 6503;
inline constexpr int kConvCustomization = 6504;
inline constexpr int kConvClientRates = 6505;
inline constexpr int kConvClientRateSort = 6506;
// The scope also covers writing the last allocations back, so an error under this number can
// concern the client file as well as znpymt.dta.
inline constexpr int kConvReceipts = 6601;
inline constexpr int kConvFees = 6602;
inline constexpr int kConvCosts = 6603;
inline constexpr int kConvTcodes = 6604;
inline constexpr int kConvTimekeepers = 6605;
inline constexpr int kConvKeyFiles = 6606;
inline constexpr int kConvCategories = 6607;

// Pairs each constant above with its text, in the same ascending order. The array takes its size
// from the rows, and the compiler does not notice a constant that has no row, so a new place needs
// both.
inline constexpr Place zeconv35_list[] = {
    {kConvOpenFiles, "open-files test: opening the probe files hvn01.$$$ to hvn15.$$$"},
    {kConvCustomCheck, "checking the customization file zecustom.dta"},
    {kConvCustomRead, "reading the customization file zecustom.dta"},
    {kConvCounts, "reading the record counts of the 3.4 files"},
    {kConvDiskSpace, "measuring the free disk space"},
    {kConvVersion, "checking the version in the system log znlog.dta"},
    {kConvProductivity, "checking that productivity has been cleared (znempl.dta, zncat.dta)"},
    {kConvMark, "marking the data as converted in the system log znlog.dta"},
    {kConvOldPrograms, "removing the old program files"},
    {kConvChains, "checking the client and ledger chains of the 3.4 files before anything is changed"},
    {kConvClient, "client pass: znclient.dta to znclient.new"},
    {kConvLedger1, "ledger pass 1: znledger.dta to znledger.new along the client chains"},
    {kConvLedger2, "ledger pass 2: allocating the client balances over the new ledger"},
    {kConvPayments, "ledger pass 2: distributing the payments (znpymt.dta)"},
    {kConvReplaceClient, "putting the new client and ledger files in place"},
    {kConvListWrite, "writing the negative payment list znconv35.lst"},
    {kConvListShow, "showing or printing the negative payment list znconv35.lst"},
    {kConvArchiveOnly, "archive-only run: reading the counts of znfarch.dta and zncarch.dta"},
    {kConvFeeArchive, "fee archive pass: znfarch.dta to znfarch.new"},
    {kConvCostArchive, "cost archive pass: zncarch.dta to zncarch.new"},
    {kConvTerminals, "terminal file pass: zeterm.dta to zeterm.new"},
    {kConvStatementTexts, "statement customization pass: zeheader.dta to zeheader.new"},
    {kConvPrinterFiles, "creating the printer files zepconfg.dta and zestcnfg.dta"},
    {kConvCustomization, "customization pass: zecustom.dta to zecustom.new"},
    {kConvClientRates, "client rate pass: znclrate.dta to znclrate.new"},
    {kConvClientRateSort, "client rate pass: cleaning and sorting znclrate.dta through znsort.dta"},
    {kConvReceipts, "receipt allocation pass: znpymt.dta to znpymt.new along the client chains"},
    {kConvFees, "fee pass: znfee.dta to znfee.new and the productivity totals"},
    {kConvCosts, "cost/payment pass: znexp.dta to znexp.new"},
    {kConvTcodes, "transaction code pass: zntcode.dta to zntcode.new"},
    {kConvTimekeepers, "timekeeper pass: znempl.dta to znempl.new and znemplpr.dta"},
    {kConvKeyFiles, "rebuilding the key files znempl.key and zntcode.key"},
    {kConvCategories, "category pass: zncat.dta to zncat.new and zncatpr.dta"},
};
// Ties the rows to the program name. Being inline constexpr, the table is one object shared by the
// source files that include this header, and it has to follow the list it refers to.
inline constexpr PlaceTable zeconv35{"ZECONV35", zeconv35_list};

}  // namespace zelt::places
