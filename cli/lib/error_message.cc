// SPDX-License-Identifier: Apache-2.0
#include "cli/lib/error_message.h"

#include <cstring>
#include <string>

#include "cli/lib/cli_paths.h"
#include "platform/file_system.h"
#include "sdk/document/tsl_parser.h"
#include "sdk/library/tsl_error.h"

namespace cli {

// Chooses the words printed for an SDK error code, from general to specific. ErrorMessage holds
// the general text for each known code, and PackageErrorMessage and DocumentErrorMessage replace
// it where the package step or the file's size tells more, falling back to it otherwise.
// LeftBehindWords makes a tail that a caller appends to such a sentence. That is why the texts end
// without a full stop.
std::string_view ErrorMessage(std::int32_t code) {
  switch (code) {
    case tsl::kOk: return "success";
    case tsl::kErrUnexpected: return "unexpected failure";
    case tsl::kErrRevision: return "layout revision not supported";
    case tsl::kErrFormat: return "layout text malformed, or a required header key missing or invalid";
    case tsl::kErrFile: return "a file cannot be opened, read, written or created";
    case tsl::kErrArgument: return "invalid argument";
    case tsl::kErrNotFound: return "not found";
    case tsl::kErrObject: return "no drawing object of that kind at that index";
    case tsl::kErrLibraryFolder: return "the layout library folder is missing or not a folder";
    case tsl::kErrSearchFolder: return "the folder to search does not exist";
    case tsl::kErrNoLayoutFile: return "the file does not exist";
    case tsl::kErrBusy: return "no layout open, or a drawing in progress";
    case tsl::kErrTextOverflow: return "an expanded text does not fit its buffer";
    case tsl::kErrPackageExists: return "the output package already exists";
    case tsl::kErrNoPackageFile: return "the package file does not exist";
    case tsl::kErrNotPackage: return "not a layout package";
    case tsl::kErrPackageIndex: return "index out of range in the package";
    case tsl::kErrPackageEntryMissing: return "a file the package should hold is missing from it";
    case tsl::kErrNoLayoutSet: return "the package holds no layout set";
    case tsl::kErrGroup: return "file group out of range";
    case tsl::kErrRelatedFileMissing: return "a thumbnail, sound or picture file of a layout does not exist";
    case tsl::kErrNoDestination: return "the destination folder does not exist";
    case tsl::kErrSetKeyMissing: return "a required layout set key is missing";
    case tsl::kErrSetMemberMissing: return "the camera thumbnail or a listed layout does not exist";
    case tsl::kErrSetRevision: return "layout set revision not supported";
    case tsl::kErrNameClash: return "two different files would be stored under the same name";
    case tsl::kErrNoPackageOpen: return "no package open, or its file has gone";
    case tsl::kErrPackageRequest: return "invalid request: no layouts given or a source file missing";
    case tsl::kErrNameTooLong:
      // The limit counts bytes of the code page, and a letter outside ASCII
      // takes more than one: "Frühling.usd" is 12 letters but 13 bytes.
      return "a file name is longer than 12 bytes (a letter outside ASCII takes two or more)";
    case tsl::kWarnFilesKept: return "existing files were kept";
    default: return "unknown error";
  }
}

// Starts with "; " because the result continues a message that is already there, as in RunUnpack,
// which appends it to PackageErrorMessage's words.
std::string LeftBehindWords(const tsl::PTSLLeftBehind& left, std::string_view command) {
  if (left.count == 0) return "; nothing the " + std::string(command) + " created remains";
  std::string words = "; the " + std::string(command) + " could not remove what it created: ";
  // The length is bounded by the size of the field, so a path that fills it without a terminating
  // zero is not read past its end.
  words += DisplayPath(std::string_view(left.first, strnlen(left.first, sizeof left.first)));
  // The count includes the path just named, so a count of 3 reads "and 2 more".
  if (left.count > 1) words += " and " + std::to_string(left.count - 1) + " more";
  return words;
}

// Looks at the file again after the failure, since the code alone does not tell a file that is too
// large from one that cannot be read.
std::string DocumentErrorMessage(std::string_view system_path, std::int32_t code) {
  platform::FileInfo info;
  // The order matters: the file system is asked only for kErrFile, and `info.size` is read only
  // once GetFileInfo has succeeded. A file of exactly the maximum size keeps the general words.
  if (code == tsl::kErrFile && platform::GetFileInfo(system_path, &info).ok() &&
      info.size > tsl::kMaxDocumentSize) {
    // The shift turns bytes into whole MiB: 16777216 >> 20 gives 16.
    return "larger than " + std::to_string(tsl::kMaxDocumentSize >> 20) +
           " MiB, the most a layout document may be";
  }
  return std::string(ErrorMessage(code));
}

// Returns views of string literals on every path, so the result stays valid without a copy; a
// caller that wants to append to it, as RunUnpack does, makes its own string.
std::string_view PackageErrorMessage(PackageStep step, std::int32_t code) {
  switch (step) {
    case PackageStep::kRead:
      if (code == tsl::kErrFile) return "the package cannot be read in full: it is cut short, damaged or unreadable";
      break;
    case PackageStep::kPack:
      if (code == tsl::kErrFile) {
        return "a layout's file cannot be read or changed while it was packed, or the package cannot be "
               "written (a missing folder, a read-only or full disk?)";
      }
      break;
    case PackageStep::kUnpack:
      // The general words for this code speak of malformed layout text and header keys, which
      // would mislead when the package itself is damaged or names a path outside the destination.
      if (code == tsl::kErrFormat) {
        return "the package is damaged (a layout over 16 MiB, the most a layout may be, included), "
               "or names a file or folder outside the destination folder; nothing was unpacked";
      }
      if (code == tsl::kErrFile) {
        return "the package cannot be read in full or changed while it was read, or the destination "
               "cannot take its files (read-only, full, a path over 260 bytes, or a symbolic link in the way?)";
      }
      break;
  }
  // Reached by each `break` above, that is, for a code with no text of its own in the given step.
  return ErrorMessage(code);
}

}  // namespace cli
