// SPDX-License-Identifier: Apache-2.0
// The layout document interface: one object through which a caller opens a
// layout document and reads what it holds.
//
// A TSL_SDK owns one documents holder (TSLDocuments) and answers from the
// layout loaded into it: the header record, the drawing objects (with their
// rectangles and codes converted to both output channels), the picture
// options, the coordinate change, the raw text, and a layout search over a
// folder. Every operation returns an error code (tsl_error.h), 0 for
// success; its own argument and state checks come before anything changes.
//
// Two states refuse requests with 6200: no layout is open (none has opened
// yet, or the last open failed), and busy (a drawing is in progress; a
// callback that calls back to change or draw the layout is refused). The
// result getters of the search also answer 6200 while the last search failed.
//
// Drawing (DrawAll, Print, GetOutputSize, PlacePhoto, SetCallbacks) makes its
// own argument checks and then hands over to the holder's drawing assistant
// (draw_assist.h).
//
// Paths cross the interface as path records: a system path terminated within
// 261 bytes. One thread; the object belongs to the thread that made it.
#ifndef LAYOUTDESK_SDK_PACKAGE_TSL_SDK_H_
#define LAYOUTDESK_SDK_PACKAGE_TSL_SDK_H_

#include <cstdint>
#include <memory>

#include "sdk/document/draw_callbacks.h"
#include "sdk/document/location_change.h"
#include "sdk/document/photo_placement.h"
#include "sdk/document/photo_record.h"
#include "sdk/document/print_settings.h"
#include "sdk/document/tsl_layout_detail.h"
#include "sdk/library/tsl_documents.h"
#include "sdk/library/tsl_error.h"
#include "sdk/library/tsl_path.h"
#include "sdk/library/tsl_search_result.h"

namespace tsl {

class TSL_SDK {
 public:
  // Throws std::bad_alloc when memory runs out.
  TSL_SDK();
  virtual ~TSL_SDK();

  TSL_SDK(const TSL_SDK&) = delete;
  TSL_SDK& operator=(const TSL_SDK&) = delete;

  // Searches `folder` (null: the layout library folder), with its subfolders
  // when `subfolders` is 1, for layouts on paper `paper_id` whose margins fit
  // `margin_type`; `*count` gets the number of matches. 6100 for a paper id
  // outside 0-22 or a margin type outside 0-6; 6200 when busy; else the
  // search's own result (6103 library folder missing, 6104 folder missing).
  virtual std::int32_t SearchLayouts(std::int32_t* count, std::int32_t paper_id,
                                     std::int32_t margin_type, const char* folder,
                                     std::uint8_t subfolders);

  // Copies the search result numbered `index`. 6200 while the last search
  // failed; 6101 when no result has that number.
  virtual std::int32_t GetSearchResult(std::int32_t index, TSLSearchResult* result);

  // The match count of the last search. 6200 (count 0) while it failed.
  virtual std::int32_t GetSearchResultCount(std::int32_t* count);

  // The conditions of the last search. 6200 while it failed.
  virtual std::int32_t GetSearchConditions(std::int32_t* paper_id, std::int32_t* margin_type,
                                           TSLPath* folder, std::uint8_t* subfolders);

  // Loads the layout document `path`. 6200 when busy; else the load's code
  // (6105 missing file, 6002 unreadable, 6000 revision, 6001 malformed). A
  // failed load leaves no layout open.
  virtual std::int32_t OpenLayout(const char* path);

  // Loads the layout of search result `index`. 6200 while the last search
  // failed or when busy; 6101 when no result has that number.
  virtual std::int32_t OpenSearchResult(std::int32_t index);

  // Copies the layout header record. 6200 without a layout.
  virtual std::int32_t GetHeader(TSLLayoutHeader* header);

  // The layout rectangle of the first photo picture numbered `number`.
  // 6101 for a number below 0 (whether or not a layout is open) or when no
  // photo picture has it; 6200 without a layout.
  virtual std::int32_t GetPictureFrame(std::int32_t number, LocationChange::Rect* frame);

  // The record of drawing object `index` (the variant's index is the kind: 0
  // picture, 1 line, 2 string) with its channel slots filled: rectangles,
  // codes (those in force), scales and widths converted to channels 1 and 0.
  // 6200 without a layout; 6102 when the index is out of range.
  virtual std::int32_t GetObjectInfo(std::int32_t index, TSLObjectRecord* record);

  // Reads the layout's own text into buffer[0, length): with `key`, the
  // `index`-th occurrence (-1 the first) of that key in `section`, quotes
  // kept; with a null `key`, the `index`-th command of `section`. 6200
  // without a layout; 6100 when nothing is found or the buffer is unusable.
  virtual std::int32_t GetKeyValue(const char* section, const char* key, char* buffer,
                                   std::int32_t length, std::int32_t index);

  // The codes of photo picture `number` as written, or those in force.
  // 6101 for a number below 0 or not found; 6200 without a layout.
  virtual std::int32_t GetPictureOptions(std::int32_t number, LocationChange::Codes* options);
  virtual std::int32_t GetPictureOptionsInForce(std::int32_t number,
                                                LocationChange::Codes* options);

  // Sets the codes in force: of every picture (scope 0), of the first photo
  // picture numbered `number` (1) or of every one with that number (2).
  // 6100 for another scope or codes out of range (orientation 0-4, fit 0-2,
  // anchor 0-8); 6101 for a number below 0 or not found; 6200 without a
  // layout or when busy.
  virtual std::int32_t SetPictureOptions(std::int32_t scope, std::int32_t number,
                                         const LocationChange::Codes* options);

  // Sets output channel `selector` (0 or 1). 6100 for another selector, or a
  // record whose rotate is not 0 or 1, or whose mode's own value is not above
  // 0 (mode 0 the resolution, 1 the scale, 2 both device sizes); 6200
  // without a layout or when busy.
  virtual std::int32_t SetConversion(std::int32_t selector, const ChannelRecord* record);

  // Copies output channel `selector` (0 or 1). 6100 for another selector;
  // 6200 without a layout.
  virtual std::int32_t GetConversion(std::int32_t selector, ChannelRecord* record);

  // The output size (two ints) on channel 0 for `count` photos. 6100 for a
  // selector other than 0 or 1, or unusable photo records (photo_record.h);
  // 6200 without a layout; else DrawAssist::GetOutputSize.
  virtual std::int32_t GetOutputSize(std::int32_t* size, std::int32_t selector,
                                     std::int32_t count, const PhotoRecord* photos);

  // Sets the drawing callbacks (not owned). 6100 for null; 6200 when busy.
  virtual std::int32_t SetCallbacks(DrawCallbacks* callbacks);

  // Draws the layout on channel 1. 6100 for unusable photo records; 6200
  // without a layout or when busy; else DrawAssist::DrawAll (6200 without
  // callbacks).
  virtual std::int32_t DrawAll(std::int32_t count, const PhotoRecord* photos, void* argument);

  // Prints the layout on channel 0 in pages and bands. 6100 for unusable
  // photo records or print settings (print_settings.h); 6200 without a layout
  // or when busy; else DrawAssist::Print (6200 without callbacks, 6100 when
  // the pages cannot be cut).
  virtual std::int32_t Print(std::int32_t count, const PhotoRecord* photos, void* argument,
                             const PrintSettings* settings);

  // Sets the value of the first photo picture numbered `number`. 6101 for a
  // number below 0 or not found; 6200 without a layout or when busy.
  virtual std::int32_t SetPictureValue(std::int32_t number, std::int32_t value);

  // Places a photo in a frame. 6100 for an invalid request
  // (photo_placement.h) or a null result; else 0.
  virtual std::int32_t PlacePhoto(const PlacementRequest* request, PlacementResult* result);

  // 6200 while a drawing is in progress, else 0.
  virtual std::int32_t IsBusy();
  virtual std::int32_t IsDrawing();

 protected:
  // Loads through `load` (which returns the detail's code) when not busy, and
  // keeps the holder's coordinate change in step with the outcome.
  template <typename Load>
  std::int32_t OpenWith(Load&& load);

  bool busy() const { return documents_->IsDrawing(); }
  bool has_layout() { return documents_->GetLocationChange() != nullptr; }
  TSLDocuments& documents() { return *documents_; }

 private:
  std::unique_ptr<TSLDocuments> documents_;
};

template <typename Load>
std::int32_t TSL_SDK::OpenWith(Load&& load) {
  if (busy()) return kErrBusy;
  std::int32_t code = load(*documents_->GetDetail());
  if (code != kOk) {
    documents_->DropLocationChange();
    return code;
  }
  return documents_->RenewLocationChange();
}

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_PACKAGE_TSL_SDK_H_
