#include "sdk/package/ptsl_unpack_analize.h"

#include "sdk/document/tsl_parser.h"
#include "sdk/document/usm_parser.h"
#include "sdk/library/tsl_error.h"
#include "sdk/library/tsl_path_util.h"
#include "sdk/package/ptsl_format.h"
#include "sdk/package/ptsl_layout_facts.h"
#include "sdk/package/ptsl_names.h"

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
    for (std::uint32_t i = 0; i < reader_.FileCount(kLayoutGroup); ++i) {
      if (sink) {
        sink(ReadLayout(i));
      } else {
        layouts_.push_back(ReadLayout(i));
      }
    }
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

PTSLLayoutFileInfo PTSLUnpackAnalize::ReadLayout(std::uint32_t index) const {
  PTSLLayoutFileInfo info{};
  std::string name = reader_.EntryName(kLayoutGroup, index);
  info.layout = Entry("", name);
  CheckDocumentSize(info.layout);
  PTSLLayoutFacts facts;
  {
    std::string text = reader_.ReadWholeEntry(name);
    facts = ReadLayoutFactsFromMemory(text);
  }
  info.header = facts.header;
  info.thumbnail = EntryOfValue(facts.thumbnail_value);
  info.sound = EntryOfValue(facts.sound_value);
  for (const PTSLLayoutFacts::Picture& picture : facts.pictures) info.pictures.push_back(EntryOfValue(picture.name));
  return info;
}

}  // namespace tsl
