// SPDX-License-Identifier: Apache-2.0
// The drawing assistant: renders the loaded layout through the caller's
// drawing callbacks.
//
// It walks the drawing objects in page order and decides for each where and
// how it is drawn: the photo a picture or string refers to (slot n uses photo
// record n - 1), automatic orientation and height, text stamps expanded into
// a 64-byte buffer. It then calls the caller's picture, line and string
// callbacks with records in device coordinates. DrawAll previews the whole
// layout on output channel 1 in one pass; Print prints on channel 0, cutting
// a long roll into pages of bounded length and each page into bands, with
// page and band callbacks around them. Everything is read through the SDK
// interface (header, channel records, object records with their channel
// conversions) and the layout detail's picture values.
//
// The documents holder creates one with itself and destroys it with itself.
// The drawing-in-progress flag is set only while DrawAll or Print runs and is
// cleared on every exit; the SDK interface refuses to change or draw the
// layout while it is set, which is what stops a callback from re-entering.
// Unlike the SDK's other classes it has no virtual destructor: it is final
// and owned only by the holder. One thread.
#ifndef LAYOUTDESK_SDK_DOCUMENT_DRAW_ASSIST_H_
#define LAYOUTDESK_SDK_DOCUMENT_DRAW_ASSIST_H_

#include <cstdint>

#include "sdk/document/draw_callbacks.h"
#include "sdk/document/draw_geometry.h"
#include "sdk/document/location_change.h"
#include "sdk/document/photo_placement.h"
#include "sdk/document/photo_record.h"
#include "sdk/document/print_settings.h"
#include "sdk/document/tsl_layout_detail.h"

namespace tsl {

class TSL_SDK;
class TSLDocuments;

class DrawAssist final {
 public:
  // Reads from `sdk` and the layout detail of `documents`; neither is owned
  // and both must outlive the assistant. No callbacks are set.
  DrawAssist(TSL_SDK* sdk, TSLDocuments* documents);
  ~DrawAssist();

  DrawAssist(const DrawAssist&) = delete;
  DrawAssist& operator=(const DrawAssist&) = delete;

  // Stores the callback object (not owned; null takes the callbacks away).
  // Returns 0.
  virtual std::int32_t SetCallbacks(DrawCallbacks* callbacks);

  // The output size on channel 0 for `count` photos: along the paper and
  // across it, swapped when channel 0 rotates. On roll paper (a paper name
  // beginning with R) with a picture of automatic height, the size along is
  // the roll length the objects need on the channel `selector` chooses.
  // `photos` must satisfy ArePhotoRecordsValid. Returns 0, or the code of
  // reading the header, a channel or an object.
  virtual std::int32_t GetOutputSize(std::int32_t size[2], std::int32_t selector,
                                     std::int32_t count, const PhotoRecord* photos);

  // Draws every object on channel 1 through the preview callbacks, passing
  // `argument` on. Returns 0; 6200 without callbacks or while drawing; the
  // first non-zero code of a callback or of reading the layout, which ends
  // the drawing.
  virtual std::int32_t DrawAll(std::int32_t count, const PhotoRecord* photos, void* argument);

  // Prints on channel 0 through the print callbacks, in the pages and bands
  // `settings` (valid by ArePrintSettingsValid) asks for. Returns 0; 6200
  // without callbacks or while drawing; 6100 when the printable length cannot
  // be cut into pages within the bounds, or is empty while pages or bands are
  // asked for (nothing is drawn then); the first non-zero code of a callback
  // or of reading the layout, after releasing the picture values and closing
  // an open band with edges of -1. Channel 0 is as it was before the print
  // when it returns, whatever the callbacks shifted.
  virtual std::int32_t Print(std::int32_t count, const PhotoRecord* photos, void* argument,
                             const PrintSettings& settings);

  // How a photo fills a frame; `request` must be valid
  // (IsPlacementRequestValid). Returns 0.
  virtual std::int32_t PlacePhoto(const PlacementRequest& request, PlacementResult* result);

  // True while DrawAll or Print runs.
  virtual bool IsBusy() const;

 private:
  // The photos of one request.
  struct Photos {
    std::int32_t count;
    const PhotoRecord* records;
    // Record of slot `number`, or null when the slot is not given.
    const PhotoRecord* Slot(std::int32_t number) const;
  };

  // Reads the header and the record of `channel` into the copies the
  // drawing uses; raises the SDK's code when either cannot be read.
  void Refresh(int channel);

  // The output size; reads its own copies, so that a callback asking for it
  // leaves a drawing's state alone.
  void OutputSize(std::int32_t size[2], std::int32_t selector, const Photos& photos);

  // One pass over the objects on the drawing channel.
  void DrawObjects(const Photos& photos, void* argument);
  void DrawPicture(int index, const TSLPictureRecord& picture, const Photos& photos,
                   void* argument);
  void DrawLine(const TSLLineRecord& line, void* argument);
  void DrawString(const TSLStringRecord& string, const Photos& photos, void* argument);

  // Calls the picture callback of the drawing channel for the picture at
  // `index` and keeps the value it leaves.
  void CallPicture(int index, const PhotoRecord& photo, const PicturePlacement& placement,
                   void* argument);

  // The pages and bands of a print, and what undoes a failed one.
  void PrintPages(const Photos& photos, void* argument);
  void ReleasePictureValues(const Photos& photos, void* argument);

  // Moves the page, the band and channel 0 back by `shift` device dots.
  void Shift(std::int32_t shift, bool band);

  // True when a rectangle's vertical range meets the band being printed
  // (or the page, without bands); always without pages and bands.
  bool Visible(const LocationChange::Rect& rect) const;
  std::uint8_t Completes(const LocationChange::Rect& rect) const;

  const PageRecord* page() const { return pages_on_ ? &page_ : nullptr; }
  const BandRecord* band() const { return bands_on_ ? &band_ : nullptr; }

  TSL_SDK* sdk_;
  TSLDocuments* documents_;
  DrawCallbacks* callbacks_ = nullptr;

  TSLLayoutHeader header_;
  int channel_index_ = 1;
  ChannelRecord channel_;

  bool pages_on_ = false;
  PageSplit split_;
  std::int32_t page_index_ = 0;
  bool bands_on_ = false;
  std::int32_t band_height_ = 0;
  std::int32_t band_count_ = 0;
  PageRecord page_;
  BandRecord band_;

  bool busy_ = false;
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_DOCUMENT_DRAW_ASSIST_H_
