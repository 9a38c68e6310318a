// SPDX-License-Identifier: Apache-2.0
#include "catalog/entry_builder.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "app/path_text.h"
#include "catalog/header_fields.h"
#include "catalog/margin_class.h"
#include "catalog/set_members.h"
#include "catalog/text_fit.h"
#include "catalog/thumbnail_picture.h"
#include "sdk/library/tsl_error.h"
#include "sdk/package/package_tsl.h"

namespace catalog {
namespace {

constexpr char kCameraClassText[] = "LAYOUT_CLASS_DSC";
constexpr char kCameraPaperPrefix[] = "DSC_";

// The four margins of a package's layout header as the header text writes them.
std::string MarginText(const std::int32_t (&margins)[4]) {
  char text[64];
  std::snprintf(text, sizeof(text), "%d,%d,%d,%d", margins[0], margins[1], margins[2], margins[3]);
  return text;
}

}  // namespace

EntryBuilder::EntryBuilder(const app::CLayoutDeskApp& app, const PaperIconTable& paper_table,
                           ThumbnailList* thumbnails, CatalogCounts* counts)
    : app_(&app), paper_table_(&paper_table), thumbnails_(thumbnails), counts_(counts) {}

std::string EntryBuilder::GetText(std::string_view key) const { return app_->GetText(key); }

std::unique_ptr<CatalogEntry> EntryBuilder::Build(std::string_view path) {
  ++counts_->entries_built;
  auto entry = std::make_unique<CatalogEntry>();
  entry->paper_position = paper_table_->size();
  entry->paper_flags.assign(static_cast<std::size_t>(paper_table_->size()), 0);
  if (app::UpperExtensionOf(path) == ".USD") {
    ReadLayoutDocument(path, entry.get());
  } else if (app::UpperExtensionOf(path) == ".USM") {
    ReadLayoutSet(path, entry.get());
  } else if (app::UpperExtensionOf(path) == ".FDP") {
    ReadPackage(path, entry.get());
  }
  // Any other extension keeps the zero fields: thumbnail 0, kind 0, no title.
  entry->path = path;
  entry->name = app::PathFileName(path, true);
  Finish(entry.get());
  return entry;
}

void EntryBuilder::AddPaper(const std::string& paper, const std::string& margins, std::uint8_t kind,
                            bool single, CatalogEntry* entry) const {
  const std::int32_t index = paper_table_->IndexOf(paper);
  if (index == paper_table_->not_supported_index()) return;
  // A paper counts only where the text table names it (for camera layout
  // sets under its camera name).
  if (GetText(kind == kKindCameraSet ? kCameraPaperPrefix + paper : paper).empty()) return;
  std::int32_t& flags = entry->paper_flags[static_cast<std::size_t>(index)];
  if (single) {
    flags = MarginClass(margins);
    entry->paper_position = index + 1;
  } else {
    flags |= MarginClass(margins);
  }
}

void EntryBuilder::ReadLayoutDocument(std::string_view path, CatalogEntry* entry) {
  HeaderFields fields;
  ReadHeaderFields(path, &fields);
  entry->title = fields.title;
  entry->thumbnail_index = ThumbnailFor(path, fields.thumbnail);
  AddPaper(fields.paper, fields.margins, kKindLayout, true, entry);
  entry->kind = kKindLayout;
}

void EntryBuilder::ReadLayoutSet(std::string_view path, CatalogEntry* entry) {
  // One read of the set document gives its header keys and its members; an
  // unreadable one has neither.
  std::string text;
  ReadSetDocument(path, &text);
  const HeaderFields fields = HeaderFieldsOf(text);
  if (IsCameraClassification(fields.classification)) {
    entry->kind = kKindCameraSet;
    entry->class_caption = FitText(GetText(kCameraClassText), kCaptionBytes);
  } else {
    entry->kind = kKindLayoutSet;
  }
  entry->title = fields.title;
  std::vector<std::string> members;
  AppendSetMembers(text, &members);
  // The set's thumbnail is its first member's; a set without members has none.
  entry->thumbnail_index = kNoThumbnail;
  const std::string folder = app::PathFolder(path);
  for (std::size_t i = 0; i < members.size(); ++i) {
    HeaderFields member;
    ReadHeaderFields(app::MakeFullPath(folder, members[i]), &member);
    if (i == 0) entry->thumbnail_index = ThumbnailFor(path, member.thumbnail);
    AddPaper(member.paper, member.margins, entry->kind, false, entry);
  }
  entry->paper_position = 0;
}

std::int32_t EntryBuilder::PackageThumbnail(tsl::PackageTSL& package, std::string_view path,
                                            std::int32_t layout) {
  // The bytes are read when the picture is first asked for: the package's
  // tables already checked that they lie inside it.
  if (PackageThumbnailSize(package, layout) == 0) return kNoThumbnail;
  return AddThumbnail(
      ThumbnailSource{ThumbnailSource::Kind::kPackage, std::string(path), {}, layout});
}

void EntryBuilder::ReadPackage(std::string_view path, CatalogEntry* entry) {
  // Whatever fails below leaves no paper flag set, which Finish() marks as
  // not supported.
  entry->thumbnail_index = kNoThumbnail;
  tsl::PackageTSL package;
  tsl::TSLPath package_path;
  package_path.Assign(path);  // a path too long stays empty and fails to open
  package.Open(package_path);
  std::uint8_t kind = 0;
  if (package.GetKind(&kind) != tsl::kOk || kind > kKindCameraSet) {
    entry->kind = kKindLayout;  // no kind that the lists know
    return;
  }
  entry->kind = kind;
  if (kind == kKindCameraSet)
    entry->class_caption = FitText(GetText(kCameraClassText), kCaptionBytes);
  char name[tsl::kEntryTextSize] = {};
  tsl::TSLLayoutHeader header;
  if (kind == kKindLayout) {
    if (package.GetLayoutHeader(0, name, &header) != tsl::kOk) return;
    entry->title = FitText(header.title, kTitleBytes);
    entry->thumbnail_index = PackageThumbnail(package, path, 0);
    AddPaper(header.paper_name, MarginText(header.margins), kind, true, entry);
    return;
  }
  tsl::PTSLSetRecord set{};
  if (package.GetSetHeader(name, &header, &set) != tsl::kOk) return;
  entry->title = FitText(header.title, kTitleBytes);
  for (std::int32_t n = 0; n < set.count; ++n) {
    tsl::TSLLayoutHeader layout;
    // A failed read closes the package, so every later layout would fail
    // too: stop rather than count through a hostile layout count.
    if (package.GetLayoutHeader(n, name, &layout) != tsl::kOk) break;
    if (n == 0) entry->thumbnail_index = PackageThumbnail(package, path, 0);
    AddPaper(layout.paper_name, MarginText(layout.margins), kind, false, entry);
  }
  entry->paper_position = 0;
}

void EntryBuilder::Finish(CatalogEntry* entry) const {
  std::vector<std::int32_t>& flags = entry->paper_flags;
  for (std::int32_t& value : flags) {
    if (value & kNotSupportedFlag) value = 0;
  }
  if (std::all_of(flags.begin(), flags.end(), [](std::int32_t value) { return value == 0; })) {
    flags.back() = kNotSupportedFlag;
    entry->paper_position = paper_table_->size();
  }
  std::string tip;
  const app::CTextTable& texts = app_->text_table();
  for (std::int32_t i = 0; i < paper_table_->size(); ++i) {
    const std::int32_t value = flags[static_cast<std::size_t>(i)];
    if (value == 0) continue;
    const std::string& identifier = paper_table_->at(i).identifier;
    std::string line =
        GetText(entry->kind == kKindCameraSet ? kCameraPaperPrefix + identifier : identifier);
    if (line.empty()) line = identifier;
    if (i != paper_table_->not_supported_index()) line += " : " + MarginNames(value, texts);
    if (!tip.empty()) tip += "\r\n";
    tip += line;
  }
  entry->tip = FitText(tip, kTipBytes);
}

std::int32_t EntryBuilder::AddThumbnail(ThumbnailSource source) {
  ++counts_->thumbnails_added;
  return thumbnails_->Add(std::move(source));
}

std::int32_t EntryBuilder::ThumbnailFor(std::string_view listed_path, std::string value) {
  if (value.empty()) return kNoThumbnail;
  return AddThumbnail(ThumbnailSource{ThumbnailSource::Kind::kHeaderValue, std::string(listed_path),
                                      std::move(value), 0});
}

}  // namespace catalog
