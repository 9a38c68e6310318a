// SPDX-License-Identifier: Apache-2.0
#include "sdk/package/ptsl_layout_facts.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <variant>

#include "sdk/library/tsl_error.h"
#include "sdk/library/tsl_path.h"
#include "sdk/package/tsl_sdk_pack.h"

namespace tsl {

namespace {

// Gathers the facts of one layout through the layout document interface, opened either from a path
// or from text in memory. Both routes open first and end in CollectFacts, and a failing code at
// any step is raised, so no partial result is returned.
constexpr std::size_t kNameSize = 256;

void Check(std::int32_t code) {
  if (code != kOk) Raise(code);
}

PTSLLayoutFacts CollectFacts(TSL_SDK_PACK& sdk) {
  PTSLLayoutFacts facts;
  Check(sdk.GetHeader(&facts.header));
  char value[kNameSize] = {};
  Check(sdk.GetThumbnailName(value, sizeof value));
  facts.thumbnail_value = value;
  Check(sdk.GetSoundName(value, sizeof value));
  facts.sound_value = value;
  for (std::int32_t i = 0; i < facts.header.object_count; ++i) {
    TSLObjectRecord record;
    Check(sdk.GetObjectInfo(i, &record));
    // Picture calls take the object index, not a picture count: with a non-picture at 1 among
    // three objects, names are asked for 0 and 2 only.
    const TSLPictureRecord* picture = std::get_if<TSLPictureRecord>(&record);
    if (picture == nullptr) continue;
    Check(sdk.GetPictureFileName(i, value, sizeof value));
    if (value[0] == '\0') continue;
    facts.pictures.push_back({value, std::string(picture->path.view())});
  }
  return facts;
}

}  // namespace

PTSLLayoutFacts ReadLayoutFacts(std::string_view path) {
  TSLPath record;
  if (!record.Assign(path)) Raise(kErrArgument);
  auto sdk = std::make_unique<TSL_SDK_PACK>();
  Check(sdk->OpenLayout(record.c_str()));
  return CollectFacts(*sdk);
}

PTSLLayoutFacts ReadLayoutFactsFromMemory(std::string_view text, std::string_view as_path) {
  TSL_SDK_PACK sdk;
  return ReadLayoutFactsWith(&sdk, text, as_path);
}

PTSLLayoutFacts ReadLayoutFactsWith(TSL_SDK_PACK* sdk, std::string_view text, std::string_view as_path) {
  // Checked before the size is narrowed to 32 bits signed below, where 2147483648 bytes would no
  // longer fit.
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) Raise(kErrFormat);
  TSLPath name;
  if (!name.Assign(as_path)) Raise(kErrArgument);
  Check(sdk->OpenLayoutFromMemory(name.c_str(), static_cast<std::int32_t>(text.size()), text.data()));
  return CollectFacts(*sdk);
}

}  // namespace tsl
