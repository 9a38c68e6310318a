// The drawing callbacks of layoutdesk-cli render: a layout drawn with
// QPainter into images, headless.
//
// For a preview the painter draws onto one canvas; for a print each page
// gets its own image, handed on when the page ends, and each band clips the
// drawing to its rows. Photos are placed with the SDK's PlacePhoto (fit,
// crop, anchor, rotation) and decoded no larger than they are drawn; a
// picture drawn over several bands is prepared once and kept under its
// picture value until the band that completes it. Fixed pictures come from
// their own files (JPEG, or any format Qt reads). Texts take their font,
// colour, orientation and writing mode from the string record.
//
// Needs a QGuiApplication for fonts (EnsureGuiApplication). Callback results
// are SDK codes: 6002 when a picture cannot be read or a page not written,
// 6100 for a picture too large to draw, 5000 when an image cannot be
// allocated; error_path() names the picture's file.
#ifndef LAYOUTDESK_CLI_LIB_LAYOUT_PAINTER_H_
#define LAYOUTDESK_CLI_LIB_LAYOUT_PAINTER_H_

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "sdk/document/draw_callbacks.h"
#include "sdk/package/tsl_sdk.h"

namespace cli {

// Creates the process's QGuiApplication on the offscreen platform when there
// is none yet; it lives until the process ends.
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

  // Receives each printed page.
  void SetPageSink(PageSink sink) { sink_ = std::move(sink); }

  // The file a failed callback could not read or write; empty otherwise.
  const std::string& error_path() const { return error_path_; }

  std::int32_t PreviewPicture(const tsl::PhotoRecord& photo, void* argument,
                              const tsl::PicturePlacement& placement,
                              std::int32_t* value) override;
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
  std::int32_t next_value_ = 1;
  std::string error_path_;
};

}  // namespace cli

#endif  // LAYOUTDESK_CLI_LIB_LAYOUT_PAINTER_H_
