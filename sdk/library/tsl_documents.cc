// SPDX-License-Identifier: Apache-2.0
#include "sdk/library/tsl_documents.h"

#include "sdk/library/tsl_error.h"

namespace tsl {

// Creates the search, detail and drawing assistant once, then rebuilds only the coordinate change
// from the detail's current header after each load.
TSLDocuments::TSLDocuments(TSL_SDK* owner)
    : owner_(owner),
      search_(std::make_unique<TSLLayoutSearch>()),
      detail_(std::make_unique<TSLLayoutDetail>()),
      draw_assist_(std::make_unique<DrawAssist>(owner, this)) {}

TSLDocuments::~TSLDocuments() = default;

// The old change goes first, so a throw in the body leaves null, which means no layout is open.
std::int32_t TSLDocuments::RenewLocationChange() {
  location_change_.reset();
  return ReturnCode([&] {
    const TSLLayoutHeader& header = detail_->header();
    const bool roll = header.auto_height != 0 && header.paper_name[0] == 'R';
    location_change_ = std::make_unique<LocationChange>(
        header.paper_length, header.paper_width, header.margins, header.resolution, roll);
  });
}

}  // namespace tsl
