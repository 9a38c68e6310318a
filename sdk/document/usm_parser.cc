// SPDX-License-Identifier: Apache-2.0
#include "sdk/document/usm_parser.h"

#include <cstring>

#include "sdk/document/layout_values.h"
#include "sdk/library/tsl_error.h"

namespace tsl {
namespace {

constexpr char kHeaderSection[] = "HEADER";
constexpr std::size_t kCountValueLength = 19;
constexpr std::size_t kSetValueLength = 255;

}  // namespace

USMParser::USMParser(const char* path) : TSLParser(path) {}

USMParser::~USMParser() = default;

std::int32_t USMParser::GetClassification(std::uint8_t* major) const {
  char value[kVersionValueLength + 1];
  if (major == nullptr) return kErrArgument;
  if (!GetValue(kHeaderSection, "HdClassification", value, sizeof(value))) {
    return kErrSetKeyMissing;
  }
  *major = VersionMajor(value);
  return kOk;
}

// Reads the same key as GetClassification and takes the other half of its value.
std::int32_t USMParser::GetClassificationMinor(std::uint8_t* minor) const {
  char value[kVersionValueLength + 1];
  if (minor == nullptr) return kErrArgument;
  if (!GetValue(kHeaderSection, "HdClassification", value, sizeof(value))) {
    return kErrSetKeyMissing;
  }
  *minor = VersionMinor(value);
  return kOk;
}

// Returns the number as written, without comparing it with the HdFilename keys present.
std::int32_t USMParser::GetCount(std::int32_t* count) const {
  char value[kCountValueLength + 1];
  if (count == nullptr) return kErrArgument;
  if (!GetValue(kHeaderSection, "HdCount", value, sizeof(value))) return kErrSetKeyMissing;
  *count = DecimalValue(value);
  return kOk;
}

std::int32_t USMParser::GetFilename(int occurrence, char* out, std::size_t size) const {
  if (out == nullptr || size == 0) return kErrArgument;
  // Caps what the lookup may fill: a size of 1000 gives 256, a size of 100 stays 100.
  std::size_t kept = size < kSetValueLength + 1 ? size : kSetValueLength + 1;
  // Clears the whole buffer, including the part beyond `kept` that the lookup is not given.
  std::memset(out, 0, size);
  if (!GetValue(kHeaderSection, "HdFilename", out, kept, occurrence, /*remove_quotes=*/true)) {
    return kErrSetKeyMissing;
  }
  return kOk;
}

std::int32_t USMParser::GetCapability(std::int32_t* capability) const {
  char value[kSetValueLength + 1];
  if (capability == nullptr) return kErrArgument;
  if (!GetValue(kHeaderSection, "HdCapability", value, sizeof(value))) return kErrSetKeyMissing;
  *capability = DecimalValue(value);
  return kOk;
}

}  // namespace tsl
