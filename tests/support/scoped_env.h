// SPDX-License-Identifier: Apache-2.0
// Sets or removes an environment variable for one scope and puts back what it
// held before (its old value, or no variable at all).
#ifndef LAYOUTDESK_TESTS_SUPPORT_SCOPED_ENV_H_
#define LAYOUTDESK_TESTS_SUPPORT_SCOPED_ENV_H_

#include <optional>
#include <string>

namespace testing_support {

class ScopedEnv {
 public:
  // Sets `name` to `value`; std::nullopt removes the variable.
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

}  // namespace testing_support

#endif  // LAYOUTDESK_TESTS_SUPPORT_SCOPED_ENV_H_
