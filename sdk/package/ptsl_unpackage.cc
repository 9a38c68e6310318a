#include "sdk/package/ptsl_unpackage.h"

#include <cstring>

#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/symbolic_link.h"
#include "sdk/library/tsl_error.h"
#include "sdk/library/tsl_path.h"
#include "sdk/package/ptsl_names.h"
#include "sdk/package/ptsl_package_info.h"
#include "sdk/package/ptsl_unpack_analize.h"

namespace tsl {

namespace {

// A name that the host would read as more than one plain name: a separator of
// either system, or a drive.
bool HasPathSyntax(std::string_view part) {
  return part.find('/') != std::string_view::npos || part.find(':') != std::string_view::npos ||
         package_names::LastBackslash(part) != std::string_view::npos;
}

bool EndsWithBackslash(std::string_view path) {
  return !path.empty() && package_names::LastBackslash(path) == path.size() - 1;
}

std::string Join(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!EndsWithBackslash(path)) path += '\\';
  path += name;
  if (path.size() > kMaxPathLength) Raise(kErrFile);
  return path;
}

std::string_view Text(const char (&field)[kEntryTextSize]) { return {field, strnlen(field, sizeof field)}; }

}  // namespace

PTSLUnpackage::PTSLUnpackage() = default;
PTSLUnpackage::~PTSLUnpackage() = default;

void PTSLUnpackage::Unpack(std::string_view package, std::string_view destination, std::int32_t* warning) {
  created_.clear();
  written_.clear();
  if (warning != nullptr) *warning = kOk;
  if (!platform::PathExists(destination)) Raise(kErrNoDestination);
  destination_.assign(destination);

  PTSLUnpackAnalize analyser;
  analyser.Open(package);

  // Every entry is planned and checked before the first byte is written, so a
  // hostile entry anywhere in the package leaves the destination untouched.
  std::vector<Target> targets;
  auto add = [&](const PTSLEntryRecord& entry) {
    // Absent entries are skipped; present empty files are written.
    if (!IsAbsentEntry(entry)) targets.push_back(Plan(entry));
  };
  if (analyser.HasSetDocument()) add(analyser.set_document_entry());
  if (analyser.HasCameraThumbnail()) add(analyser.camera_thumbnail_entry());
  for (int i = 0; i < analyser.LayoutCount(); ++i) add(analyser.layout(i).layout);
  for (int i = 0; i < analyser.LayoutCount(); ++i) {
    const PTSLLayoutFileInfo& layout = analyser.layout(i);
    add(layout.thumbnail);
    add(layout.sound);
    for (const PTSLEntryRecord& picture : layout.pictures) add(picture);
  }
  for (const Target& target : targets) CheckNoLinks(target);

  try {
    for (const Target& target : targets) WriteOne(analyser.reader(), target, warning);
  } catch (...) {
    RollBack();
    throw;
  }
  created_.clear();
  written_.clear();
}

// Applies "." and ".." to the entry's folder as folder resolution does, but
// refuses, instead of resolving, everything that leaves the destination: a
// drive, a leading backslash, or a ".." with nothing left to climb out of.
PTSLUnpackage::Target PTSLUnpackage::Plan(const PTSLEntryRecord& entry) const {
  std::string_view name = Text(entry.name);
  if (name.empty() || name == "." || name == ".." || HasPathSyntax(name)) Raise(kErrFormat);

  Target target{&entry, {}};
  std::string_view folder = Text(entry.folder);
  if (folder.empty()) return target;
  if (folder.front() == '\\') Raise(kErrFormat);
  for (std::string_view part : package_names::SplitAtBackslashes(folder)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (target.folders.empty()) Raise(kErrFormat);
      target.folders.pop_back();
      continue;
    }
    if (HasPathSyntax(part)) Raise(kErrFormat);
    target.folders.emplace_back(part);
  }
  return target;
}

// A folder on the way that is a symbolic link could lead the write anywhere.
void PTSLUnpackage::CheckNoLinks(const Target& target) const {
  std::string path = destination_;
  for (const std::string& folder : target.folders) {
    path = Join(path, folder);
    if (platform::IsSymbolicLink(path)) Raise(kErrFile);
  }
  Join(path, Text(target.entry->name));
}

void PTSLUnpackage::WriteOne(const PTSLPackageInfo& reader, const Target& target, std::int32_t* warning) {
  std::string path = destination_;
  for (const std::string& folder : target.folders) {
    path = Join(path, folder);
    if (platform::IsSymbolicLink(path)) Raise(kErrFile);
    if (platform::IsFolder(path)) continue;
    if (platform::CreateFolder(path)) Raise(kErrFile);
    created_.push_back(path);
  }
  std::string_view name = Text(target.entry->name);
  path = Join(path, name);

  // Two layouts sharing a file name it twice: the second time it is the file
  // this unpack just wrote, not one that was kept.
  std::string key = package_names::UpperSingleByte(path);
  if (written_.count(key) != 0) return;
  auto keep = [&] {
    if (warning != nullptr) *warning = kWarnFilesKept;
  };
  if (platform::IsSymbolicLink(path)) return keep();
  // A folder in the file's place is no kept file: the unpacked layout would
  // go without it while the warning told the user it was there.
  if (platform::IsFolder(path)) Raise(kErrFile);
  if (platform::PathExists(path)) return keep();

  platform::File out;
  if (std::error_code error = out.Open(path, platform::File::Mode::kCreateNew)) {
    // Something appeared there since the check: it is kept like any other.
    if (error == std::errc::file_exists) return keep();
    Raise(kErrFile);
  }
  created_.push_back(path);
  written_.insert(key);
  reader.CopyEntry(name, &out);
  if (out.Close()) Raise(kErrFile);
}

void PTSLUnpackage::RollBack() {
  for (const std::string& path : created_) {
    if (!platform::IsFolder(path)) platform::DeleteFile(path);
  }
  for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
    if (platform::IsFolder(*it)) platform::RemoveFolder(*it);
  }
  created_.clear();
  written_.clear();
}

}  // namespace tsl
