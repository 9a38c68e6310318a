// SPDX-License-Identifier: Apache-2.0
// The name and version a user reads: the title bar, About, the captions of
// message boxes. Both are the project's own, set by the build, so that every
// place shows the same pair. The names stored files depend on (the settings
// key, the single-instance lock, kProductName) are another matter and stay
// as they are.
#ifndef LAYOUTDESK_APP_PROGRAM_IDENTITY_H_
#define LAYOUTDESK_APP_PROGRAM_IDENTITY_H_

#include <string_view>

namespace app {

// The program's name, as users see it ("LayoutDesk").
std::string_view ProgramName();

// The program's version ("0.1").
std::string_view ProgramVersion();

}  // namespace app

#endif  // LAYOUTDESK_APP_PROGRAM_IDENTITY_H_
