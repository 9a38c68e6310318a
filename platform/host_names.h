// SPDX-License-Identifier: Apache-2.0
// Helpers shared by the port layer's modules for turning system paths into
// host paths and host names into system names. Internal to platform/.
#ifndef LAYOUTDESK_PLATFORM_HOST_NAMES_H_
#define LAYOUTDESK_PLATFORM_HOST_NAMES_H_

#include <string>
#include <string_view>
#include <vector>

namespace platform::internal {

// A system path taken apart: upper-case drive letter and the components in
// the code page, with "." and ".." already applied (never above the root).
struct SystemPathParts {
  char letter = 0;
  std::vector<std::string> components;
};

// Splits an absolute system path ("X:" optionally followed by components
// separated by single-byte backslashes or slashes). False for a network or
// root-relative path, a drive-relative path ("C:name"), a NUL byte, or no
// drive letter.
bool SplitSystemPath(std::string_view system_path, SystemPathParts* parts);

// The code-page form of the host name `host_name` (UTF-8) in `*name`. False
// when the name cannot stand in a system path: it does not convert, converts
// to text that does not convert back to the same name, or holds a single-byte
// backslash.
bool HostNameToSystem(std::string_view host_name, std::string* name);

// True when two host names (UTF-8) are equal without regard to case.
bool SameNameNoCase(std::string_view a, std::string_view b);

// A key for the host name `name` (UTF-8), equal for two names exactly when
// SameNameNoCase takes them for one: each character upper-cased, as four
// bytes. A byte that starts no valid UTF-8 sequence folds to a value of its
// own outside Unicode. (platform::FoldedName gives the same key for a name
// in the code page.)
std::string FoldedHostName(std::string_view name);

// Resolves `system_path` to a host path as ToHostPath does. When
// `written_last` is given it receives the last component as written (UTF-8),
// so a caller can tell a case-variant match from an exact one; empty for a
// drive root.
bool ResolveHostPath(std::string_view system_path, std::string* host_path,
                     std::string* written_last);

// For an existing file to be opened or looked at: the host folder that the
// folder part of `system_path` resolves to and the last component as written
// (UTF-8). The entry there under that name is the one ResolveHostPath would
// find whenever it exists, and asking for it directly spares the lookup of
// the name; only when it is not there does the name need the lookup. False
// when the path has no plain last name (a drive root, ".", "..") or does not
// resolve.
bool SplitForOpening(std::string_view system_path, std::string* host_folder, std::string* name);

// The host path of the entry `name` in host folder `folder`: the two joined
// by one '/' (none added when `folder` already ends with one).
std::string JoinHost(const std::string& folder, std::string_view name);

// The name under which the entry `name` of host folder `folder` is stored:
// `name` itself when the folder lists it so, else the entry equal to it
// without regard to case (first in byte order), else `name`. On a host file
// system that ignores case itself (FAT), a name that opens need not be the
// stored one. Within a LookupScope the folder is read once.
std::string StoredName(const std::string& folder, std::string_view name);

// `host_path` (absolute) with every component replaced by its StoredName.
std::string StoredPath(std::string_view host_path);

}  // namespace platform::internal

#endif  // LAYOUTDESK_PLATFORM_HOST_NAMES_H_
