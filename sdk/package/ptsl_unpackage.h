// SPDX-License-Identifier: Apache-2.0
// The unpacker: writes every file of a package into a destination folder.
//
// The sub-folder each file belongs in comes from the layout texts inside the
// package, which come from other people. So every entry is checked before
// anything is written: its folder must stay inside the destination (no drive,
// no leading backslash, no ".." that climbs above the destination), its name
// must be a plain file name, and no two different packed files may land on
// one name as the file system compares names (without regard to case).
//
// Writing never goes by path: the destination is opened once and every
// folder below it is opened from its parent without following links, and
// every file is created relative to the folder it goes in. Each file is
// written without a name and kept open, with its folder; once they are all
// written (or as many as may be open at once) and flushed to the disk, they
// are linked in under their names, never replacing anything, and the disk is
// flushed again before the unpack succeeds. So an unpack killed at any moment
// leaves complete files under their names and nothing else. On file systems
// without nameless files (the drivers of memory cards) each file is written
// under a hidden temporary name instead and renamed; the next unpack into
// that folder removes what a killed one left that way. A file that existed
// before is kept untouched (warning 7100). When anything fails, everything
// this unpack created is removed again, whatever its permissions; what cannot
// be removed is reported.
//
// Each folder is read once per unpack; an index of its entries, kept up to
// date as the unpack creates entries, answers every later question.
//
// Large files are copied on threads of their own, a few at once; everything
// else, small files included, stays on the calling thread (the host opens
// and closes files for a process of one thread faster).
//
// Failures are raised as SDK error codes (tsl::Raise).
#ifndef LAYOUTDESK_SDK_PACKAGE_PTSL_UNPACKAGE_H_
#define LAYOUTDESK_SDK_PACKAGE_PTSL_UNPACKAGE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/file.h"
#include "platform/folder_handle.h"
#include "sdk/package/ptsl_records.h"

namespace tsl {

class PTSLPackageInfo;
class PTSLUnpackAnalize;

class PTSLUnpackage {
 public:
  PTSLUnpackage();
  virtual ~PTSLUnpackage();
  PTSLUnpackage(const PTSLUnpackage&) = delete;
  PTSLUnpackage& operator=(const PTSLUnpackage&) = delete;

  // Unpacks the package at system path `package` into the folder
  // `destination`. `*warning` (when given) is set to 0, then to 7100 when a
  // file that existed before was kept. Raises 7010 when the destination does
  // not exist, the codes of opening the package (7001, 7002, 7004, 6000,
  // 6001, 6002, 5000), 6001 when an entry would land outside the destination
  // or its name is not a plain file name, 7015 when two different packed
  // files would land on one name (nothing is written then), 6002 when a
  // folder on the way is a symbolic link, a folder or file cannot be created,
  // written or flushed, a folder stands where a file goes, or the package
  // changed while it was read. After a failure nothing this unpack created
  // remains, except what left_behind() lists.
  void Unpack(std::string_view package, std::string_view destination, std::int32_t* warning);

  // The system paths of what a failed Unpack created and could not remove.
  const std::vector<std::string>& left_behind() const { return left_behind_; }

 private:
  struct Target;
  struct Folder;
  struct Pending;

  void PlanAll(std::string_view package, PTSLUnpackAnalize* analyser);
  void PlanFolder(std::string_view folder, std::vector<std::string>* folders) const;
  Folder& Node(const std::string& key, const std::string** held_key = nullptr);
  Folder& Listed(Folder& node);
  Folder& Reach(std::string_view chain, bool create, std::string* stored);
  void WriteAll(const PTSLPackageInfo& reader, std::int32_t* warning);
  void Place(const PTSLPackageInfo& reader, std::int32_t* warning);
  void RestoreModes();
  void Flush();
  void RollBack();
  std::string Display(std::string_view chain, std::string_view name) const;

  std::string destination_;
  Folder* root_ = nullptr;  // the destination's index, in folders_
  std::vector<Target> targets_;
  // The chains of folders below the destination that targets go in, as the
  // layouts write them, and as the file system stores them once reached:
  // their names joined by '/' ("" for the destination itself).
  std::vector<std::string> chains_;
  std::vector<std::string> stored_chains_;
  // Folder (actual names below the destination, joined by '/') -> its index.
  std::unordered_map<std::string, std::unique_ptr<Folder>> folders_;
  // Files written since the last Place, in writing order (at most as many
  // as may be open at once); a target placed is marked in targets_.
  std::vector<Pending> pending_;
  std::vector<platform::File> open_files_;  // those without a name yet, open
  std::size_t placed_ = 0;        // pending_ before this have been put in place
  std::size_t held_ = 0;          // files and folders kept open
  bool anonymous_ = true;         // files are made without a name
  std::vector<Folder*> opened_;   // folders below the destination open now
  // The chains (as stored) of the folders this unpack made, in creation
  // order: the keys in folders_.
  std::vector<const std::string*> created_folders_;
  std::vector<std::size_t> closed_folders_;  // of those, the ones closed to their owner
  std::vector<std::string> left_behind_;
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_PACKAGE_PTSL_UNPACKAGE_H_
