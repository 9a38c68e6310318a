// SPDX-License-Identifier: Apache-2.0
#include "sdk/package/ptsl_unpack_analize.h"

#include <algorithm>
#include <exception>

#include "sdk/document/tsl_parser.h"
#include "sdk/document/usm_parser.h"
#include "sdk/library/tsl_error.h"
#include "sdk/library/tsl_path_util.h"
#include "sdk/package/parse_round.h"
#include "sdk/package/ptsl_format.h"
#include "sdk/package/ptsl_layout_facts.h"
#include "sdk/package/ptsl_names.h"
#include "sdk/package/tsl_sdk_pack.h"

namespace tsl {

namespace {

using package_format::kAttachmentGroup;
using package_format::kLayoutGroup;

// A packed layout or set document larger than any reader takes could be
// unpacked but never opened again; it is also read whole into memory here.
void CheckDocumentSize(const PTSLEntryRecord& entry) {
  if (entry.size > kMaxDocumentSize) Raise(kErrFormat);
}

}  // namespace

PTSLUnpackAnalize::PTSLUnpackAnalize() = default;
PTSLUnpackAnalize::~PTSLUnpackAnalize() = default;

void PTSLUnpackAnalize::Clear() {
  layouts_.clear();
  set_parser_.reset();
  reader_.Clear();
  set_document_ = PTSLEntryRecord{};
  camera_thumbnail_ = PTSLEntryRecord{};
}

void PTSLUnpackAnalize::Open(std::string_view path, const LayoutSink& sink) {
  Clear();
  try {
    reader_.Open(path);
    OpenSetDocument();
    ReadLayouts(sink);
  } catch (...) {
    Clear();
    throw;
  }
}

const PTSLLayoutFileInfo& PTSLUnpackAnalize::layout(int index) const {
  if (index < 0 || index >= LayoutCount()) Raise(kErrPackageIndex);
  return layouts_[static_cast<std::size_t>(index)];
}

// The entry record of the packed file `name`, to be unpacked into `folder`.
PTSLEntryRecord PTSLUnpackAnalize::Entry(std::string_view folder, std::string_view name) const {
  PTSLEntryRecord entry{};
  reader_.Find(name, &entry.offset, &entry.size);
  package_names::CopyToField(folder, entry.folder, sizeof entry.folder);
  package_names::CopyToField(name, entry.name, sizeof entry.name);
  return entry;
}

// The entry of a related-file value written in a layout text: its folder
// part says where it goes, its name part which packed file it is.
PTSLEntryRecord PTSLUnpackAnalize::EntryOfValue(std::string_view value) const {
  if (value.empty()) return PTSLEntryRecord{};
  std::string folder, name;
  package_names::SplitFolderAndName(value, &folder, &name);
  return Entry(folder, name);
}

void PTSLUnpackAnalize::OpenSetDocument() {
  for (std::uint32_t i = 0; i < reader_.FileCount(kAttachmentGroup); ++i) {
    std::string name = reader_.EntryName(kAttachmentGroup, i);
    if (!EndsWithUsmExtension(name.c_str())) continue;
    set_document_ = Entry("", name);
    CheckDocumentSize(set_document_);
    std::string text = reader_.ReadWholeEntry(name);
    auto parser = std::make_unique<USMParser>();
    if (std::int32_t code = parser->Parse(text.data(), text.size())) Raise(code);
    char value[kEntryTextSize] = {};
    if (parser->GetValue("HEADER", "HdDSCThumbnail", value, sizeof value, -1, true) && value[0] != '\0') {
      camera_thumbnail_ = EntryOfValue(value);
    }
    set_parser_ = std::move(parser);
    return;
  }
}

// The reader is used by this thread only, as it reads through its windows;
// the parsing threads only look names up in its tables. While the layouts
// of one round are handed on, those of the next are being parsed.
void PTSLUnpackAnalize::ReadLayouts(const LayoutSink& sink) {
  // Layouts read and parsed per round: bounds what is held at once.
  constexpr std::uint32_t kRound = 256;
  // Below this many layouts starting threads costs more than it saves.
  constexpr std::uint32_t kOnThreadsFrom = 64;
  auto take = [&](PTSLLayoutFileInfo info) {
    if (sink) {
      sink(info);
    } else {
      layouts_.push_back(std::move(info));
    }
  };
  const std::uint32_t count = reader_.FileCount(kLayoutGroup);
  const unsigned threads = ParseThreads(count, kOnThreadsFrom);
  if (threads == 0) {
    TSL_SDK_PACK sdk;
    for (std::uint32_t i = 0; i < count; ++i) take(ParseLayout(&sdk, ReadLayoutText(i)));
    return;
  }
  // A layout that cannot be read ends its round there: those before it
  // still come first, as they would one by one.
  using Round = ParseRound<LayoutText, PTSLLayoutFileInfo>;
  Round rounds[2];
  auto start = [&](Round& round, std::uint32_t first) {
    round.Clear();
    try {
      for (std::uint32_t i = first; i < std::min(count, first + kRound); ++i) round.texts.push_back(ReadLayoutText(i));
    } catch (...) {
      round.unread = std::current_exception();
    }
    round.Start(threads, [this](TSL_SDK_PACK* sdk, const LayoutText& text) { return ParseLayout(sdk, text); });
  };
  start(rounds[0], 0);
  for (std::uint32_t first = 0, r = 0; first < count; first += kRound, r ^= 1) {
    Round& round = rounds[r];
    round.Join();
    if (!round.unread && first + kRound < count) start(rounds[r ^ 1], first + kRound);
    round.Deliver([&](LayoutText&, PTSLLayoutFileInfo& info) { take(std::move(info)); });
  }
}

PTSLUnpackAnalize::LayoutText PTSLUnpackAnalize::ReadLayoutText(std::uint32_t index) const {
  LayoutText layout;
  std::string name = reader_.EntryName(kLayoutGroup, index);
  layout.entry = Entry("", name);
  CheckDocumentSize(layout.entry);
  layout.text = reader_.ReadWholeEntry(name);
  return layout;
}

PTSLLayoutFileInfo PTSLUnpackAnalize::ParseLayout(TSL_SDK_PACK* sdk, const LayoutText& layout) const {
  PTSLLayoutFileInfo info{};
  info.layout = layout.entry;
  PTSLLayoutFacts facts = ReadLayoutFactsWith(sdk, layout.text, {});
  info.header = facts.header;
  info.thumbnail = EntryOfValue(facts.thumbnail_value);
  info.sound = EntryOfValue(facts.sound_value);
  for (const PTSLLayoutFacts::Picture& picture : facts.pictures) info.pictures.push_back(EntryOfValue(picture.name));
  return info;
}

}  // namespace tsl
