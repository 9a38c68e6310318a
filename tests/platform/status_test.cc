// SPDX-License-Identifier: Apache-2.0
#include "platform/status.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using platform::Status;

TEST(StatusTest, KeepsCallPathAndCauseOfAFailure) {
  Status status = Status::Error("rename", "C:\\CARD\\A.usd", ENOSPC);
  EXPECT_FALSE(status.ok());
  EXPECT_TRUE(status.IsNoSpace());
  EXPECT_FALSE(status.IsReadOnly());
  EXPECT_EQ(status.call(), "rename");
  EXPECT_EQ(status.path(), "C:\\CARD\\A.usd");
  EXPECT_EQ(status.code(), std::errc::no_space_on_device);
  EXPECT_NE(status.ToString().find("rename C:\\CARD\\A.usd: "), std::string::npos);
}

// An errno value of 0 reads as success in a std::error_code, so both ways of building a failure
// must still give one that is not ok.
TEST(StatusTest, AFailureThatLostItsErrnoIsNeverOk) {
  EXPECT_FALSE(Status::Error("write", "x", 0).ok());
  // FromErrno takes its code from errno; clearing it first keeps a leftover value from hiding the
  // case.
  errno = 0;
  EXPECT_FALSE(Status::FromErrno("write", "x").ok());
}

TEST(StatusTest, AnEmptyErrorCodeIsOkAndAnyOtherIsNot) {
  EXPECT_TRUE(Status::FromErrorCode("mkdir", "x", {}).ok());
  Status failed = Status::FromErrorCode("mkdir", "x", std::make_error_code(std::errc::read_only_file_system));
  EXPECT_TRUE(failed.IsReadOnly());
  // A success has no call, path or reason to show.
  EXPECT_EQ(Status::Ok().ToString(), "OK");
}

}  // namespace
