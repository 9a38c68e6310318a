// The packing analyser: which files a package of some layouts must hold.
//
// It opens every layout, works out its related files (thumbnail, sound, the
// files of its picture objects), checks that they exist and can be stored
// under their names, and sorts them into the five groups of a package. A
// layout set contributes its own document and camera thumbnail first, then
// every layout it lists. A file that two layouts share (the same path) is
// taken once; two different files with one name refuse the package.
//
// Failures are raised as SDK error codes (tsl::Raise); after a failure the
// lists are empty.
#ifndef LAYOUTDESK_SDK_PACKAGE_PTSL_PACK_ANALIZE_H_
#define LAYOUTDESK_SDK_PACKAGE_PTSL_PACK_ANALIZE_H_

#include <string>
#include <string_view>
#include <vector>

#include "sdk/package/ptsl_package.h"

namespace tsl {

class PTSLPackAnalize {
 public:
  PTSLPackAnalize();
  virtual ~PTSLPackAnalize();
  PTSLPackAnalize(const PTSLPackAnalize&) = delete;
  PTSLPackAnalize& operator=(const PTSLPackAnalize&) = delete;

  // Collects the layouts at the system paths `layouts`, in order. Raises 7017
  // when none is given or one does not exist, 7000 when something exists at
  // `output`, 7009 when a related file is missing, 7015 and 7018 for names
  // that cannot be stored, and what opening a layout raises.
  void AnalyzeLayouts(const std::vector<std::string>& layouts, std::string_view output);

  // Collects the layout set document at `set_path` with its camera thumbnail
  // and listed layouts. Raises 7000, 7017 when the set document does not
  // exist, its parse errors, 7012 for a missing HdRevision, HdCount or
  // HdFilename, 7014 for a revision other than 1, 7013 when the camera
  // thumbnail or a listed layout does not exist, and the codes of collecting
  // a layout.
  void AnalyzeLayoutSet(std::string_view set_path, std::string_view output);

  // The collected files, one list per group.
  const PTSLPackage::GroupLists& groups() const { return groups_; }

  // Empties the lists.
  void Clear();

 private:
  void CollectLayout(const std::string& path);
  void Add(const std::string& path, int group);

  PTSLPackage::GroupLists groups_;
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_PACKAGE_PTSL_PACK_ANALIZE_H_
