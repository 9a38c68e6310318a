// SPDX-License-Identifier: Apache-2.0
#include "cli/lib/set_info.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/lib/cli_paths.h"
#include "cli/lib/cli_text.h"
#include "cli/lib/command.h"
#include "cli/lib/error_message.h"
#include "cli/lib/json_writer.h"
#include "cli/lib/utf8_text.h"
#include "sdk/document/usm_parser.h"
#include "sdk/library/tsl_error.h"
#include "sdk/library/tsl_path.h"
#include "sdk/library/tsl_path_util.h"

namespace cli {

namespace {

// A layout set document's fields; each is empty when its getter fails.
struct SetFacts {
  // Minor and major parts are kept apart because each comes from a getter of its own and can fail
  // alone.
  std::optional<int> revision_major, revision_minor;
  std::optional<std::string> title, comment;
  std::optional<int> class_major, class_minor;
  std::optional<std::int32_t> count, capability;
  // Unlike the other texts this one is already UTF-8, so it must not go through CodePageToUtf8
  // when printed.
  std::optional<std::string> camera_thumbnail;  // display path
  std::vector<std::string> filenames;           // code page, as written
};

// Reads one HEADER text through a buffer of `size` bytes, terminator included. A failed read gives
// nullopt, which stays distinct from a value that is present but empty.
std::optional<std::string> HeaderText(const tsl::TSLParser& parser, const char* key,
                                      std::size_t size, bool remove_quotes) {
  std::string value(size, '\0');
  if (!parser.GetValue("HEADER", key, value.data(), value.size(), -1, remove_quotes)) {
    return std::nullopt;
  }
  // Drops the unused tail of the buffer. This relies on GetValue leaving a terminator inside it:
  // with none, find gives npos and resize throws.
  value.resize(value.find('\0'));
  return value;
}

// Needs a `set` that has been loaded. Each getter is checked by itself, so one bad key empties its
// own field and the rest are still read.
SetFacts ReadSet(const tsl::USMParser& set, const std::string& system_path) {
  SetFacts facts;
  // Shared by four getters, so it is copied only after kOk; otherwise a failed getter could pass
  // on the value of the one before it.
  std::uint8_t byte = 0;
  if (set.GetRevision(&byte) == tsl::kOk) facts.revision_major = byte;
  if (set.GetRevisionMinor(&byte) == tsl::kOk) facts.revision_minor = byte;
  facts.title = HeaderText(set, "HdTitle", 129, true);
  facts.comment = HeaderText(set, "HdComment", 129, true);
  if (set.GetClassification(&byte) == tsl::kOk) facts.class_major = byte;
  if (set.GetClassificationMinor(&byte) == tsl::kOk) facts.class_minor = byte;
  std::int32_t number = 0;
  if (set.GetCount(&number) == tsl::kOk) facts.count = number;
  if (set.GetCapability(&number) == tsl::kOk) facts.capability = number;
  // A name that is missing, empty or cannot be resolved leaves the field empty, and the output
  // does not tell these cases apart.
  if (auto name = HeaderText(set, "HdDSCThumbnail", 256, true); name && !name->empty()) {
    // Resolved against the set's own folder, as packing resolves it.
    tsl::TSLPath folder, resolved;
    // FolderOf works in place: `folder` holds the document's path first and its folder afterwards.
    folder.Assign(system_path);
    if (tsl::FolderOf(&folder) == tsl::kOk &&
        tsl::ResolvePath(name->c_str(), folder.c_str(), &resolved) == tsl::kOk) {
      facts.camera_thumbnail = DisplayPath(resolved.view());
    }
  }
  // Every listed layout, also beyond a wrong HdCount; the section's key count
  // bounds the occurrences.
  const int keys = set.GetKeyCount("HEADER");
  char name[256];
  // Ends at the first index that fails. With 9 keys and GetFilename failing at index 3, names 0 to
  // 2 are kept.
  for (int i = 0; i < keys && set.GetFilename(i, name, sizeof name) == tsl::kOk; ++i) {
    facts.filenames.emplace_back(name);
  }
  return facts;
}

// Tests for presence, not for the value: a stored 0 prints as 0 and only an empty optional as
// null.
template <typename T>
void IntOrNull(JsonWriter& json, const std::optional<T>& value) {
  if (value) {
    json.Int(*value);
  } else {
    json.Null();
  }
}

void TextOrNull(JsonWriter& json, const std::optional<std::string>& code_page_text) {
  if (code_page_text) {
    json.String(CodePageToUtf8(*code_page_text));
  } else {
    json.Null();
  }
}

// Every key is written even when its value is empty, so the object has the same shape for each
// set. The OrNull helpers write the value of the Key just before them, so the two calls must stay
// paired.
void PrintSetJson(Invocation& inv, const std::string& display_path, const SetFacts& set) {
  JsonWriter json;
  json.BeginObject().Key("kind").String("layout_set").Key("path").String(display_path);
  json.Key("revision").BeginObject().Key("major");
  IntOrNull(json, set.revision_major);
  json.Key("minor");
  IntOrNull(json, set.revision_minor);
  json.EndObject().Key("title");
  TextOrNull(json, set.title);
  json.Key("comment");
  TextOrNull(json, set.comment);
  json.Key("classification").BeginObject().Key("major");
  IntOrNull(json, set.class_major);
  json.Key("minor");
  IntOrNull(json, set.class_minor);
  json.EndObject().Key("count");
  IntOrNull(json, set.count);
  json.Key("capability");
  IntOrNull(json, set.capability);
  json.Key("camera_thumbnail");
  if (set.camera_thumbnail) {
    json.String(*set.camera_thumbnail);
  } else {
    json.Null();
  }
  json.Key("filenames").BeginArray();
  for (const std::string& name : set.filenames) json.String(CodePageToUtf8(name));
  json.EndArray().EndObject();
  inv.PrintJson(json);
}

// "2.01" (major at least `major_digits` wide), with "?" for a part whose
// getter failed.
std::string VersionText(const std::optional<int>& major, const std::optional<int>& minor,
                        int major_digits = 1) {
  std::string text = "?";
  if (major) {
    // Large enough because the parts come from single bytes: at most "255" and the terminator.
    char digits[8];
    std::snprintf(digits, sizeof digits, "%0*d", major_digits, *major);
    text = digits;
  }
  text += '.';
  if (minor) {
    char digits[8];
    // The minor part is padded to two digits, so 2 and 1 give "2.01"; with `major_digits` 2, 0 and
    // 5 give "00.05".
    std::snprintf(digits, sizeof digits, "%02d", *minor);
    text += digits;
  } else {
    text += '?';
  }
  return text;
}

// The quotes keep an empty text, printed as "", apart from (missing).
std::string TextOrMissing(const std::optional<std::string>& code_page_text) {
  return code_page_text ? "\"" + TerminalText(*code_page_text) + "\"" : "(missing)";
}

template <typename T>
std::string NumberOrMissing(const std::optional<T>& value) {
  return value ? std::to_string(*value) : "(missing)";
}

void PrintSetText(Invocation& inv, const std::string& display_path, const SetFacts& set) {
  std::ostream& out = inv.out();
  // A set whose class could not be read is called a plain layout set.
  const bool camera = set.class_major && *set.class_major == 0;
  out << TerminalTextFromUtf8(display_path) << ": " << (camera ? "camera layout set" : "layout set")
      << ", revision " << VersionText(set.revision_major, set.revision_minor) << '\n'
      << "  title: " << TextOrMissing(set.title) << '\n'
      << "  comment: " << TextOrMissing(set.comment) << '\n'
      << "  classification: " << VersionText(set.class_major, set.class_minor, 2) << ", capability "
      << NumberOrMissing(set.capability) << '\n'
      << "  camera thumbnail: "
      << (set.camera_thumbnail ? TerminalTextFromUtf8(*set.camera_thumbnail) : "(none)") << '\n'
      << "  layouts: " << NumberOrMissing(set.count) << '\n';
  // The number printed above is the stored count, while these are the names found: a count of 5
  // with three readable entries prints 5 and then three names.
  for (const std::string& name : set.filenames) out << "    " << TerminalText(name) << '\n';
}

}  // namespace

void DescribeSet(Invocation& inv, const std::string& system_path) {
  tsl::USMParser set(system_path.c_str());
  // Made before loading, since the error report needs it as well as both printers.
  const std::string display_path = DisplayPath(system_path);
  if (std::int32_t code = set.Load(); code != tsl::kOk) {
    inv.FileError(display_path, code, DocumentErrorMessage(system_path, code));
    return;
  }
  SetFacts facts = ReadSet(set, system_path);
  if (inv.json()) {
    PrintSetJson(inv, display_path, facts);
  } else {
    PrintSetText(inv, display_path, facts);
  }
}

}  // namespace cli
