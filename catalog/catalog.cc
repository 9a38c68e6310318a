#include "catalog/catalog.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "app/path_text.h"
#include "app/repaint_pump.h"
#include "app/wait_cursor.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/ini_reader.h"
#include "sdk/library/tsl_error.h"
#include "sdk/package/package_tsl.h"
#include "catalog/entry_order.h"
#include "catalog/header_fields.h"
#include "catalog/margin_class.h"
#include "catalog/set_members.h"
#include "catalog/text_fit.h"
#include "catalog/thumbnail_picture.h"

namespace catalog {
namespace {

// The largest thumbnail taken from a package: larger ones are left out, as
// the buffer for them could not be had.
constexpr std::uint32_t kMaxPackageThumbnailBytes = 16u << 20;

constexpr char kCameraClassText[] = "LAYOUT_CLASS_DSC";
constexpr char kCameraPaperPrefix[] = "DSC_";

bool HasExtension(std::string_view path, std::string_view upper_extension) {
  return CatalogKey(app::ExtensionOf(path)) == upper_extension;
}

// The four margins of a package's layout header as the header text writes them.
std::string MarginText(const std::int32_t (&margins)[4]) {
  char text[64];
  std::snprintf(text, sizeof(text), "%d,%d,%d,%d", margins[0], margins[1], margins[2], margins[3]);
  return text;
}

// The entries of `pattern_path` that are not folders.
std::vector<platform::FileInfo> ListFiles(const std::string& pattern_path) {
  std::vector<platform::FileInfo> entries;
  platform::FindFiles(pattern_path, &entries);
  std::erase_if(entries, [](const platform::FileInfo& info) { return info.is_directory; });
  return entries;
}

bool IsFile(const std::string& path) {
  return platform::PathExists(path) && !platform::IsFolder(path);
}

}  // namespace

std::string CatalogKey(std::string_view path) {
  std::string key(path);
  platform::UpperSingleByte(key.data(), key.size());
  return key;
}

Catalog::Catalog(const app::CLayoutDeskApp& app)
    : app_(app), paper_table_(PaperIconTable::Build(app.text_table())) {}

Catalog::~Catalog() = default;

std::string Catalog::GetText(std::string_view key) const { return app_.GetText(key); }

// --- Entries ---

const CatalogEntry* Catalog::GetEntry(std::string_view path) { return Entry(path); }

CatalogEntry* Catalog::Entry(std::string_view path) {
  if (!platform::PathExists(path)) return nullptr;
  std::string key = CatalogKey(path);
  if (auto found = entries_.find(key); found != entries_.end()) return found->second.get();
  std::unique_ptr<CatalogEntry> entry = BuildEntry(path);
  CatalogEntry* result = entry.get();
  entries_.emplace(std::move(key), std::move(entry));
  return result;
}

const CatalogEntry* Catalog::FindEntry(std::string_view path) const {
  auto found = entries_.find(CatalogKey(path));
  return found == entries_.end() ? nullptr : found->second.get();
}

std::unique_ptr<CatalogEntry> Catalog::BuildEntry(std::string_view path) {
  ++counts_.entries_built;
  auto entry = std::make_unique<CatalogEntry>();
  entry->paper_position = paper_table_.size();
  entry->paper_flags.assign(static_cast<std::size_t>(paper_table_.size()), 0);
  if (HasExtension(path, ".USD")) {
    ReadLayoutDocument(path, entry.get());
  } else if (HasExtension(path, ".USM")) {
    ReadLayoutSet(path, entry.get());
  } else if (HasExtension(path, ".FDP")) {
    ReadPackage(path, entry.get());
  }
  // Any other extension keeps the zero fields: thumbnail 0, kind 0, no title.
  entry->path = path;
  entry->name = app::PathFileName(path, true);
  Finish(entry.get());
  return entry;
}

void Catalog::AddPaper(const std::string& paper, const std::string& margins, std::uint8_t kind,
                       bool single, CatalogEntry* entry) const {
  const std::int32_t index = paper_table_.IndexOf(paper);
  if (index == paper_table_.not_supported_index()) return;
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

void Catalog::ReadLayoutDocument(std::string_view path, CatalogEntry* entry) {
  HeaderFields fields;
  ReadHeaderFields(path, &fields);
  entry->title = fields.title;
  entry->thumbnail_index = ThumbnailFor(path, fields.thumbnail);
  AddPaper(fields.paper, fields.margins, kKindLayout, true, entry);
  entry->kind = kKindLayout;
}

void Catalog::ReadLayoutSet(std::string_view path, CatalogEntry* entry) {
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

std::int32_t Catalog::PackageThumbnail(tsl::PackageTSL& package, std::int32_t layout) {
  tsl::PTSLCountsRecord counts{};
  if (package.GetFileCounts(layout, &counts) != tsl::kOk || counts.thumbnails < 1)
    return kNoThumbnail;
  tsl::PTSLEntryRecord file{};
  if (package.GetFileInfo(layout, tsl::kFileThumbnail, 0, &file) != tsl::kOk) return kNoThumbnail;
  if (file.size == 0 || file.size > kMaxPackageThumbnailBytes) return kNoThumbnail;
  std::vector<std::uint8_t> bytes(file.size);
  if (package.ReadFile(layout, tsl::kFileThumbnail, 0, bytes.data(), file.size) != tsl::kOk) {
    return kNoThumbnail;
  }
  ThumbnailImage image;
  MakeThumbnailPicture(bytes, &image);
  return AddThumbnail(image);
}

void Catalog::ReadPackage(std::string_view path, CatalogEntry* entry) {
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
    entry->thumbnail_index = PackageThumbnail(package, 0);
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
    if (n == 0) entry->thumbnail_index = PackageThumbnail(package, 0);
    AddPaper(layout.paper_name, MarginText(layout.margins), kind, false, entry);
  }
  entry->paper_position = 0;
}

void Catalog::Finish(CatalogEntry* entry) const {
  std::vector<std::int32_t>& flags = entry->paper_flags;
  for (std::int32_t& value : flags) {
    if (value & kNotSupportedFlag) value = 0;
  }
  if (std::all_of(flags.begin(), flags.end(), [](std::int32_t value) { return value == 0; })) {
    flags.back() = kNotSupportedFlag;
    entry->paper_position = paper_table_.size();
  }
  std::string tip;
  const app::CTextTable& texts = app_.text_table();
  for (std::int32_t i = 0; i < paper_table_.size(); ++i) {
    const std::int32_t value = flags[static_cast<std::size_t>(i)];
    if (value == 0) continue;
    const std::string& identifier = paper_table_.at(i).identifier;
    std::string line =
        GetText(entry->kind == kKindCameraSet ? kCameraPaperPrefix + identifier : identifier);
    if (line.empty()) line = identifier;
    if (i != paper_table_.not_supported_index()) line += " : " + MarginNames(value, texts);
    if (!tip.empty()) tip += "\r\n";
    tip += line;
  }
  entry->tip = FitText(tip, kTipBytes);
}

void Catalog::ForgetEntry(std::string_view path) {
  auto found = entries_.find(CatalogKey(path));
  if (found == entries_.end()) return;
  const std::int32_t image = found->second->thumbnail_index;
  entries_.erase(found);
  // Image 0 is the placeholder that every row without a thumbnail shows (and
  // the index of an entry of another extension): it is never removed.
  if (image < 1) return;
  thumbnails_.Remove(image);
  for (auto& [key, entry] : entries_) {
    if (entry->thumbnail_index > image) --entry->thumbnail_index;
  }
}

void Catalog::MoveEntry(std::string_view old_path, std::string_view new_path) {
  if (FindEntry(old_path) == nullptr) return;
  ForgetEntry(old_path);
  ForgetEntry(new_path);
  GetEntry(new_path);
}

void Catalog::CarryEntry(std::string_view old_path, std::string_view new_path) {
  std::string old_key = CatalogKey(old_path);
  std::string new_key = CatalogKey(new_path);
  if (!entries_.contains(old_key)) return;
  if (new_key != old_key) ForgetEntry(new_path);  // shifts the carried entry's thumbnail too
  auto node = entries_.extract(old_key);
  node.mapped()->path = std::string(new_path);
  node.mapped()->link = false;  // marked anew by the next fill of a list that shows it
  node.key() = std::move(new_key);
  entries_.insert(std::move(node));
}

void Catalog::ForgetAllEntries() {
  entries_.clear();
  thumbnails_.Clear();
}

// --- Thumbnails ---

std::int32_t Catalog::AddThumbnail(const ThumbnailImage& image) {
  ++counts_.thumbnails_made;
  return thumbnails_.Add(image);
}

std::int32_t Catalog::ThumbnailFor(std::string_view listed_path, std::string value) {
  if (value.empty()) return kNoThumbnail;
  if (value.starts_with(".\\")) {
    // "." lies below every lead and trail byte of the supported code pages,
    // so a byte search finds every ".\" and never splits a character.
    const std::string folder = app::PathFolder(listed_path) + "\\";
    std::string resolved;
    for (std::size_t at = 0; at < value.size();) {
      if (value.compare(at, 2, ".\\") == 0) {
        resolved += folder;
        at += 2;
      } else {
        resolved += value[at++];
      }
    }
    value = std::move(resolved);
  }
  ThumbnailImage image;
  MakeThumbnailPicture(value, &image);
  return AddThumbnail(image);
}

std::int32_t Catalog::GetThumbnailIndex(std::string_view path) {
  if (const CatalogEntry* entry = FindEntry(path)) return entry->thumbnail_index;
  std::string value;
  if (HasExtension(path, ".USD")) {
    HeaderFields fields;
    ReadHeaderFields(path, &fields);
    value = fields.thumbnail;
  } else if (HasExtension(path, ".USM")) {
    std::vector<std::string> members;
    ReadSetMembers(path, &members);
    if (members.empty()) return kNoThumbnail;
    HeaderFields fields;
    ReadHeaderFields(app::MakeFullPath(app::PathFolder(path), members.front()), &fields);
    value = fields.thumbnail;
  } else {
    return kNoThumbnail;
  }
  return ThumbnailFor(path, std::move(value));
}

std::int32_t Catalog::GetPackageThumbnailIndex(std::string_view path,
                                               std::span<const std::uint8_t> bytes) {
  if (const CatalogEntry* entry = FindEntry(path)) return entry->thumbnail_index;
  if (bytes.empty()) return kNoThumbnail;
  ThumbnailImage image;
  MakeThumbnailPicture(bytes, &image);
  return AddThumbnail(image);
}

// --- Lists ---

void Catalog::InsertRow(const std::string& path, LayoutList* list) {
  const CatalogEntry* entry = GetEntry(path);
  if (entry == nullptr) return;  // gone since the folder was listed
  list->rows_.push_back(ListRow{entry->path, list->row_count(), false});
  app::RunRepaintPump();
}

void Catalog::FillFromFolder(const std::string& folder, LayoutList* list) {
  for (const platform::FileInfo& info : ListFiles(folder + "*.usm")) {
    const std::string path = folder + info.name;
    std::string text;
    ReadSetDocument(path, &text);
    std::vector<std::string> members;
    AppendSetMembers(text, &members);
    const std::string set_folder = app::PathFolder(path);
    for (const std::string& member : members) {
      const std::string member_path = app::MakeFullPath(set_folder, member);
      if (IsFile(member_path)) list->member_set_.insert(CatalogKey(member_path));
    }
    if (list->camera_mode_ && !IsCameraClassification(platform::IniValue(
                                  text, "HEADER", "HdClassification", "", kHeaderValueBuffer))) {
      continue;
    }
    InsertRow(path, list);
  }
  if (list->camera_mode_) return;
  for (const platform::FileInfo& info : ListFiles(folder + "*.usd")) {
    const std::string path = folder + info.name;
    // Set members are listed through their set, never on their own.
    if (list->member_set_.contains(CatalogKey(path))) continue;
    InsertRow(path, list);
  }
}

void Catalog::FillList(LayoutList* list) {
  app::ScopedWaitCursor wait;
  list->rows_.clear();
  list->focus_ = -1;
  if (list->folder_.empty()) return;
  list->member_set_.clear();
  const std::string folder = list->folder_;
  FillFromFolder(folder, list);
  if (list->local_) {
    for (const platform::FileInfo& info : ListFiles(folder + "*.fdp")) {
      InsertRow(folder + info.name, list);
    }
  } else {
    // The target list of the layout library also shows the older library
    // folder.
    const std::string library = app_.GetLayoutLibraryFolder();
    const std::string older = app_.GetOlderLibraryFolder();
    if (!library.empty() && CatalogKey(folder) == CatalogKey(library + "\\") &&
        CatalogKey(older) != CatalogKey(library)) {
      FillFromFolder(older + "\\", list);
    }
  }
  SortList(list, app_.GetSortMode());
  MarkCameraLinks(list);
  if (!list->rows_.empty()) list->focus_ = 0;
}

void Catalog::SortList(LayoutList* list, std::int32_t mode) const {
  struct Keyed {
    const CatalogEntry* entry;
    ListRow row;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(list->rows_.size());
  for (std::size_t i = 0; i < list->rows_.size(); ++i) {
    ListRow row = std::move(list->rows_[i]);
    row.value = static_cast<std::int32_t>(i);
    keyed.push_back(Keyed{FindEntry(row.path), std::move(row)});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [mode](const Keyed& a, const Keyed& b) {
    if (a.entry == nullptr || b.entry == nullptr) return a.entry != nullptr && b.entry == nullptr;
    return CompareEntries(*a.entry, *b.entry, mode) < 0;
  });
  const std::int32_t focused = list->focus_;
  list->focus_ = -1;
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    // The focus state stays with its row.
    if (keyed[i].row.value == focused) list->focus_ = static_cast<std::int32_t>(i);
    list->rows_[i] = std::move(keyed[i].row);
  }
}

void Catalog::MarkCameraLinks(LayoutList* list) {
  list->link_set_.clear();
  const std::string& folder = list->folder_;
  const std::string suffix = std::string(":\\") + app::kCardLayoutFolderName + "\\";
  if (folder.size() == 1 + suffix.size() && CatalogKey(folder.substr(1)) == CatalogKey(suffix)) {
    const std::string camera_folder = folder.substr(0, 3) + "DCIM\\";
    std::vector<platform::FileInfo> subfolders;
    platform::FindFiles(camera_folder + "*.*", &subfolders);
    for (const platform::FileInfo& subfolder : subfolders) {
      if (!subfolder.is_directory) continue;
      const std::string link_folder = camera_folder + subfolder.name + "\\";
      for (const platform::FileInfo& link : ListFiles(link_folder + "*.ust")) {
        HeaderFields fields;
        ReadHeaderFields(link_folder + link.name, &fields);
        list->link_set_.insert(CatalogKey(folder + fields.usm));
      }
    }
  }
  for (const ListRow& row : list->rows_) {
    if (CatalogEntry* entry = Entry(row.path)) {
      entry->link = list->link_set_.contains(CatalogKey(entry->path));
    }
  }
}

std::string Catalog::GetEntryName(const LayoutList& list, std::int32_t row) {
  if (row < 0 || row >= list.row_count()) return {};
  const CatalogEntry* entry = GetEntry(list.rows()[static_cast<std::size_t>(row)].path);
  return entry == nullptr ? std::string() : entry->name;
}

}  // namespace catalog
