// SPDX-License-Identifier: Apache-2.0
#include "ops/user_port.h"

namespace ops {

UserPort::~UserPort() = default;

}  // namespace ops
