// SPDX-License-Identifier: Apache-2.0
// Path functions of the layout SDK.
//
// They resolve the file names written in layouts against a folder, take paths
// apart, compare them, and create, query and remove files and folders. Every
// path is a system path (see tsl_path.h); the host is reached only through
// platform/. A backslash or dot counts as a delimiter only when it is a
// single-byte character, so Shift-JIS names whose trail byte is 0x5C work;
// a name cut to fit a field never ends inside a double-byte character.
//
// Input texts are read up to their terminator and never past the 261 bytes of
// a path record (256 bytes where a function says so); a text not terminated
// within that is refused as the function states. No function raises: results
// are booleans or error codes (0 for success, tsl_error.h).
#ifndef LAYOUTDESK_SDK_LIBRARY_TSL_PATH_UTIL_H_
#define LAYOUTDESK_SDK_LIBRARY_TSL_PATH_UTIL_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sdk/library/tsl_path.h"

namespace tsl {

inline constexpr std::size_t kNameFieldSize = 256;

// True when `path` names an existing file or folder. Wildcards are not
// expanded: "C:\UDL\*.usd" exists only as a file of that very name.
bool FileExists(const char* path);

// True when `path` exists and is a folder.
bool IsDirectory(const char* path);

// True when the first 260 bytes of `a` and `b` are equal without regard to
// the case of single-byte letters. False when either is null.
bool SamePath(const char* a, const char* b);

// Compares the file-name parts (name and extension) of two paths into
// `*same`, exactly or, without `case_sensitive`, ignoring the case of
// single-byte letters. Returns 6100 when a path is null or not terminated
// within 261 bytes.
std::int32_t SameFileName(const char* a, const char* b, bool case_sensitive, bool* same);

// True when `path` is terminated within 261 bytes and the extension of its
// file name (from its last dot, which is included) equals `extension`
// ("." plus letters) without regard to case. A name without a dot has the
// empty extension.
bool HasExtension(const char* extension, const char* path);

// Copies the name and extension of `path` (what follows its last backslash,
// or its drive "X:") into out[0, size), cut to size - 1 bytes and terminated.
// Returns 6100 when the path is null or not terminated within 261 bytes, or
// `out` is null or `size` is 0.
std::int32_t FileNameOf(const char* path, char* out, std::size_t size);

// Replaces `*path` by its drive and folder, without the trailing backslash
// unless the folder is the drive root: "C:\UDL\a.usd" -> "C:\UDL",
// "C:\a.usd" -> "C:\", "a.usd" -> "". Returns 6100 when the record is not
// terminated.
std::int32_t FolderOf(TSLPath* path);

// Copies `path` to out[0, size) when it is terminated within 261 bytes and
// shorter than `size`. Returns false, leaving `out` untouched, otherwise.
bool CopyIfFits(const char* path, char* out, std::size_t size);

// Splits `path` at its last single-byte backslash among the first 256 bytes;
// the backslash goes to neither part. Both outputs are cleared first and each
// part is cut to 255 bytes. Without such a backslash the folder is empty and
// the whole path is the name; "\a.jpg" gives an empty folder and "a.jpg".
// Returns false, both outputs empty, when `path` is null or not terminated
// within 261 bytes.
bool SplitAtLastBackslash(const char* path, char (&folder)[kNameFieldSize],
                          char (&name)[kNameFieldSize]);

// Replaces what follows the last single-byte backslash of `*path` by `name`;
// the whole path when it has no backslash past its first byte (an empty path
// becomes `name`). An empty `name` changes nothing. Returns 6100, changing
// nothing, when `name` is null, the record is not terminated, or the result
// would be longer than 260 bytes (a cut path would name another file).
std::int32_t ReplaceFileName(TSLPath* path, const char* name);

// True when the last character of `path` (terminated within 261 bytes) is a
// single-byte backslash.
bool EndsWithBackslash(const char* path);

// Drops one final single-byte backslash from `*path`.
void RemoveTrailingBackslash(TSLPath* path);

// True when a NUL occurs within text[0, size) (no double-byte character
// holds one: a NUL is never a trail byte). False for a null `text`.
bool IsTerminated(const char* text, std::size_t size);

// Compares the first `length` bytes of `a` and `b` (stopping at a NUL that
// both share) after upper-casing single-byte letters: 0 when equal, 1 when
// they differ, -1 when a text is null or memory runs out.
int CompareNoCase(const char* a, const char* b, std::size_t length);

// True when the first occurrence of ".USM" in the upper-cased `name` (first
// 256 bytes) ends the name: "set.usm" and "SET.Usm", not "a.usm.bak" or
// "x.usm.usm".
bool EndsWithUsmExtension(const char* name);

// True when a package entry is empty: folder and name empty, offset and size
// 0. Null texts count as empty.
bool IsEmptyEntry(const char* folder, const char* name, std::uint32_t offset, std::uint32_t size);

// A file time in coordinated universal time.
struct TSLFileDate {
  int year = 0;
  int month = 0;        // 1-12
  int day = 0;          // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int day_of_week = 0;  // 1 for Sunday to 7 for Saturday
};

inline constexpr int kFileDateLastWrite = 1;  // any other `which`: creation

// Fills `*date` with the creation time of the file `path` (`which` != 1) or
// its last-write time (`which` == 1). False when the path is empty or not
// terminated, the file cannot be opened for reading, or the time cannot be
// converted.
bool GetFileDate(const char* path, TSLFileDate* date, int which);

// True when the file `path` was deleted.
bool DeleteFile(const char* path);

// True when the empty folder `path` was removed.
bool RemoveFolder(const char* path);

// Creates the folder `path` (its parent must exist). Returns 0, or 6002 when
// it cannot be created (already there included).
std::int32_t CreateFolder(const char* path);

// Resolves the file name `name` written in a layout against `folder`
// (normally the layout's folder) into `*out`, which is zero-filled first:
//   a name with a drive letter stands alone; a name beginning with a
//   backslash goes onto the folder's drive; any other name is appended to
//   the folder. Then "." components are dropped and each ".." removes the
//   component before it, never the first (the drive); surplus ".." are
//   dropped. The result has single backslashes and no trailing one except on
//   a drive root ("C:\").
// "..\common\b.jpg" in "C:\UDL\Spring" gives "C:\UDL\common\b.jpg".
// Returns 6100 for a null or empty name, an input not terminated within 261
// bytes, a root-relative name with a folder that has no drive, or a result
// longer than 260 bytes.
std::int32_t ResolvePath(const char* name, const char* folder, TSLPath* out);

// Resolves the folder name `name` against `folder` as ResolvePath does, then
// creates every folder on the way that does not exist yet, from the drive
// down, appending each one created to `*created` (which may be null) so that
// a caller can remove them when a later step fails. Returns 6002 when a
// folder cannot be created (those created before it stay listed), 6100 as
// ResolvePath.
std::int32_t ResolveFolder(const char* name, const char* folder, TSLPath* out,
                           std::vector<TSLPath>* created);

// Builds the path of `file_name` in a folder: with an empty (or null)
// `folder_name`, `base` followed by a backslash (unless it ends with one) and
// `file_name`; else ResolveFolder(folder_name, base) (creating folders, see
// there), a backslash and `file_name`. `file_name` is appended as written.
// Returns 6002 for any failure (a base without a drive, a result longer than
// 260 bytes, a folder that cannot be created).
std::int32_t BuildFilePath(const char* folder_name, const char* base, const char* file_name,
                           TSLPath* out, std::vector<TSLPath>* created);

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_LIBRARY_TSL_PATH_UTIL_H_
