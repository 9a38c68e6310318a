// SPDX-License-Identifier: Apache-2.0
#include "sdk/library/tsl_path_util.h"

#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <string_view>

#include "platform/code_page.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/system_path_text.h"
#include "sdk/library/mbcs_text.h"
#include "sdk/library/tsl_error.h"

namespace tsl {
namespace {

// The text of `path` when it is terminated within a path record.
bool PathText(const char* path, std::string_view* text) {
  // The terminator is looked for first so that strlen cannot run past the record. The resulting
  // view points into the caller's memory and lives no longer than it.
  if (path == nullptr || !IsTerminated(path, kPathRecordSize)) return false;
  *text = std::string_view(path, std::strlen(path));
  return true;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool HasDrive(std::string_view text) {
  return text.size() >= 2 && IsAsciiLetter(text[0]) && text[1] == ':';
}

// Where the file name of `text` starts: after its last single-byte backslash,
// else after its drive, else at 0.
std::size_t FileNameStart(std::string_view text) {
  // In C:\lay\a.usd the last backslash is at 6, so the name starts at 7; C:a.usd has none, and its
  // name starts at 2.
  std::size_t slash = platform::FindLastSingleByte(text, '\\');
  if (slash != std::string_view::npos) return slash + 1;
  return HasDrive(text) ? 2 : 0;
}

// A path being joined from components in fixed storage, "." and ".."
// applied as they come: ".." takes back the last component kept, never the
// first. A folder and a name of at most 260 bytes each fit, with the
// separators between them, whatever they fold to.
class PathJoiner {
 public:
  // Adds the components of `text` (split at single-byte backslashes, empty
  // ones dropped).
  void Add(std::string_view text) {
    std::size_t start = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
      // Stepping by whole characters matters because the trail byte of a double-byte character can
      // have the value of a backslash; a bytewise scan would split the name there.
      std::size_t step = platform::CharLengthAt(text, pos);
      if (step == 1 && text[pos] == '\\') {
        if (pos > start) AddOne(text.substr(start, pos - start));
        start = pos + 1;
      }
      pos += step;
    }
    if (pos > start) AddOne(text.substr(start, pos - start));
  }

  // The components kept, joined with single backslashes; a drive alone is
  // its root.
  std::string_view Text() {
    if (kept_ == 1 && length_ == 2 && HasDrive(std::string_view(text_, 2))) text_[length_++] = '\\';
    return std::string_view(text_, length_);
  }

 private:
  // That is 2 * 261 + 2 = 524 bytes, while two texts of 260 bytes with a separator take 521.
  static constexpr std::size_t kCapacity = 2 * kPathRecordSize + 2;

  void AddOne(std::string_view part) {
    // The first component is kept as it comes, even "." or "..", so a relative path keeps its
    // start.
    if (kept_ > 0 && part == ".") return;
    if (kept_ > 0 && part == "..") {
      // For C:\a\..\b, "a" starts at 3, so ".." sets the length back to 2 and "b" then gives C:\b.
      // With only C: kept, ".." has no effect.
      if (kept_ > 1) length_ = starts_[--kept_] - 1;  // with its separator
      return;
    }
    const std::size_t separator = kept_ > 0 ? 1 : 0;
    // Texts taken from path records cannot pass the capacity; bounds still hold.
    if (separator + part.size() > kCapacity - 1 - length_) return;
    if (separator) text_[length_++] = '\\';
    starts_[kept_++] = length_;
    std::memcpy(text_ + length_, part.data(), part.size());
    length_ += part.size();
  }

  // Not initialised: only the first length_ bytes mean anything, and there is no terminator.
  char text_[kCapacity];
  // Each component takes at least one byte and, after the first, a separator, so 523 usable bytes
  // hold at most 262 components; there are 263 places.
  std::size_t starts_[kCapacity / 2 + 1];  // where each kept component starts
  std::size_t length_ = 0;
  std::size_t kept_ = 0;
};

// Appends the components of `text` (split at single-byte backslashes, empty
// ones dropped) to `*components`.
void AppendComponents(std::string_view text, std::vector<std::string_view>* components) {
  // The pieces are views into `text`, so its storage must stay unchanged while they are in use.
  std::size_t start = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t step = platform::CharLengthAt(text, pos);
    if (step == 1 && text[pos] == '\\') {
      if (pos > start) components->push_back(text.substr(start, pos - start));
      start = pos + 1;
    }
    pos += step;
  }
  if (pos > start) components->push_back(text.substr(start, pos - start));
}

// The copy can throw std::bad_alloc. CompareNoCase catches it; the other callers let it pass to
// their own caller.
std::string UpperCopy(std::string_view text) {
  std::string copy(text);
  platform::UpperSingleByte(copy.data(), copy.size());
  return copy;
}

std::int32_t ResolveInto(const char* name, const char* folder, TSLPath* out) {
  std::string_view name_text;
  std::string_view folder_text;
  if (!PathText(name, &name_text) || name_text.empty()) return kErrArgument;
  // A null folder leaves folder_text empty: a relative name then stands by itself, and one
  // starting with a backslash is refused for want of a drive.
  if (folder != nullptr && !PathText(folder, &folder_text)) return kErrArgument;

  PathJoiner joined;
  if (HasDrive(name_text)) {
    joined.Add(name_text);
  } else if (name_text[0] == '\\') {
    if (!HasDrive(folder_text)) return kErrArgument;
    joined.Add(folder_text.substr(0, 2));
    joined.Add(name_text);
  } else {
    joined.Add(folder_text);
    joined.Add(name_text);
  }
  // Longer than a path: an error, never cut to another file's name.
  return out->Assign(joined.Text()) ? kOk : kErrArgument;
}

}  // namespace

bool FileExists(const char* path) {
  std::string_view text;
  return PathText(path, &text) && !text.empty() && platform::PathExists(text);
}

bool IsDirectory(const char* path) {
  std::string_view text;
  return PathText(path, &text) && !text.empty() && platform::IsFolder(text);
}

// Null equals nothing, not even another null.
bool SamePath(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return false;
  return CompareNoCase(a, b, kMaxPathLength) == 0;
}

std::int32_t SameFileName(const char* a, const char* b, bool case_sensitive, bool* same) {
  std::string_view a_text;
  std::string_view b_text;
  if (same == nullptr || !PathText(a, &a_text) || !PathText(b, &b_text)) return kErrArgument;
  // Only the names count, so C:\a\x.usd and D:\b\X.USD are the same unless case matters.
  std::string_view a_name = a_text.substr(FileNameStart(a_text));
  std::string_view b_name = b_text.substr(FileNameStart(b_text));
  *same = case_sensitive ? a_name == b_name : UpperCopy(a_name) == UpperCopy(b_name);
  return kOk;
}

bool HasExtension(const char* extension, const char* path) {
  std::string_view text;
  if (extension == nullptr || !PathText(path, &text)) return false;
  std::string_view name = text.substr(FileNameStart(text));
  // The dot is sought in the name alone, so C:\a.b\file has no extension. `extension` includes its
  // dot, and an empty one matches a name without a dot.
  std::size_t dot = platform::FindLastSingleByte(name, '.');
  std::string_view own = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
  return UpperCopy(own) == UpperCopy(extension);
}

std::int32_t FileNameOf(const char* path, char* out, std::size_t size) {
  std::string_view text;
  if (out == nullptr || size == 0 || !PathText(path, &text)) return kErrArgument;
  std::string_view name = text.substr(FileNameStart(text));
  // One byte is left for the terminator, which the memset below supplies. Since that also wipes
  // `out` before the copy, `out` must not overlap `path`.
  std::size_t count = platform::CutLength(name, size - 1);
  std::memset(out, 0, size);
  std::memcpy(out, name.data(), count);
  return kOk;
}

std::int32_t FolderOf(TSLPath* path) {
  if (path == nullptr || !IsTerminated(path->text, kPathRecordSize)) return kErrArgument;
  std::string_view text = path->view();
  std::size_t slash = platform::FindLastSingleByte(text, '\\');
  std::size_t keep;
  if (slash == std::string_view::npos) {
    keep = HasDrive(text) ? 2 : 0;
  } else if (slash == 0 || (slash == 2 && HasDrive(text))) {
    keep = slash + 1;  // the root keeps its backslash
  } else {
    keep = slash;
  }
  std::memset(path->text + keep, 0, kPathRecordSize - keep);
  return kOk;
}

bool CopyIfFits(const char* path, char* out, std::size_t size) {
  std::string_view text;
  // A text as long as `size` is refused too, as its terminator would not fit. On false `out` is
  // left untouched.
  if (out == nullptr || !PathText(path, &text) || text.size() >= size) return false;
  std::memcpy(out, text.data(), text.size());
  out[text.size()] = '\0';
  return true;
}

bool SplitAtLastBackslash(const char* path, char (&folder)[kNameFieldSize],
                          char (&name)[kNameFieldSize]) {
  std::memset(folder, 0, sizeof(folder));
  std::memset(name, 0, sizeof(name));
  std::string_view text;
  if (!PathText(path, &text)) return false;
  // Only a backslash within the first kNameFieldSize bytes counts, so the folder part is at most
  // kNameFieldSize - 1 bytes long and keeps its terminator.
  std::size_t scanned = text.size() < kNameFieldSize ? text.size() : kNameFieldSize;
  std::size_t slash = platform::FindLastSingleByte(text.substr(0, scanned), '\\');
  std::string_view folder_part = text.substr(0, 0);  // never a null data pointer
  std::string_view name_part = text;
  if (slash != std::string_view::npos) {
    folder_part = text.substr(0, slash);
    name_part = text.substr(slash + 1);
  }
  folder_part.copy(folder, folder_part.size());  // the backslash lies below 256
  // An overlong name is cut at a whole character, and the result is still true.
  name_part.copy(name, platform::CutLength(name_part, kNameFieldSize - 1));
  return true;
}

std::int32_t ReplaceFileName(TSLPath* path, const char* name) {
  std::string_view name_text;
  if (path == nullptr || !IsTerminated(path->text, kPathRecordSize) ||
      !PathText(name, &name_text)) {
    return kErrArgument;
  }
  if (name_text.empty()) return kOk;
  std::string_view text = path->view();
  std::size_t slash = platform::FindLastSingleByte(text, '\\');
  // For C:\lay\a.usd the backslash at 6 gives 7 bytes to keep, so the name b.usd makes
  // C:\lay\b.usd.
  std::size_t keep = (slash == std::string_view::npos || slash == 0) ? 0 : slash + 1;
  if (keep + name_text.size() > kMaxPathLength) return kErrArgument;
  // Built apart from the record because Assign zeroes the very bytes that `text` views.
  std::string result(text.substr(0, keep));
  result.append(name_text);
  path->Assign(result);
  return kOk;
}

bool EndsWithBackslash(const char* path) {
  std::string_view text;
  if (!PathText(path, &text) || text.empty()) return false;
  std::size_t last = platform::FindLastSingleByte(text, '\\');
  // Looking at the last byte alone would take the trail byte of a double-byte character for a
  // backslash.
  return last != std::string_view::npos && last + 1 == text.size();
}

void RemoveTrailingBackslash(TSLPath* path) {
  if (path == nullptr || !EndsWithBackslash(path->text)) return;
  path->text[std::strlen(path->text) - 1] = '\0';
}

bool IsTerminated(const char* text, std::size_t size) {
  return text != nullptr && std::memchr(text, '\0', size) != nullptr;
}

int CompareNoCase(const char* a, const char* b, std::size_t length) {
  // The result tells equal (0) from different (1) and from null or no memory (-1). It gives no
  // order, so it cannot serve for sorting.
  if (a == nullptr || b == nullptr) return -1;
  try {
    std::string a_upper = UpperCopy(std::string_view(a, BoundedLength(a, length)));
    std::string b_upper = UpperCopy(std::string_view(b, BoundedLength(b, length)));
    return a_upper == b_upper ? 0 : 1;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

bool EndsWithUsmExtension(const char* name) {
  if (name == nullptr) return false;
  // At most kNameFieldSize bytes are looked at, so a full field without a terminator is accepted.
  std::string upper = UpperCopy(std::string_view(name, BoundedLength(name, kNameFieldSize)));
  std::size_t found = upper.find(".USM");
  return found != std::string::npos && found + 4 == upper.size();
}

bool IsEmptyEntry(const char* folder, const char* name, std::uint32_t offset, std::uint32_t size) {
  bool folder_empty = folder == nullptr || folder[0] == '\0';
  bool name_empty = name == nullptr || name[0] == '\0';
  return folder_empty && name_empty && offset == 0 && size == 0;
}

bool GetFileDate(const char* path, TSLFileDate* date, int which) {
  std::string_view text;
  if (date == nullptr || !PathText(path, &text) || text.empty()) return false;
  platform::File file;
  // The open only makes sure the file can be read; the times come from the path below.
  if (file.Open(text, platform::File::Mode::kRead)) return false;
  platform::FileInfo info;
  if (!platform::GetFileInfo(text, &info).ok()) return false;
  // Any value of `which` other than kFileDateLastWrite gives the creation time.
  std::time_t time = static_cast<std::time_t>(
      which == kFileDateLastWrite ? info.last_write_time : info.creation_time);
  std::tm parts{};
  // The parts are in UTC, not local time.
  if (gmtime_r(&time, &parts) == nullptr) return false;
  // tm_year counts from 1900 and tm_mon from 0, so March 2024 arrives as 124 and 2.
  date->year = parts.tm_year + 1900;
  date->month = parts.tm_mon + 1;
  date->day = parts.tm_mday;
  date->hour = parts.tm_hour;
  date->minute = parts.tm_min;
  date->second = parts.tm_sec;
  // tm_wday has Sunday as 0, so the stored days run from 1 (Sunday) to 7 (Saturday).
  date->day_of_week = parts.tm_wday + 1;
  return true;
}

bool DeleteFile(const char* path) {
  std::string_view text;
  return PathText(path, &text) && !text.empty() && platform::DeleteFile(text).ok();
}

bool RemoveFolder(const char* path) {
  std::string_view text;
  return PathText(path, &text) && !text.empty() && platform::RemoveFolder(text).ok();
}

std::int32_t CreateFolder(const char* path) {
  std::string_view text;
  if (!PathText(path, &text) || text.empty() || !platform::CreateFolder(text).ok()) return kErrFile;
  return kOk;
}

std::int32_t ResolvePath(const char* name, const char* folder, TSLPath* out) {
  if (out == nullptr) return kErrArgument;
  // Cleared before `name` and `folder` are read, so neither may point into `out`.
  out->Clear();
  return ResolveInto(name, folder, out);
}

std::int32_t ResolveFolder(const char* name, const char* folder, TSLPath* out,
                           std::vector<TSLPath>* created) {
  if (std::int32_t code = ResolvePath(name, folder, out)) return code;
  std::vector<std::string_view> components;
  // The components view the text of `out`, which must therefore stay unchanged through the loop.
  AppendComponents(out->view(), &components);
  std::string prefix;
  for (std::size_t i = 0; i < components.size(); ++i) {
    // For D:\a\b the prefixes tried are D:\, D:\a and D:\a\b; the test avoids a second backslash
    // after the root.
    if (i > 0 && !platform::EndsWithBackslash(prefix)) prefix += '\\';
    prefix.append(components[i]);
    if (i == 0 && HasDrive(prefix) && prefix.size() == 2) prefix += '\\';
    if (platform::PathExists(prefix)) continue;
    // Folders made so far stay on disk and in `created`, outermost first, so a caller who wants to
    // undo them must go from the back.
    if (!platform::CreateFolder(prefix).ok()) return kErrFile;
    if (created != nullptr) {
      TSLPath made;
      // This cannot fail for length, as a prefix is never longer than the path in `out`.
      made.Assign(prefix);
      created->push_back(made);
    }
  }
  return kOk;
}

std::int32_t BuildFilePath(const char* folder_name, const char* base, const char* file_name,
                           TSLPath* out, std::vector<TSLPath>* created) {
  std::string_view file_text;
  if (out == nullptr || !PathText(file_name, &file_text)) return kErrFile;
  out->Clear();
  std::string result;
  // Without a folder name the base is taken as it stands: it needs a drive, and it is neither
  // folded nor created.
  if (folder_name == nullptr || folder_name[0] == '\0') {
    std::string_view base_text;
    if (!PathText(base, &base_text) || !HasDrive(base_text)) return kErrFile;
    result.assign(base_text);
  } else {
    if (ResolveFolder(folder_name, base, out, created) != kOk) return kErrFile;
    result.assign(out->view());
  }
  if (!EndsWithBackslash(result.c_str())) result += '\\';
  result.append(file_text);
  // A path over 260 bytes leaves `out` empty, though folders made above remain.
  return out->Assign(result) ? kOk : kErrFile;
}

}  // namespace tsl
