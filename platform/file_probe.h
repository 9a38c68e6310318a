// SPDX-License-Identifier: Apache-2.0
// A look at files that are to be read later, without opening them.
//
// An operation that checks thousands of files first and reads them only
// afterwards (packing: every related file of every layout) would open each
// file twice. A FileProbe answers the questions of the first look, whether
// the file is a regular file, whether its path holds no symbolic link at
// all, and which file it is, with one stat call relative to its folder; the
// folder of the last file probed stays open (without the right to read
// it), so the files of one folder cost one call each. What the look found
// is checked again when the file is opened (File::OpenPlace, then
// IdentifyAtOpen against the identity found here).
//
// Not for files reached through links: a path that holds one gets ELOOP,
// and the caller judges it by opening it.
#ifndef LAYOUTDESK_PLATFORM_FILE_PROBE_H_
#define LAYOUTDESK_PLATFORM_FILE_PROBE_H_

#include <string>
#include <string_view>
#include <system_error>

#include "platform/file.h"
#include "platform/folder_handle.h"

namespace platform {

class FileProbe {
 public:
  FileProbe() = default;
  ~FileProbe();
  FileProbe(const FileProbe&) = delete;
  FileProbe& operator=(const FileProbe&) = delete;

  // Looks at the file at `system_path`. On success it is a regular file
  // reached through no symbolic link, `*identity` says which file it is and
  // `*place` where it lies (for File::OpenPlace). Else: ENOENT when nothing
  // is there, EISDIR for a folder, EINVAL for another kind of file (FIFO,
  // device), ELOOP when the path holds a symbolic link (the file itself or
  // a folder on the way), ENOSYS where the host cannot walk a path without
  // following links; other errno values as the host gives them.
  std::error_code Look(std::string_view system_path, FileIdentity* identity, FilePlace* place);

 private:
  // Looks at `name` in the host folder `folder`.
  std::error_code LookIn(const std::string& folder, const std::string& name, FileIdentity* identity,
                         FilePlace* place);

  int folder_fd_ = -1;
  std::string folder_;  // host path of folder_fd_
};

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_FILE_PROBE_H_
