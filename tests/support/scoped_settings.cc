// SPDX-License-Identifier: Apache-2.0
#include "tests/support/scoped_settings.h"

#include <string>

namespace testing_support {

// TempDir::Write creates the missing folders and replaces any earlier machine store, so calls do
// not accumulate.
void ScopedSettings::WriteMachineStore(std::string_view body) const {
  dir_.Write("etc/layoutdesk/machine.reg", "REGEDIT4\n\n" + std::string(body));
}

}  // namespace testing_support
