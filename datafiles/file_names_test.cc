/*
 * Checks path and station-name building with fixed values for the data path and suffix, including
 * an explicit suffix and an empty path.
 */
#include "datafiles/file_names.h"

#include <gtest/gtest.h>

#include "datafiles/exchange.h"
#include "datafiles/transactions.h"
#include "foundation/shared_state.h"
#include "foundation/startup.h"

namespace zelt::data {
namespace {

TEST(FileNames, DataAndStationFilesFollowTheSharedStateAndTheStationSuffix) {
  // The test changes program-wide state, so both objects are copied here and put back at the end;
  // otherwise later tests would run with station 07's settings.
  const SharedState saved_state = state();
  const Constants saved_constants = constants();
  state().data_path = "/office/data/";
  constants().station_suffix = "07";
  EXPECT_EQ(data_file(fee::kFileName), "/office/data/znfee.dta");
  EXPECT_EQ(station_file_name(merge_files::kRejectFileName), "zemerg07.err");
  EXPECT_EQ(station_file_name(added_fee::kFileName, "15"), "znfver15.dta");
  EXPECT_EQ(station_data_file(merge_files::kVerificationFileName), "/office/data/zncerr07.dta");
  state().data_path = "";  // the current directory
  EXPECT_EQ(data_file(client::kFileName), "znclient.dta");
  EXPECT_EQ(file_in("ledger/", "k4mstr.key"), "ledger/k4mstr.key");
  state() = saved_state;
  constants() = saved_constants;
}

}  // namespace
}  // namespace zelt::data
