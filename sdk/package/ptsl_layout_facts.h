// SPDX-License-Identifier: Apache-2.0
// What the package side needs to know about one layout.
//
// Packing and unpacking read layouts only through the layout document
// interface; this adapter asks it once and keeps the answers: the layout
// header record, the thumbnail and sound values as written with the paths
// they resolve to, and the file name and resolved path of every picture
// object that names a file.
//
// Failures are raised as SDK error codes (tsl::Raise).
#ifndef LAYOUTDESK_SDK_PACKAGE_PTSL_LAYOUT_FACTS_H_
#define LAYOUTDESK_SDK_PACKAGE_PTSL_LAYOUT_FACTS_H_

#include <string>
#include <string_view>
#include <vector>

#include "sdk/document/tsl_layout_detail.h"

namespace tsl {

struct PTSLLayoutFacts {
  struct Picture {
    std::string name;  // as written in the picture command
    std::string path;  // resolved; empty for a photo picture
  };

  TSLLayoutHeader header;
  std::string thumbnail_value;  // HdThumbnail as written, unquoted
  std::string sound_value;      // HdSound as written, unquoted
  std::vector<Picture> pictures;  // picture objects with a file name, in order
};

// Opens the layout document at the system path `path` and reads its facts.
// Raises what opening the layout raises (6105, 6002, 6001, 6000, 5000).
PTSLLayoutFacts ReadLayoutFacts(std::string_view path);

// Reads the facts of the layout text `text`, parsed as if it were the file
// at the system path `as_path` (related names resolve against its folder), or
// a file without a folder when that is empty. Raises 6001, 6000, 5000.
PTSLLayoutFacts ReadLayoutFactsFromMemory(std::string_view text, std::string_view as_path = {});

class TSL_SDK_PACK;

// Reads as ReadLayoutFactsFromMemory does, through the layout document
// interface `sdk` (not owned; the layout stays open in it afterwards), so
// that the facts of thousands of layouts take one interface, not one each.
PTSLLayoutFacts ReadLayoutFactsWith(TSL_SDK_PACK* sdk, std::string_view text, std::string_view as_path);

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_PACKAGE_PTSL_LAYOUT_FACTS_H_
