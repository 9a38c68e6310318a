// SPDX-License-Identifier: Apache-2.0
#include "app/program_identity.h"

namespace app {

// Both functions return compile-time macros, so changing either value needs a rebuild.
std::string_view ProgramName() { return LAYOUTDESK_NAME; }

std::string_view ProgramVersion() { return LAYOUTDESK_VERSION; }

}  // namespace app
