// SPDX-License-Identifier: Apache-2.0
// Runs a check in a child process as an unprivileged user.
//
// Root passes every permission check, so tests of access rights that run as
// root judge them from a forked child that has dropped to the "nobody" user.
#ifndef LAYOUTDESK_TESTS_SUPPORT_AS_USER_H_
#define LAYOUTDESK_TESTS_SUPPORT_AS_USER_H_

#include <functional>
#include <string>

namespace testing_support {

// Runs `check` in a forked child as user "nobody" and returns its result,
// which must lie in 0..254. Returns -1 and sets `*why_not` when not running as
// root, or when the child could not run or drop its rights.
int RunUnprivileged(const std::function<int()>& check, std::string* why_not);

}  // namespace testing_support

#endif  // LAYOUTDESK_TESTS_SUPPORT_AS_USER_H_
