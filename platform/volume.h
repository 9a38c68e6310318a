// SPDX-License-Identifier: Apache-2.0
// The volume (mounted file system) a path lies on.
//
// Some behaviour depends on the kind of volume a file lives on: file systems
// of the FAT family (vfat, msdos, exfat) keep no owners or access rights, so
// rights checks and access lists mean nothing there, and the trash of a
// removable volume lives at the volume's top folder. This module finds the
// mount that holds a host path and says what it is. FUSE mounts are judged by
// the file system on their device, because exFAT and FAT drivers running in
// user space report only "fuseblk" or "fuse.<driver>".
#ifndef LAYOUTDESK_PLATFORM_VOLUME_H_
#define LAYOUTDESK_PLATFORM_VOLUME_H_

#include <string>
#include <string_view>

#include "platform/status.h"

namespace platform {

struct VolumeInfo {
  std::string mount_point;  // host folder where the volume is mounted ("/", "/media/card")
  std::string mount_type;   // the type in the mount table ("ext4", "fuseblk", "fuse.fusefat")
  std::string fs_type;      // the file system on the volume ("ext4", "vfat", "exfat", "ntfs");
                            // for a FUSE mount whose device cannot be read, its mount_type
  bool keeps_access_rights = true;  // false for the FAT family
};

// Describes the volume holding the absolute host path `host_path`. A path
// that does not exist (yet) is judged by its nearest existing ancestor, with
// symbolic links resolved. Fails with the errno of the mount table or of the
// path resolution.
Status GetHostVolumeInfo(std::string_view host_path, VolumeInfo* info);

// GetHostVolumeInfo() for the system path `system_path`. EINVAL when the path
// has no host form.
Status GetVolumeInfo(std::string_view system_path, VolumeInfo* info);

// True when the system path `system_path` lies on a removable drive of the
// drive table (a memory card, a USB stick): judged by the host folder it
// stands for, so that a card reached through C:\ counts too. Such a volume
// has no trash a printer or camera would empty: deleting there is final.
bool IsOnRemovableDrive(std::string_view system_path);

// True for the names of file systems without owners and access rights: vfat,
// msdos, fat, exfat (and their FUSE drivers' names).
bool IsFatFamily(std::string_view fs_type);

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_VOLUME_H_
