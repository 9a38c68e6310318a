// SPDX-License-Identifier: Apache-2.0
// The per-instance state of one SDK interface object.
//
// A TSLDocuments holds what one layout document interface works on: its
// layout search, the layout detail of the layout loaded last, and the
// coordinate change built for that layout. The coordinate change exists only
// while a layout is loaded, so its absence is how the interface knows that no
// layout is open. Its drawing assistant draws the loaded layout and says
// whether a drawing is in progress.
#ifndef LAYOUTDESK_SDK_LIBRARY_TSL_DOCUMENTS_H_
#define LAYOUTDESK_SDK_LIBRARY_TSL_DOCUMENTS_H_

#include <cstdint>
#include <memory>

#include "sdk/document/draw_assist.h"
#include "sdk/document/location_change.h"
#include "sdk/document/tsl_layout_detail.h"
#include "sdk/library/tsl_layout_search.h"

namespace tsl {

class TSL_SDK;

class TSLDocuments {
 public:
  // Creates the search and the detail for `owner`, which is not owned and
  // must outlive the holder. Throws std::bad_alloc when memory runs out.
  explicit TSLDocuments(TSL_SDK* owner);
  virtual ~TSLDocuments();

  TSLDocuments(const TSLDocuments&) = delete;
  TSLDocuments& operator=(const TSLDocuments&) = delete;

  // The interface object this holder serves, and the holder's own search and
  // detail: never null, owned by the holder and alive as long as it is.
  TSL_SDK* owner() const { return owner_; }
  TSLLayoutSearch* GetSearch() { return search_.get(); }
  TSLLayoutDetail* GetDetail() { return detail_.get(); }

  // The coordinate change of the loaded layout; null while none is loaded.
  LocationChange* GetLocationChange() { return location_change_.get(); }

  // After a successful load: replaces the coordinate change by a new one
  // built from the detail's header record (paper size, resolution, margins;
  // the roll flag set when a picture has automatic height and the paper name
  // begins with R). Returns 0, or 5000 when memory runs out (no coordinate
  // change is left then).
  std::int32_t RenewLocationChange();

  // After a failed load: the detail holds no layout any more, so neither may
  // the holder.
  void DropLocationChange() { location_change_.reset(); }

  // The drawing assistant of the loaded layout: never null, owned by the holder.
  DrawAssist* GetDrawAssist() { return draw_assist_.get(); }

  // True while a drawing is in progress.
  bool IsDrawing() const { return draw_assist_->IsBusy(); }

 private:
  TSL_SDK* owner_;
  std::unique_ptr<TSLLayoutSearch> search_;
  std::unique_ptr<TSLLayoutDetail> detail_;
  std::unique_ptr<LocationChange> location_change_;
  std::unique_ptr<DrawAssist> draw_assist_;
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_LIBRARY_TSL_DOCUMENTS_H_
