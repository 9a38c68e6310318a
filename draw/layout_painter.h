// SPDX-License-Identifier: Apache-2.0
// The drawing callbacks shared by layoutdesk-cli render and the preview pane:
// a layout drawn with QPainter into images, headless.
//
// For a preview the painter draws onto one canvas; for a print each page
// gets its own image, handed on when the page ends, and each band clips the
// drawing to its rows. Photos are placed with the SDK's PlacePhoto (fit,
// crop, anchor, rotation) and decoded no larger than they are drawn. Each
// picture file is decoded once for the whole drawing, at the largest size a
// frame asks of it so far, and its header read once (not at all for the
// photos the caller describes with AddPhoto); a picture drawn over several
// bands is prepared once and kept under its picture value until the band
// that completes it. Fixed pictures come from their own files (JPEG, or any
// format Qt reads), opened as regular files only. Texts take their font,
// colour, orientation and writing mode from the string record.
//
// Needs a QGuiApplication for fonts (EnsureGuiApplication). Callback results
// are SDK codes: 6002 when a picture cannot be read or a page not written,
// 6100 for a picture too large to draw, 5000 when an image cannot be
// allocated; error_path() names the picture's file.
#ifndef LAYOUTDESK_DRAW_LAYOUT_PAINTER_H_
#define LAYOUTDESK_DRAW_LAYOUT_PAINTER_H_

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sdk/document/draw_callbacks.h"
#include "sdk/document/photo_record.h"
#include "sdk/image/jpeg_decoder.h"
#include "sdk/package/tsl_sdk.h"

namespace draw {

// Creates the process's QGuiApplication on the offscreen platform when there
// is none yet; it lives until the process ends. When Qt cannot start, its
// fatal message is printed on standard error and the process exits with 1.
void EnsureGuiApplication();

class LayoutPainter : public tsl::DrawCallbacks {
 public:
  // Called when a printed page is complete, with its number (from 1) and
  // image; false when it could not be kept (the print then fails with 6002).
  using PageSink = std::function<bool(std::int32_t number, const QImage& page)>;

  // Places photos through `sdk` (not owned).
  explicit LayoutPainter(tsl::TSL_SDK* sdk);
  ~LayoutPainter() override;

  // Draws the preview onto `canvas` (not owned), whose pixel (0, 0) is the
  // device point (0, 0).
  void SetCanvas(QImage* canvas);

  // Whether the preview outlines the frames of photo slots given no photo
  // (off: they stay blank, as printed).
  void SetOutlineEmptySlots(bool outline) { outline_empty_slots_ = outline; }

  // Receives each printed page.
  void SetPageSink(PageSink sink) { sink_ = std::move(sink); }

  // Reads the JPEG header of the photo at `system_path` once, so that drawing
  // it reads the header no more, and fills `record` with what the SDK is told
  // of it: the size as stored and the Exif orientation as its rotation
  // (a mirrored photo is flipped left to right when decoded). False when the
  // path does not fit a record or the file is no readable JPEG.
  bool AddPhoto(const std::string& system_path, tsl::PhotoRecord* record);

  // The file a failed callback could not read or write; empty otherwise.
  const std::string& error_path() const { return error_path_; }

  // Why that file could not be read, when more is known than that it could
  // not: a picture too large to decode says its size. Empty otherwise.
  const std::string& error_detail() const { return error_detail_; }

  std::int32_t PreviewPicture(const tsl::PhotoRecord& photo, void* argument,
                              const tsl::PicturePlacement& placement, std::int32_t* value) override;
  std::int32_t PreviewLine(void* argument, const tsl::LineRecord& line) override;
  std::int32_t PreviewString(void* argument, const tsl::StringRecord& string) override;
  std::int32_t PrintPicture(const tsl::PhotoRecord& photo, void* argument,
                            const tsl::PicturePlacement& placement, std::int32_t* value,
                            const tsl::PageRecord* page, const tsl::BandRecord* band,
                            std::uint8_t completes) override;
  std::int32_t PrintLine(void* argument, const tsl::LineRecord& line, const tsl::PageRecord* page,
                         const tsl::BandRecord* band) override;
  std::int32_t PrintString(void* argument, const tsl::StringRecord& string,
                           const tsl::PageRecord* page, const tsl::BandRecord* band) override;
  std::int32_t BeginBand(void* argument, const tsl::BandRecord& band) override;
  std::int32_t EndBand(void* argument, const tsl::BandRecord& band, std::int32_t* shift) override;
  std::int32_t BeginPage(void* argument, const tsl::PageRecord& page) override;
  std::int32_t EndPage(void* argument, const tsl::PageRecord& page, std::int32_t* shift) override;

 private:
  // A picture ready to draw: its pixels at the size of its destination.
  struct Prepared {
    QImage image;
    QRect destination;  // device coordinates
  };

  // A picture file as far as it has been read: its size from its header
  // and, once a frame has asked for them, its pixels.
  struct Source {
    bool jpeg = false;
    bool mirrored = false;
    std::int32_t width = 0;  // pixels as stored
    std::int32_t height = 0;
    QImage decoded;                    // empty until first drawn
    std::vector<std::uint8_t> pixels;  // what `decoded` shows, for JPEG pictures
  };

  // The source of the picture file `system_path`, its header read on first
  // use; null after recording the failure.
  Source* FindSource(const std::string& system_path, std::int32_t* code);
  // Decodes the source's pixels so that they cover `min_width` x
  // `min_height` (or are the full picture), unless they already do.
  std::int32_t Decode(const std::string& system_path, std::int32_t min_width,
                      std::int32_t min_height, Source* source);

  // Starts painting on `image`, whose pixel (0, 0) is the device point `origin`.
  void Begin(QImage* image, QPoint origin);
  void End();

  // Draws a picture, preparing it first unless `*value` names a prepared
  // one; keeps it under `*value` unless `completes`. An empty photo record
  // only releases what `*value` names.
  std::int32_t Picture(const tsl::PhotoRecord& photo, const tsl::PicturePlacement& placement,
                       std::int32_t* value, bool completes);
  std::int32_t Prepare(const tsl::PhotoRecord& photo, const tsl::PicturePlacement& placement,
                       Prepared* prepared);
  std::int32_t Line(const tsl::LineRecord& line);
  std::int32_t String(const tsl::StringRecord& string);

  // A device rectangle as a rectangle of the current image.
  QRect ToImage(const tsl::LocationChange::Rect& rect) const;

  tsl::TSL_SDK* sdk_;
  QImage* canvas_ = nullptr;
  std::unique_ptr<QImage> page_image_;
  QPainter painter_;
  QPoint origin_;
  PageSink sink_;
  std::map<std::int32_t, Prepared> prepared_;
  std::map<std::string, Source> sources_;  // by system path
  std::int32_t next_value_ = 1;
  bool outline_empty_slots_ = false;
  std::string error_path_;
  std::string error_detail_;
};

}  // namespace draw

#endif  // LAYOUTDESK_DRAW_LAYOUT_PAINTER_H_
