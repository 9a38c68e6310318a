// SPDX-License-Identifier: Apache-2.0
#include "platform/host_path.h"

#include <dirent.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wctype.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/code_page.h"
#include "platform/drive_table.h"
#include "platform/host_names.h"
#include "platform/io_counters.h"
#include "platform/lookup_cache.h"

namespace platform {
namespace internal {

namespace {

bool IsSeparatorAt(std::string_view text, std::size_t pos) {
  return (text[pos] == '\\' || text[pos] == '/');
}

// Decodes one UTF-8 sequence at text[*pos]. A byte that does not start a
// valid sequence decodes to a value outside Unicode of its own, so that any
// byte string compares and none equals a real character.
char32_t DecodeUtf8(std::string_view text, std::size_t* pos) {
  constexpr char32_t kRawByte = 0x110000;
  unsigned char c = static_cast<unsigned char>(text[*pos]);
  std::size_t extra = c >= 0xF8 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (c < 0x80) {
    ++*pos;
    return c;
  }
  if (extra == 0 || *pos + extra >= text.size()) {
    ++*pos;
    return kRawByte + c;
  }
  char32_t value = c & (0x3F >> extra);
  for (std::size_t k = 1; k <= extra; ++k) {
    unsigned char next = static_cast<unsigned char>(text[*pos + k]);
    if ((next & 0xC0) != 0x80) {
      ++*pos;
      return kRawByte + c;
    }
    value = (value << 6) | (next & 0x3F);
  }
  *pos += extra + 1;
  return value;
}

locale_t Utf8Locale() {
  static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

char32_t FoldCase(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
  if (c >= 0x110000) return c;
  locale_t locale = Utf8Locale();
  if (locale == static_cast<locale_t>(0)) return c;
  return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), locale));
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

std::string JoinHost(const std::string& folder, std::string_view name) {
  std::string path;
  path.reserve(folder.size() + 1 + name.size());
  path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string StoredName(const std::string& folder, std::string_view name) {
  if (LookupCache* cache = ActiveLookupCache()) return cache->StoredName(folder, name);
  CountListing();
  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
  if (!dir) return std::string(name);
  std::string best;
  while (dirent* entry = readdir(dir.get())) {
    std::string_view candidate(entry->d_name);
    if (candidate == "." || candidate == "..") continue;
    if (candidate == name) return std::string(name);
    if (SameNameNoCase(candidate, name) && (best.empty() || candidate < best)) best = candidate;
  }
  return best.empty() ? std::string(name) : best;
}

std::string StoredPath(std::string_view host_path) {
  std::string path = "/";
  while (!host_path.empty()) {
    std::size_t slash = host_path.find('/');
    std::string_view name = host_path.substr(0, slash);
    host_path = slash == std::string_view::npos ? std::string_view() : host_path.substr(slash + 1);
    if (name.empty()) continue;
    path = JoinHost(path, StoredName(path, name));
  }
  return path;
}

bool SplitSystemPath(std::string_view system_path, SystemPathParts* parts) {
  if (system_path.size() < 2 || system_path[1] != ':') return false;
  char letter = system_path[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return false;
  if (system_path.find('\0') != std::string_view::npos) return false;
  if (system_path.size() > 2 && !IsSeparatorAt(system_path, 2)) return false;
  parts->letter = letter;
  parts->components.clear();
  // Split at single-byte separators only: in a double-byte code page the
  // second byte of a character may be 0x5C without being a backslash.
  std::size_t start = 2;  // of the component being scanned
  auto finish = [&](std::size_t end) {
    const std::string_view current = system_path.substr(start, end - start);
    if (current == "..") {
      if (!parts->components.empty()) parts->components.pop_back();
    } else if (!current.empty() && current != ".") {
      parts->components.emplace_back(current);
    }
  };
  std::size_t i = 2;
  while (i < system_path.size()) {
    std::size_t next = NextCharIndex(system_path, i);
    if (next == i + 1 && IsSeparatorAt(system_path, i)) {
      finish(i);
      start = next;
    }
    i = next;
  }
  finish(system_path.size());
  return true;
}

bool HostNameToSystem(std::string_view host_name, std::string* name) {
  if (CodePage() == kCodePageUtf8) {
    // The name is its own system form once it is valid UTF-8.
    if (!FromUtf8(host_name, name)) return false;
  } else if (std::string back;
             !FromUtf8(host_name, name) || !ToUtf8(*name, &back) || back != host_name) {
    return false;
  }
  for (std::size_t i = 0; i < name->size(); i = NextCharIndex(*name, i)) {
    if ((*name)[i] == '\\' && NextCharIndex(*name, i) == i + 1) return false;
  }
  return true;
}

std::string FoldedHostName(std::string_view name) {
  // The folded characters in UTF-8, short enough to stay inside a small
  // string and free of '/' but where the name has one; a byte that is no
  // character becomes 0xFF and that byte, which no UTF-8 text holds.
  std::string key(name);
  // Most names are plain ASCII, each byte a character of its own.
  if (std::all_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    for (char& c : key) c = static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
    return key;
  }
  key.clear();
  std::size_t i = 0;
  while (i < name.size()) {
    const char32_t c = FoldCase(DecodeUtf8(name, &i));
    if (c >= 0x110000) {
      key += '\xFF';
      key += static_cast<char>(c - 0x110000);
    } else if (c < 0x80) {
      key += static_cast<char>(c);
    } else if (c < 0x800) {
      key += static_cast<char>(0xC0 | (c >> 6));
      key += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      key += static_cast<char>(0xE0 | (c >> 12));
      key += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      key += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      key += static_cast<char>(0xF0 | (c >> 18));
      key += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      key += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      key += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return key;
}

bool SameNameNoCase(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (FoldCase(DecodeUtf8(a, &i)) != FoldCase(DecodeUtf8(b, &j))) return false;
  }
  return i == a.size() && j == b.size();
}

namespace {

// The key under which a scope remembers the host folder of the system folder
// `folder` (the path up to its last separator, drive letter left out) on the
// drive with host root `host_root`: the answer depends on the root, the code
// page and the folder as written.
std::string FolderKey(const std::string& host_root, std::string_view folder) {
  std::string key = host_root;
  key += '\0';
  key += std::to_string(CodePage());
  key += '\0';
  key.append(folder);
  return key;
}

// Splits `system_path` at its last single-byte separator when what follows is
// a plain name (not empty, ".", ".." or holding a NUL) and what precedes holds
// more than the drive: the case in which a scope may know the folder.
bool SplitLastName(std::string_view system_path, std::string_view* folder, std::string_view* name) {
  if (system_path.size() < 4 || system_path[1] != ':') return false;
  std::size_t last = std::string_view::npos;
  for (std::size_t i = 2; i < system_path.size(); i = NextCharIndex(system_path, i)) {
    if (IsSeparatorAt(system_path, i) && NextCharIndex(system_path, i) == i + 1) last = i;
  }
  if (last == std::string_view::npos || last <= 2) return false;
  *name = system_path.substr(last + 1);
  *folder = system_path.substr(2, last - 2);
  return !name->empty() && *name != "." && *name != ".." &&
         name->find('\0') == std::string_view::npos;
}

// Splits the system folder text `folder` (what SplitLastName gives) at its
// last single-byte separator when what follows is a plain name and what
// precedes is not empty.
bool SplitFolderName(std::string_view folder, std::string_view* parent, std::string_view* name) {
  std::size_t last = std::string_view::npos;
  for (std::size_t i = 0; i < folder.size(); i = NextCharIndex(folder, i)) {
    if (IsSeparatorAt(folder, i) && NextCharIndex(folder, i) == i + 1) last = i;
  }
  if (last == std::string_view::npos || last == 0) return false;
  *parent = folder.substr(0, last);
  *name = folder.substr(last + 1);
  return !name->empty() && *name != "." && *name != "..";
}

// The host folder of the system folder `folder` when the scope knows the
// folder, or knows its parent and finds the folder's name there (the folder
// is then remembered under `folder_key`); null otherwise. Layouts keep their
// related files in a folder beside them, so this is usually one lookup.
const std::string* KnownFolder(LookupCache* cache, const std::string& host_root,
                               std::string_view folder, const std::string& folder_key) {
  if (const std::string* known = cache->ResolvedFolder(folder_key)) return known;
  std::string_view parent, name;
  if (!SplitFolderName(folder, &parent, &name)) return nullptr;
  const std::string* parent_host = cache->ResolvedFolder(FolderKey(host_root, parent));
  std::string utf8, stored;
  if (parent_host == nullptr || !ToUtf8(name, &utf8)) return nullptr;
  switch (cache->Lookup(*parent_host, utf8, &stored)) {
    case LookupCache::Found::kAsWritten:
      return cache->RememberFolder(folder_key, JoinHost(*parent_host, utf8));
    case LookupCache::Found::kStored:
      return cache->RememberFolder(folder_key, JoinHost(*parent_host, stored));
    case LookupCache::Found::kMissing:
      break;
  }
  return nullptr;
}

}  // namespace

bool ResolveHostPath(std::string_view system_path, std::string* host_path,
                     std::string* written_last) {
  LookupCache* cache = ActiveLookupCache();
  std::string folder_key;
  std::string_view last_name;
  if (cache != nullptr) {
    std::string_view folder;
    const Drive* drive = nullptr;
    if (SplitLastName(system_path, &folder, &last_name) &&
        (drive = DriveTable::Instance().Entry(system_path[0])) != nullptr) {
      if (!IsDriveReady(*drive)) return false;
      // A command asks about one file several times (is it there, open it,
      // print its name): the last answer is kept.
      if (cache->RecentPath(system_path, drive->host_root, host_path, written_last)) return true;
      folder_key = FolderKey(drive->host_root, folder);
      if (const std::string* known = KnownFolder(cache, drive->host_root, folder, folder_key)) {
        // Only the last name is left to look up.
        std::string utf8, stored;
        if (!ToUtf8(last_name, &utf8)) return false;
        *host_path = cache->Lookup(*known, utf8, &stored) == LookupCache::Found::kStored
                         ? JoinHost(*known, stored)
                         : JoinHost(*known, utf8);
        cache->RememberRecentPath(system_path, drive->host_root, *host_path, utf8);
        if (written_last) *written_last = std::move(utf8);
        return true;
      }
    }
  }
  SystemPathParts parts;
  if (!SplitSystemPath(system_path, &parts)) return false;
  std::optional<Drive> drive = DriveTable::Instance().Find(parts.letter);
  if (!drive || !IsDriveReady(*drive)) return false;
  std::string path = drive->host_root;
  bool searching = true;  // false once a component matched nothing
  std::string utf8;
  for (std::size_t index = 0; index < parts.components.size(); ++index) {
    const std::string& component = parts.components[index];
    if (!ToUtf8(component, &utf8)) return false;
    if (searching && !folder_key.empty() && index + 1 == parts.components.size()) {
      cache->RememberFolder(folder_key, path);
    }
    if (searching && cache != nullptr) {
      std::string stored;
      switch (cache->Lookup(path, utf8, &stored)) {
        case LookupCache::Found::kAsWritten:
          path = JoinHost(path, utf8);
          continue;
        case LookupCache::Found::kStored:
          path = JoinHost(path, stored);
          continue;
        case LookupCache::Found::kMissing:
          searching = false;
          break;
      }
    }
    if (searching) {
      std::string exact = JoinHost(path, utf8);
      struct stat st;
      CountStat();
      if (lstat(exact.c_str(), &st) == 0) {
        path = exact;
        continue;
      }
      if (errno == ENOENT) {
        std::string match = StoredName(path, utf8);
        if (match != utf8) {
          path = JoinHost(path, match);
          continue;
        }
      }
      searching = false;
    }
    path = JoinHost(path, utf8);
  }
  std::string last;
  if (!parts.components.empty() && !ToUtf8(parts.components.back(), &last)) return false;
  if (!folder_key.empty()) cache->RememberRecentPath(system_path, drive->host_root, path, last);
  if (written_last) *written_last = std::move(last);
  *host_path = std::move(path);
  return true;
}

bool SplitForOpening(std::string_view system_path, std::string* host_folder, std::string* name) {
  if (system_path.size() < 4 || system_path[1] != ':') return false;
  std::size_t last = std::string_view::npos;
  for (std::size_t i = 2; i < system_path.size(); i = NextCharIndex(system_path, i)) {
    if (IsSeparatorAt(system_path, i) && NextCharIndex(system_path, i) == i + 1) last = i;
  }
  if (last == std::string_view::npos) return false;
  const std::string_view written = system_path.substr(last + 1);
  if (written.empty() || written == "." || written == ".." || written.find('\0') != std::string_view::npos) {
    return false;
  }
  return ResolveHostPath(system_path.substr(0, last == 2 ? 3 : last), host_folder, nullptr) &&
         ToUtf8(written, name);
}

}  // namespace internal

std::string FoldedName(std::string_view name) {
  // In the UTF-8 code page the name is its own host form, valid or not.
  if (CodePage() == kCodePageUtf8) return internal::FoldedHostName(name);
  std::string utf8;
  if (!ToUtf8(name, &utf8)) utf8.assign(name);
  return internal::FoldedHostName(utf8);
}

bool ToHostPath(std::string_view system_path, std::string* host_path) {
  return internal::ResolveHostPath(system_path, host_path, nullptr);
}

bool ToSystemPath(std::string_view host_path, std::string* system_path) {
  if (host_path.empty() || host_path.find('\0') != std::string_view::npos) return false;
  std::string absolute;
  if (host_path[0] != '/') {
    internal::LookupCache* cache = internal::ActiveLookupCache();
    if (const std::string* known = cache ? cache->WorkingFolder() : nullptr) {
      absolute = *known;
    } else {
      char* cwd = getcwd(nullptr, 0);
      if (cwd == nullptr) return false;
      absolute = cwd;
      free(cwd);
      if (cache != nullptr) cache->RememberWorkingFolder(absolute);
    }
    absolute += '/';
  }
  absolute.append(host_path);
  // Lexical clean-up: the system path names what the host path names as
  // written, without following links.
  std::vector<std::string_view> names;
  std::string_view rest(absolute);
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view name = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (!names.empty()) names.pop_back();
      continue;
    }
    names.push_back(name);
  }
  std::string clean = "/";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) clean += '/';
    clean.append(names[i]);
  }
  std::optional<Drive> drive = DriveTable::Instance().DriveForHostPath(clean);
  if (!drive) return false;
  std::string result(1, drive->letter);
  result += ":\\";
  std::string_view below(clean);
  below.remove_prefix(drive->host_root == "/" ? 1 : drive->host_root.size());
  if (!below.empty() && below[0] == '/') below.remove_prefix(1);
  std::string name;
  bool first = true;
  while (!below.empty()) {
    std::size_t slash = below.find('/');
    if (!internal::HostNameToSystem(below.substr(0, slash), &name)) return false;
    if (!first) result += '\\';
    result += name;
    first = false;
    below = slash == std::string_view::npos ? std::string_view() : below.substr(slash + 1);
  }
  *system_path = std::move(result);
  return true;
}

}  // namespace platform
