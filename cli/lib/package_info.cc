// SPDX-License-Identifier: Apache-2.0
#include "cli/lib/package_info.h"

#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "cli/lib/cli_paths.h"
#include "cli/lib/cli_text.h"
#include "cli/lib/command.h"
#include "cli/lib/error_message.h"
#include "cli/lib/json_writer.h"
#include "cli/lib/layout_header_json.h"
#include "cli/lib/utf8_text.h"
#include "sdk/library/tsl_error.h"
#include "sdk/package/package_tsl.h"

namespace cli {

namespace {

// `type` and `sub` are the numbers the entry was asked for with; `entry` is what the package
// answered.
struct FileFacts {
  std::int32_t type;
  std::int32_t sub;
  tsl::PTSLEntryRecord entry;
};

// `files` keeps the order in which ReadPackage() asks: by kind of file, then by number within the
// kind. Both printers follow it.
struct LayoutFacts {
  std::string name;
  tsl::TSLLayoutHeader header;
  tsl::PTSLCountsRecord counts;
  std::vector<FileFacts> files;
};

// The set members hold something only when `has_set` is true, which ReadPackage() sets for any
// kind other than 0. Otherwise they stay empty or zero and must not be printed.
struct PackageFacts {
  std::uint8_t kind = 0;
  bool has_set = false;
  std::string set_name;
  tsl::TSLLayoutHeader set_header{};
  tsl::PTSLSetRecord set{};
  std::vector<LayoutFacts> layouts;
};

// Reads everything through the reader operations; returns their first
// failure's code (7003 past the last layout ends the list, it is no failure).
std::int32_t ReadPackage(const std::string& system_path, PackageFacts* facts) {
  tsl::PackageTSL package;
  tsl::TSLPath path;
  path.Assign(system_path);
  if (std::int32_t code = package.Open(path)) return code;
  if (std::int32_t code = package.GetKind(&facts->kind)) return code;
  // One buffer serves the set's name and then each layout's name, so every name is copied into a
  // string before the next call overwrites it.
  char name[256] = {};
  if (facts->kind != 0) {
    if (std::int32_t code = package.GetSetHeader(name, &facts->set_header, &facts->set)) return code;
    facts->has_set = true;
    facts->set_name = name;
  }
  // No count of layouts is asked for: the index rises until the reader says it is past the end.
  // With two layouts, 0 and 1 are read and 2 ends the loop.
  for (std::int32_t index = 0;; ++index) {
    LayoutFacts layout{};
    std::int32_t code = package.GetLayoutHeader(index, name, &layout.header);
    if (code == tsl::kErrPackageIndex) return tsl::kOk;  // and the package is closed
    if (code != tsl::kOk) return code;
    layout.name = name;
    if (std::int32_t code = package.GetFileCounts(index, &layout.counts)) return code;
    // The files that belong to the set as a whole are asked for under layout 0 only, so they are
    // listed once and not again with each layout.
    const bool first_of_set = index == 0 && facts->has_set;
    const bool camera_thumbnail = first_of_set && facts->set.camera_thumbnail[0] != '\0';
    // Pairs each type with the number of files to ask for; a count of 0 skips the type. A set's
    // first layout with 2 attachments, 1 thumbnail, no pictures and no camera thumbnail gives 1 +
    // 2 + 1 + 0 + 0 + 1 = 5 entries.
    const std::pair<std::int32_t, std::int32_t> kinds[] = {
        {tsl::kFileLayout, 1},
        {tsl::kFileAttachment, layout.counts.attachments},
        {tsl::kFileThumbnail, layout.counts.thumbnails},
        {tsl::kFilePicture, layout.counts.pictures},
        {tsl::kFileCameraThumbnail, camera_thumbnail ? 1 : 0},
        {tsl::kFileSetDocument, first_of_set ? 1 : 0},
    };
    for (const auto& [type, count] : kinds) {
      for (std::int32_t sub = 0; sub < count; ++sub) {
        FileFacts file{type, sub, {}};
        if (std::int32_t code = package.GetFileInfo(index, type, sub, &file.entry)) return code;
        layout.files.push_back(file);
      }
    }
    // Appended only when all its files have been read. The moved-from `layout` is not used again,
    // as each pass makes a new one.
    facts->layouts.push_back(std::move(layout));
  }
}

// Any value other than 0 and 1 gets the last name; both printers therefore also give the number
// itself.
const char* KindName(std::uint8_t kind) {
  return kind == 0 ? "package of layouts" : kind == 1 ? "layout set package" : "camera layout set package";
}

// `display_path` is already UTF-8 and goes in as it is, while texts out of the package are in the
// code page and must pass through CodePageToUtf8() first.
void PrintJson(Invocation& inv, const std::string& display_path, const PackageFacts& p) {
  JsonWriter json;
  json.BeginObject().Key("kind").String("package").Key("path").String(display_path);
  // The "set" key is written before the branch, so it is present for every package: an object for
  // a set, null for kind 0.
  json.Key("package_kind").Int(p.kind).Key("set");
  if (p.has_set) {
    json.BeginObject()
        .Key("name").String(CodePageToUtf8(p.set_name))
        .Key("title").String(CodePageToUtf8(p.set_header.title))
        .Key("comment").String(CodePageToUtf8(p.set_header.comment))
        .Key("classification").BeginObject()
        .Key("major").Int(p.set.classification_major)
        .Key("minor").Int(p.set.classification_minor)
        .EndObject()
        .Key("capability").Int(p.set.capability)
        .Key("count").Int(p.set.count)
        .Key("camera_thumbnail").String(CodePageToUtf8(p.set.camera_thumbnail))
        .EndObject();
  } else {
    json.Null();
  }
  json.Key("layouts").BeginArray();
  for (const LayoutFacts& layout : p.layouts) {
    json.BeginObject().Key("name").String(CodePageToUtf8(layout.name)).Key("header").BeginObject();
    WriteLayoutHeaderMembers(json, layout.header);
    json.EndObject();
    json.Key("counts").BeginObject()
        .Key("attachments").Int(layout.counts.attachments)
        .Key("thumbnails").Int(layout.counts.thumbnails)
        .Key("pictures").Int(layout.counts.pictures)
        .EndObject();
    json.Key("files").BeginArray();
    for (const FileFacts& file : layout.files) {
      json.BeginObject()
          .Key("type").Int(file.type)
          .Key("sub").Int(file.sub)
          .Key("folder").String(CodePageToUtf8(file.entry.folder))
          .Key("name").String(CodePageToUtf8(file.entry.name))
          .Key("offset").Int(file.entry.offset)
          .Key("size").Int(file.entry.size)
          .EndObject();
    }
    json.EndArray().EndObject();
  }
  json.EndArray().EndObject();
  inv.PrintJson(json);
}

void PrintText(Invocation& inv, const std::string& display_path, const PackageFacts& p) {
  std::ostream& out = inv.out();
  // `kind` is a std::uint8_t, which a stream would print as a character; int{} makes it a number.
  // The path takes the UTF-8 variant of TerminalText(), unlike the package's own texts below.
  out << TerminalTextFromUtf8(display_path) << ": " << KindName(p.kind) << " (kind " << int{p.kind} << "), "
      << p.layouts.size() << (p.layouts.size() == 1 ? " layout\n" : " layouts\n");
  if (p.has_set) {
    char classification[16];
    // Two digits each: major 3 and minor 7 give "03.07". snprintf cuts what would not fit into the
    // 16 bytes.
    std::snprintf(classification, sizeof classification, "%02d.%02d", p.set.classification_major,
                  p.set.classification_minor);
    out << "  set: " << TerminalText(p.set_name) << " \"" << TerminalText(p.set_header.title) << "\", class "
        << classification << ", capability " << p.set.capability << ", count " << p.set.count
        << ", camera thumbnail \"" << TerminalText(p.set.camera_thumbnail) << "\"\n";
  }
  for (std::size_t i = 0; i < p.layouts.size(); ++i) {
    const LayoutFacts& layout = p.layouts[i];
    out << "  layout " << i << ": " << TerminalText(layout.name) << " \"" << TerminalText(layout.header.title)
        << "\", paper " << TerminalText(layout.header.paper_name) << "; " << layout.counts.attachments
        << " attachments, " << layout.counts.thumbnails << " thumbnails, " << layout.counts.pictures
        << " pictures\n";
    for (const FileFacts& file : layout.files) {
      out << "    type " << file.type << " #" << file.sub << ": ";
      // A file without a folder is printed by its name alone, with no leading backslash.
      if (file.entry.folder[0] != '\0') out << TerminalText(file.entry.folder) << "\\";
      out << TerminalText(file.entry.name) << ", " << file.entry.size << " bytes at " << file.entry.offset
          << '\n';
    }
  }
}

}  // namespace

// The whole package is read before anything is printed, so a failure at a late layout gives one
// error and no half-written description. Facts gathered up to then are dropped.
void DescribePackage(Invocation& inv, const std::string& system_path) {
  const std::string display_path = DisplayPath(system_path);
  PackageFacts facts;
  if (std::int32_t code = ReadPackage(system_path, &facts)) {
    inv.FileError(display_path, code, PackageErrorMessage(PackageStep::kRead, code));
    return;
  }
  if (inv.json()) {
    PrintJson(inv, display_path, facts);
  } else {
    PrintText(inv, display_path, facts);
  }
}

}  // namespace cli
