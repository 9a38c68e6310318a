// SPDX-License-Identifier: Apache-2.0
#include "tests/support/capability.h"

#include <cstdlib>
#include <string>

namespace testing_support {

// Reads the environment afresh on each call, and that answer decides whether a missing capability
// is recorded as a failure or a skip.
bool CapabilitiesRequired() {
  const char* value = std::getenv("LAYOUTDESK_REQUIRE_CAPABILITIES");
  return value != nullptr && std::string_view(value) != "" && std::string_view(value) != "0";
}

void CapabilityMissing(const char* file, int line, std::string_view why) {
  if (CapabilitiesRequired()) {
    ADD_FAILURE_AT(file, line) << "capability missing in a run that requires every one: " << why;
  } else {
    // GTEST_SKIP returns from this helper only, not from the test.
    GTEST_SKIP() << std::string(why);
  }
}

}  // namespace testing_support
