// SPDX-License-Identifier: Apache-2.0
#include "cli/lib/layout_header_json.h"

#include "cli/lib/cli_paths.h"
#include "cli/lib/cli_text.h"
#include "sdk/document/layout_values.h"

namespace cli {

// Writes a layout header as JSON members in a fixed order, into an object the caller has already
// begun. What is begun here is also ended here, so the caller can go on adding members afterwards,
// as PrintLayoutJson does with its object list. Paths go through one small helper that turns an
// empty path into null, and layout_info.cc uses the same helper for the paths of single objects.
void WritePathOrNull(JsonWriter& json, const tsl::TSLPath& path) {
  if (path.empty()) {
    json.Null();
  } else {
    json.String(DisplayPath(path.view()));
  }
}

void WriteLayoutHeaderMembers(JsonWriter& json, const tsl::TSLLayoutHeader& h) {
  json.Key("revision").BeginObject().Key("major").Int(h.revision_major);
  json.Key("minor").Int(h.revision_minor).EndObject();
  json.Key("title").String(CodePageToUtf8(h.title));
  json.Key("author").String(CodePageToUtf8(h.author));
  json.Key("copyright").String(CodePageToUtf8(h.copyright));
  json.Key("keyword").String(CodePageToUtf8(h.keyword));
  json.Key("comment").String(CodePageToUtf8(h.comment));
  json.Key("application").String(CodePageToUtf8(h.application));
  // Any nonzero value counts as set: a stored 2 prints as true just like a 1.
  json.Key("copy_flag").Bool(h.copy_flag != 0).Key("change_flag").Bool(h.change_flag != 0);
  json.Key("direction").String(tsl::DirectionText(h.direction));
  json.Key("paper").BeginObject().Key("name").String(CodePageToUtf8(h.paper_name));
  json.Key("length").Int(h.paper_length).Key("width").Int(h.paper_width).EndObject();
  json.Key("resolution").Double(h.resolution);
  json.Key("margins").BeginArray();
  for (std::int32_t margin : h.margins) json.Int(margin);
  json.EndArray();
  json.Key("roll_paper_length").Int(h.roll_paper_length).Key("capacity").Int(h.capacity);
  // A layout read from a package has no folder, so there its related files
  // have no path and print as null.
  json.Key("thumbnail_path");
  // The key is already written, so exactly one value has to follow. The helper writes one in both
  // of its branches.
  WritePathOrNull(json, h.thumbnail_path);
  json.Key("sound_path");
  WritePathOrNull(json, h.sound_path);
  // These numbers are the header's own fields and are not counted from the objects a command may
  // list beside them.
  json.Key("counts").BeginObject()
      .Key("photo_slots").Int(h.photo_slot_count)
      .Key("photo_pictures").Int(h.photo_picture_count)
      .Key("fixed_pictures").Int(h.fixed_picture_count)
      .Key("lines").Int(h.line_count)
      .Key("strings").Int(h.string_count)
      .Key("objects").Int(h.object_count)
      .EndObject();
  json.Key("flags").BeginObject()
      .Key("effect").Bool(h.effect != 0)
      .Key("auto_height").Bool(h.auto_height != 0)
      .Key("repeated_slot").Bool(h.repeated_slot != 0)
      .EndObject();
}

}  // namespace cli
