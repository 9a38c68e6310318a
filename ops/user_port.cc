#include "ops/user_port.h"

namespace ops {

UserPort::~UserPort() = default;

}  // namespace ops
