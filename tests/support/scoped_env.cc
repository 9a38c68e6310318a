// SPDX-License-Identifier: Apache-2.0
#include "tests/support/scoped_env.h"

#include <stdlib.h>

#include <utility>

namespace testing_support {
namespace {

// The constructor saves the old value and the destructor writes it back through the same helper,
// so nested scopes on one name must end in reverse order.
void Put(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name.c_str());
  }
}

}  // namespace

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  const char* old = getenv(name_.c_str());
  // Copied before Put, which may invalidate the pointer.
  if (old != nullptr) previous_ = old;
  Put(name_, value);
}

ScopedEnv::~ScopedEnv() { Put(name_, previous_); }

}  // namespace testing_support
