// The unpacker: writes every file of a package into a destination folder.
//
// The sub-folder each file belongs in comes from the layout texts inside the
// package, which come from other people. So every entry is checked before
// anything is written: its folder must stay inside the destination (no drive,
// no leading backslash, no ".." that climbs above the destination) and its
// name must be a plain file name. Existing folders on the way must not be
// symbolic links, files are only ever created as new, and a file that existed
// before the unpack is kept untouched (warning 7100). When a write fails,
// every file and folder this unpack created is removed again.
//
// Failures are raised as SDK error codes (tsl::Raise).
#ifndef LAYOUTDESK_SDK_PACKAGE_PTSL_UNPACKAGE_H_
#define LAYOUTDESK_SDK_PACKAGE_PTSL_UNPACKAGE_H_

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/package/ptsl_records.h"

namespace tsl {

class PTSLPackageInfo;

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
  // or its name is not a plain file name (nothing is written then), 6002 when
  // a folder on the way is a symbolic link or a folder or file cannot be
  // created or written. After a failure nothing this unpack created remains.
  void Unpack(std::string_view package, std::string_view destination, std::int32_t* warning);

 private:
  struct Target {
    const PTSLEntryRecord* entry;
    std::vector<std::string> folders;  // components below the destination
  };

  Target Plan(const PTSLEntryRecord& entry) const;
  void CheckNoLinks(const Target& target) const;
  void WriteOne(const PTSLPackageInfo& reader, const Target& target, std::int32_t* warning);
  void RollBack();

  std::string destination_;
  std::vector<std::string> created_;  // files and folders, in creation order
  std::set<std::string> written_;     // upper-cased paths written by this unpack
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_PACKAGE_PTSL_UNPACKAGE_H_
