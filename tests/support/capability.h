// SPDX-License-Identifier: Apache-2.0
// Skipping a test for want of a capability, unless the run requires them all.
//
// Some tests need root, a loop or FUSE mount, or an outside tool; on a
// developer's machine without them they skip with the reason. The CI machine
// runs as root with every package installed, so there a missing capability
// means the check silently stopped running: with the environment variable
// LAYOUTDESK_REQUIRE_CAPABILITIES set (to anything but "" or "0"; .ci/run sets
// it) the same statement fails the test instead.
#ifndef LAYOUTDESK_TESTS_SUPPORT_CAPABILITY_H_
#define LAYOUTDESK_TESTS_SUPPORT_CAPABILITY_H_

#include <gtest/gtest.h>

#include <string_view>

namespace testing_support {

// True when LAYOUTDESK_REQUIRE_CAPABILITIES asks for every capability.
bool CapabilitiesRequired();

// Records on the running test that a capability is missing, as a skip with
// `why` or, when capabilities are required, as a failure at `file`:`line`.
// The test must return afterwards; the macro below does.
void CapabilityMissing(const char* file, int line, std::string_view why);

}  // namespace testing_support

// Ends the running test: skipped with `why`, or failed with it when
// capabilities are required. One statement, so usable after an unbraced `if`.
#define LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(why) \
  return ::testing_support::CapabilityMissing(__FILE__, __LINE__, (why))

#endif  // LAYOUTDESK_TESTS_SUPPORT_CAPABILITY_H_
