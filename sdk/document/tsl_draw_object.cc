// SPDX-License-Identifier: Apache-2.0
#include "sdk/document/tsl_draw_object.h"

#include "sdk/library/tsl_error.h"

namespace tsl {

// Supplies neutral defaults for the drawing objects: no drawing type, and a Parse that succeeds
// without reading its text.
TSLDrawObject::~TSLDrawObject() = default;

std::uint8_t TSLDrawObject::type() const { return kObjectNone; }

std::int32_t TSLDrawObject::Parse(const char*, std::size_t) { return kOk; }

}  // namespace tsl
