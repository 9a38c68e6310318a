// SPDX-License-Identifier: Apache-2.0
// The packing analyser: which files a package of some layouts must hold.
//
// It opens every layout, works out its related files (thumbnail, sound, the
// files of its picture objects), checks that they exist and can be stored
// under their names, and sorts them into the five groups of a package. A
// layout set contributes its own document and camera thumbnail first, then
// every layout it lists. A file that two layouts share (the same path) is
// taken once; two different files with one name refuse the package, names
// compared as the lookup of paths compares them. A related file must be a
// regular file, reached by no symbolic link that leads out of the layout's
// folder. What was read of each layout document is kept, so that the writer
// can tell when one was edited before it was copied. A related file reached
// through no link at all is judged by one look at it, not opened (the
// writer opens it once, to copy it, and checks it is the file seen here);
// one that cannot be read then fails the pack as the writer's 6002. Many
// layouts are parsed on a few helper threads while this one reads and
// collects them; the failure raised is the one taking them one by one
// would raise.
//
// Failures are raised as SDK error codes (tsl::Raise); after a failure the
// lists are empty.
#ifndef LAYOUTDESK_SDK_PACKAGE_PTSL_PACK_ANALIZE_H_
#define LAYOUTDESK_SDK_PACKAGE_PTSL_PACK_ANALIZE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_probe.h"
#include "sdk/package/ptsl_layout_facts.h"
#include "sdk/package/ptsl_package.h"

namespace tsl {

class TSL_SDK_PACK;

// Why a layout's related file at the resolved system path `resolved` cannot
// be packed, for the layout document at `layout`.
enum class RelatedFileProblem {
  kNone,
  kMissing,       // no path, or nothing there
  kNotRegular,    // a folder, FIFO, device
  kLinkLeadsOut,  // a symbolic link on the way leads out of the layout's folder
  kUnreadable,    // it cannot be opened (permissions, say)
};

// Opens the related file to judge it; `*identity` and `*place` (when given)
// get which file it is and where it was found when there is no problem.
RelatedFileProblem CheckRelatedFile(std::string_view resolved, std::string_view layout,
                                    platform::FileIdentity* identity = nullptr, platform::FilePlace* place = nullptr);

class PTSLPackAnalize {
 public:
  PTSLPackAnalize();
  virtual ~PTSLPackAnalize();
  PTSLPackAnalize(const PTSLPackAnalize&) = delete;
  PTSLPackAnalize& operator=(const PTSLPackAnalize&) = delete;

  // Collects the layouts at the system paths `layouts`, in order. Raises 7017
  // when none is given or one does not exist, 7000 when something exists at
  // `output`, 7009 when a related file is missing, not a regular file or
  // reached through a link that leads out of the layout's folder, 7015 and
  // 7018 for names that cannot be stored, 6002 for a layout document that
  // cannot be read or is larger than 16 MiB, 6002 for a related file that
  // cannot be opened where the analysis opens it (one reached through a
  // link), and what parsing a layout raises.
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

  // What the analysis saw of the collected files, for the writer.
  const PTSLPackage::Analysed& analysed() const { return analysed_; }

  // Empties the lists.
  void Clear();

 private:
  // A layout document as read, before it is parsed.
  struct LayoutRead {
    std::string path;
    std::string text;
    platform::FileIdentity identity;
    platform::FilePlace place;
  };

  // Reads the layout at `path`; raises `missing` when nothing is there.
  LayoutRead ReadLayout(const std::string& path, std::int32_t missing);
  // Collects the layouts at `paths`, in order: reads each, parses it (on
  // helper threads for many layouts) and collects it with its related files.
  void CollectLayouts(const std::vector<std::string>& paths, std::int32_t missing);
  // Collects the layout `*read` with the facts parsed from it; its text is
  // dropped once digested.
  void CollectRead(LayoutRead* read, const PTSLLayoutFacts& facts);
  bool Add(const std::string& path, int group, const platform::FileIdentity& identity,
           platform::FilePlace place = {});
  // CheckRelatedFile, answered without opening the file where one look at
  // it tells.
  RelatedFileProblem JudgeRelatedFile(std::string_view resolved, std::string_view layout,
                                      platform::FileIdentity* identity, platform::FilePlace* place);

  // One stored name in the index of names: where in groups_ the file packed
  // under it is, and the hash of its folded name.
  struct NameSlot {
    std::uint64_t hash = 0;
    std::size_t index = 0;
    int group = -1;  // -1: an empty slot
  };
  // Makes room in the index for `count` names in all.
  void ReserveNames(std::size_t count);

  PTSLPackage::GroupLists groups_;
  PTSLPackage::Analysed analysed_;
  // The stored names met so far, folded and hashed into one flat table
  // (linear probing, at most half full): tens of thousands of names cost no
  // allocation each, and a name is folded again only when its hash is met
  // again.
  std::vector<NameSlot> name_slots_;
  std::size_t name_count_ = 0;
  platform::FileProbe probe_;  // keeps the folder of the related files looked at last
  std::unique_ptr<TSL_SDK_PACK> sdk_;  // reads every layout, made at the first
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_PACKAGE_PTSL_PACK_ANALIZE_H_
