// SPDX-License-Identifier: Apache-2.0
#include "sdk/package/ptsl_pack_analize.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "platform/file.h"
#include "platform/file_probe.h"
#include "platform/file_system.h"
#include "platform/folder_handle.h"
#include "platform/host_path.h"
#include "platform/symbolic_link.h"
#include "sdk/document/tsl_parser.h"
#include "sdk/document/usm_parser.h"
#include "sdk/library/tsl_error.h"
#include "sdk/library/tsl_path.h"
#include "sdk/library/tsl_path_util.h"
#include "sdk/package/parse_round.h"
#include "sdk/package/ptsl_format.h"
#include "sdk/package/ptsl_layout_facts.h"
#include "sdk/package/ptsl_names.h"
#include "sdk/package/ptsl_records.h"
#include "sdk/package/tsl_sdk_pack.h"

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

RelatedFileProblem CheckRelatedFile(std::string_view resolved, std::string_view layout,
                                    platform::FileIdentity* identity, platform::FilePlace* place) {
  if (resolved.empty()) return RelatedFileProblem::kMissing;
  platform::File file;
  if (std::error_code error = file.Open(resolved, platform::File::Mode::kRead)) {
    if (error == std::errc::no_such_file_or_directory) return RelatedFileProblem::kMissing;
    if (error == std::errc::is_a_directory || error == std::errc::invalid_argument) {
      return RelatedFileProblem::kNotRegular;
    }
    return RelatedFileProblem::kUnreadable;
  }
  std::string_view folder = layout.substr(0, std::min(layout.size(), package_names::LastBackslash(layout)));
  if (platform::ReachedThroughLinkOutside(file, resolved, folder)) return RelatedFileProblem::kLinkLeadsOut;
  platform::FileIdentity seen;
  if (!platform::IdentifyAtOpen(file, &seen).ok()) return RelatedFileProblem::kUnreadable;
  if (identity != nullptr) *identity = seen;
  if (place != nullptr) *place = file.Place();
  return RelatedFileProblem::kNone;
}

void PTSLPackAnalize::Clear() {
  for (auto& list : groups_) list.clear();
  analysed_ = PTSLPackage::Analysed{};
  name_slots_.clear();
  name_count_ = 0;
}

void PTSLPackAnalize::ReserveNames(std::size_t count) {
  if (count <= name_slots_.size() / 2) return;
  std::size_t size = 16;
  while (size / 2 < count) size *= 2;
  std::vector<NameSlot> slots(size);
  const std::size_t mask = size - 1;
  for (const NameSlot& slot : name_slots_) {
    if (slot.group < 0) continue;
    std::size_t s = static_cast<std::size_t>(slot.hash) & mask;
    while (slots[s].group >= 0) s = (s + 1) & mask;
    slots[s] = slot;
  }
  name_slots_.swap(slots);
}

void PTSLPackAnalize::AnalyzeLayouts(const std::vector<std::string>& layouts, std::string_view output) {
  if (layouts.empty()) Raise(kErrPackageRequest);
  if (platform::PathExists(output)) Raise(kErrPackageExists);
  Clear();
  // A layout usually brings a thumbnail and a few pictures: room for them
  // spares thousands of layouts most of the growing of the lists.
  ReserveNames(layouts.size() * 5);
  for (int g = 0; g < package_format::kGroupCount; ++g) {
    const std::size_t expected = g == kLayoutGroup || g == kThumbnailGroup ? layouts.size()
                                 : g == kPictureGroup                      ? layouts.size() * 3
                                                                           : 0;
    groups_[g].reserve(expected);
    analysed_.identities[g].reserve(expected);
    analysed_.places[g].reserve(expected);
  }
  analysed_.layout_digests.reserve(layouts.size());
  try {
    CollectLayouts(layouts, kErrPackageRequest);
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

    platform::FileIdentity set_identity;
    if (!platform::IdentifyPath(set, &set_identity).ok() || !set_identity.regular)
      Raise(kErrPackageRequest);
    Add(set, kAttachmentGroup, set_identity);

    if (parser.GetValue("HEADER", "HdDSCThumbnail", value, sizeof value, -1, true) && value[0] != '\0') {
      TSLPath folder, resolved;
      folder.Assign(set);
      if (FolderOf(&folder) != 0 || ResolvePath(value, folder.c_str(), &resolved) != 0 ||
          !platform::PathExists(resolved.view())) {
        Raise(kErrSetMemberMissing);
      }
      platform::FileIdentity identity;
      platform::FilePlace place;
      RelatedFileProblem problem = CheckRelatedFile(resolved.view(), set, &identity, &place);
      if (problem == RelatedFileProblem::kUnreadable) Raise(kErrFile);
      if (problem != RelatedFileProblem::kNone) Raise(kErrSetMemberMissing);
      Add(WithNameOf(std::string(resolved.view()), value), kAttachmentGroup, identity, std::move(place));
    }

    std::int32_t count = 0;
    if (std::int32_t code = parser.GetCount(&count)) Raise(code);
    // The layouts named before one whose name cannot be read are collected
    // (and fail) first, as they would one by one.
    std::vector<std::string> layouts;
    std::int32_t unnamed = kOk;
    for (std::int32_t i = 0; i < count && unnamed == kOk; ++i) {
      char name[kEntryTextSize] = {};
      unnamed = parser.GetFilename(i, name, sizeof name);
      if (unnamed == kOk) layouts.push_back(BesidePath(set, name));
    }
    CollectLayouts(layouts, kErrSetMemberMissing);
    if (unnamed != kOk) Raise(unnamed);
  } catch (...) {
    Clear();
    throw;
  }
}

PTSLPackAnalize::LayoutRead PTSLPackAnalize::ReadLayout(const std::string& path, std::int32_t missing) {
  // The document is read here, once, and parsed from memory: the writer
  // checks the bytes it copies against these.
  LayoutRead layout;
  layout.path = path;
  platform::File file;
  if (std::error_code error = file.Open(path, platform::File::Mode::kRead)) {
    Raise(error == std::errc::no_such_file_or_directory ? missing : kErrFile);
  }
  if (!platform::IdentifyAtOpen(file, &layout.identity).ok() ||
      layout.identity.size > kMaxDocumentSize)
    Raise(kErrFile);
  layout.text.resize(static_cast<std::size_t>(layout.identity.size));
  std::size_t done = 0;
  if (file.Read(layout.text.data(), layout.text.size(), &done) || done != layout.text.size()) Raise(kErrFile);
  layout.place = file.Place();
  return layout;
}

// Reading the layouts, looking at their related files and collecting them
// stay on this thread, in order (the lookups of a scope belong to the thread
// that opened it); only parsing, which touches nothing but the text, goes to
// helper threads, a round of layouts at a time, the next round parsed while
// this one is collected. Whatever fails first one by one fails first here.
void PTSLPackAnalize::CollectLayouts(const std::vector<std::string>& paths, std::int32_t missing) {
  // Below this many layouts starting threads costs more than it saves.
  constexpr std::size_t kOnThreadsFrom = 256;
  // What one round holds at most: bounds the texts held at once.
  constexpr std::size_t kRoundLayouts = 256;
  // The first rounds are smaller, so that parsing starts early.
  constexpr std::size_t kFirstRoundLayouts = 32;
  constexpr std::size_t kRoundBytes = std::size_t{16} << 20;
  const unsigned threads = ParseThreads(paths.size(), kOnThreadsFrom);
  if (threads == 0) {
    if (!sdk_) sdk_ = std::make_unique<TSL_SDK_PACK>();
    for (const std::string& path : paths) {
      LayoutRead layout = ReadLayout(path, missing);
      CollectRead(&layout, ReadLayoutFactsWith(sdk_.get(), layout.text, layout.path));
    }
    return;
  }
  // A layout that cannot be read ends its round there, and the reading.
  using Round = ParseRound<LayoutRead, PTSLLayoutFacts>;
  Round rounds[2];
  std::size_t next_path = 0;
  std::size_t round_layouts = kFirstRoundLayouts;
  auto start = [&](Round& round) {
    round.Clear();
    std::size_t bytes = 0;
    try {
      while (next_path < paths.size() && round.texts.size() < round_layouts && bytes < kRoundBytes) {
        round.texts.push_back(ReadLayout(paths[next_path], missing));
        ++next_path;
        bytes += round.texts.back().text.size();
      }
    } catch (...) {
      round.unread = std::current_exception();
      next_path = paths.size();
    }
    round_layouts = std::min(round_layouts * 2, kRoundLayouts);
    round.Start(threads, [](TSL_SDK_PACK* sdk, const LayoutRead& layout) {
      return ReadLayoutFactsWith(sdk, layout.text, layout.path);
    });
  };
  // The next round is read while this one is parsed, and parsed while this
  // one is collected.
  start(rounds[0]);
  for (int r = 0;; r ^= 1) {
    Round& round = rounds[r];
    const bool more = !round.unread && next_path < paths.size();
    if (more) start(rounds[r ^ 1]);
    round.Join();
    round.Deliver([this](LayoutRead& layout, const PTSLLayoutFacts& facts) { CollectRead(&layout, facts); });
    if (!more) return;
  }
}

void PTSLPackAnalize::CollectRead(LayoutRead* read, const PTSLLayoutFacts& facts) {
  LayoutRead& layout = *read;
  if (Add(layout.path, kLayoutGroup, layout.identity, std::move(layout.place))) {
    analysed_.layout_digests.push_back(PTSLPackage::DigestOf(layout.text));
  }
  std::string().swap(layout.text);  // digested: the text is not needed again
  auto related = [&](const std::string& value, const char* resolved, int group) {
    if (value.empty()) return;
    platform::FileIdentity seen;
    platform::FilePlace place;
    RelatedFileProblem problem = JudgeRelatedFile(resolved, layout.path, &seen, &place);
    if (problem == RelatedFileProblem::kUnreadable) Raise(kErrFile);
    if (problem != RelatedFileProblem::kNone) Raise(kErrRelatedFileMissing);
    Add(WithNameOf(resolved, value), group, seen, std::move(place));
  };
  related(facts.thumbnail_value, facts.header.thumbnail_path.c_str(), kThumbnailGroup);
  related(facts.sound_value, facts.header.sound_path.c_str(), kAttachmentGroup);
  for (const PTSLLayoutFacts::Picture& picture : facts.pictures) {
    related(picture.name, picture.path.c_str(), kPictureGroup);
  }
}

RelatedFileProblem PTSLPackAnalize::JudgeRelatedFile(std::string_view resolved, std::string_view layout,
                                                     platform::FileIdentity* identity, platform::FilePlace* place) {
  if (resolved.empty()) return RelatedFileProblem::kMissing;
  // The usual related file, a regular file reached through no link at all,
  // is judged by one look; it is opened once, to be copied. Whether it can
  // be read is known then (and fails the pack as an unreadable file would
  // here).
  const std::error_code error = probe_.Look(resolved, identity, place);
  if (!error) return RelatedFileProblem::kNone;
  if (error == std::errc::no_such_file_or_directory) return RelatedFileProblem::kMissing;
  if (error == std::errc::is_a_directory || error == std::errc::invalid_argument) {
    return RelatedFileProblem::kNotRegular;
  }
  // A link on the way may stay inside the layout's folder: that, and what
  // the look could not tell, is judged on the open file.
  return CheckRelatedFile(resolved, layout, identity, place);
}

// Adds `path` to `group`; false when the same file is already packed.
bool PTSLPackAnalize::Add(const std::string& path, int group, const platform::FileIdentity& identity,
                          platform::FilePlace place) {
  std::string_view name = package_names::FileNamePart(path);
  if (name.size() > package_format::kMaxNameLength) Raise(kErrNameTooLong);
  // Names are folded as the lookup of paths folds them, so that two names an
  // unpack would take for one ("é" and "É") never both go in.
  const std::string folded = platform::FoldedName(name);
  const std::uint64_t hash = std::hash<std::string_view>{}(folded);
  ReserveNames(name_count_ + 1);
  const std::size_t mask = name_slots_.size() - 1;
  std::size_t s = static_cast<std::size_t>(hash) & mask;
  for (; name_slots_[s].group >= 0; s = (s + 1) & mask) {
    const NameSlot& slot = name_slots_[s];
    if (slot.hash != hash) continue;
    const std::string& packed = groups_[static_cast<std::size_t>(slot.group)][slot.index];
    if (platform::FoldedName(package_names::FileNamePart(packed)) != folded) continue;
    // The whole paths are folded only for a name met twice.
    if (platform::FoldedName(std::string_view(packed).substr(0, kMaxPathLength)) ==
        platform::FoldedName(std::string_view(path).substr(0, kMaxPathLength))) {
      return false;  // the same file, already packed
    }
    Raise(kErrNameClash);
  }
  if (group < 0 || group >= package_format::kGroupCount) Raise(kErrGroup);
  name_slots_[s] = NameSlot{hash, groups_[static_cast<std::size_t>(group)].size(), group};
  ++name_count_;
  groups_[static_cast<std::size_t>(group)].push_back(path);
  analysed_.identities[static_cast<std::size_t>(group)].push_back(identity);
  analysed_.places[static_cast<std::size_t>(group)].push_back(std::move(place));
  return true;
}

}  // namespace tsl
