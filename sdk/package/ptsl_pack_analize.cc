#include "sdk/package/ptsl_pack_analize.h"

#include <memory>

#include "platform/file_system.h"
#include "sdk/document/usm_parser.h"
#include "sdk/library/tsl_error.h"
#include "sdk/library/tsl_path.h"
#include "sdk/library/tsl_path_util.h"
#include "sdk/package/ptsl_format.h"
#include "sdk/package/ptsl_layout_facts.h"
#include "sdk/package/ptsl_names.h"
#include "sdk/package/ptsl_records.h"

namespace tsl {

namespace {

using package_format::kAttachmentGroup;
using package_format::kLayoutGroup;
using package_format::kPictureGroup;
using package_format::kThumbnailGroup;

// `path` with everything after its last backslash replaced by the file-name
// part of `value`, so the stored name is spelled as the layout writes it.
std::string WithNameOf(const std::string& path, std::string_view value) {
  std::size_t cut = package_names::LastBackslash(path);
  std::string result = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  result += package_names::FileNamePart(value);
  if (result.size() > kMaxPathLength) result.resize(kMaxPathLength);
  return result;
}

// The folder part of `path` followed by `value` (which may name sub-folders).
std::string BesidePath(const std::string& path, std::string_view value) {
  std::size_t cut = package_names::LastBackslash(path);
  std::string result = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  result += value;
  if (result.size() > kMaxPathLength) result.resize(kMaxPathLength);
  return result;
}

}  // namespace

PTSLPackAnalize::PTSLPackAnalize() = default;
PTSLPackAnalize::~PTSLPackAnalize() = default;

void PTSLPackAnalize::Clear() {
  for (auto& list : groups_) list.clear();
}

void PTSLPackAnalize::AnalyzeLayouts(const std::vector<std::string>& layouts, std::string_view output) {
  if (layouts.empty()) Raise(kErrPackageRequest);
  if (platform::PathExists(output)) Raise(kErrPackageExists);
  Clear();
  try {
    for (const std::string& layout : layouts) {
      if (!platform::PathExists(layout)) Raise(kErrPackageRequest);
      CollectLayout(layout);
    }
  } catch (...) {
    Clear();
    throw;
  }
}

void PTSLPackAnalize::AnalyzeLayoutSet(std::string_view set_path, std::string_view output) {
  Clear();
  try {
    if (platform::PathExists(output)) Raise(kErrPackageExists);
    if (!platform::PathExists(set_path)) Raise(kErrPackageRequest);
    const std::string set(set_path);
    USMParser parser(set.c_str());
    if (std::int32_t code = parser.Load(nullptr)) Raise(code);

    char value[kEntryTextSize] = {};
    if (!parser.GetValue("HEADER", "HdRevision", value, sizeof value, -1, false)) Raise(kErrSetKeyMissing);
    std::uint8_t major = 0;
    if (std::int32_t code = parser.GetRevision(&major)) Raise(code);
    if (major != 1) Raise(kErrSetRevision);

    Add(set, kAttachmentGroup);

    if (parser.GetValue("HEADER", "HdDSCThumbnail", value, sizeof value, -1, true) && value[0] != '\0') {
      TSLPath folder, resolved;
      folder.Assign(set);
      if (FolderOf(&folder) != 0 || ResolvePath(value, folder.c_str(), &resolved) != 0 ||
          !platform::PathExists(resolved.view())) {
        Raise(kErrSetMemberMissing);
      }
      Add(WithNameOf(std::string(resolved.view()), value), kAttachmentGroup);
    }

    std::int32_t count = 0;
    if (std::int32_t code = parser.GetCount(&count)) Raise(code);
    for (std::int32_t i = 0; i < count; ++i) {
      char name[kEntryTextSize] = {};
      if (std::int32_t code = parser.GetFilename(i, name, sizeof name)) Raise(code);
      std::string layout = BesidePath(set, name);
      if (!platform::PathExists(layout)) Raise(kErrSetMemberMissing);
      CollectLayout(layout);
    }
  } catch (...) {
    Clear();
    throw;
  }
}

void PTSLPackAnalize::CollectLayout(const std::string& path) {
  PTSLLayoutFacts facts = ReadLayoutFacts(path);
  Add(path, kLayoutGroup);
  auto related = [&](const std::string& value, const char* resolved, int group) {
    if (value.empty()) return;
    if (resolved[0] == '\0' || !platform::PathExists(resolved)) Raise(kErrRelatedFileMissing);
    Add(WithNameOf(resolved, value), group);
  };
  related(facts.thumbnail_value, facts.header.thumbnail_path.c_str(), kThumbnailGroup);
  related(facts.sound_value, facts.header.sound_path.c_str(), kAttachmentGroup);
  for (const PTSLLayoutFacts::Picture& picture : facts.pictures) {
    related(picture.name, picture.path.c_str(), kPictureGroup);
  }
}

void PTSLPackAnalize::Add(const std::string& path, int group) {
  std::string_view name = package_names::FileNamePart(path);
  if (name.size() > package_format::kMaxNameLength) Raise(kErrNameTooLong);
  for (const auto& list : groups_) {
    for (const std::string& packed : list) {
      if (!package_names::SameNameNoCase(package_names::FileNamePart(packed), name)) continue;
      if (package_names::SameNameNoCase(std::string_view(packed).substr(0, kMaxPathLength),
                                        std::string_view(path).substr(0, kMaxPathLength))) {
        return;  // the same file, already packed
      }
      Raise(kErrNameClash);
    }
  }
  if (group < 0 || group >= package_format::kGroupCount) Raise(kErrGroup);
  groups_[static_cast<std::size_t>(group)].push_back(path);
}

}  // namespace tsl
