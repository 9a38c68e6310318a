// SPDX-License-Identifier: Apache-2.0
#include "draw/layout_painter.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPen>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/code_page.h"
#include "platform/file.h"
#include "sdk/image/jpeg_decoder.h"
#include "sdk/library/tsl_error.h"

namespace draw {
namespace {

// Share of a text box's height a line of text takes.
constexpr double kTextFill = 0.8;

// A picture larger than this (a frame far beyond any paper) is refused
// rather than allocated.
constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 28;

// Fixed pictures in other formats are read whole; none is near this size.
constexpr std::uint64_t kMaxPictureFileBytes = std::uint64_t{1} << 30;

QColor Colour(const std::uint8_t (&colour)[3]) { return QColor(colour[0], colour[1], colour[2]); }

// Qt's rectangles compute their extents in int: coordinates are kept to a
// range whose differences cannot overflow, far beyond any picture drawn.
constexpr std::int32_t kCoordinateLimit = 1 << 28;

QRect DeviceRect(const tsl::LocationChange::Rect& rect) {
  auto clamp = [](std::int32_t v) { return std::clamp(v, -kCoordinateLimit, kCoordinateLimit); };
  return QRect(QPoint(clamp(rect.x1), clamp(rect.y1)), QPoint(clamp(rect.x2), clamp(rect.y2)));
}

// Text of a fixed-size field up to its terminator.
template <std::size_t N>
std::string_view Field(const char (&field)[N]) {
  return std::string_view(field, std::find(field, field + N, '\0') - field);
}

// A text of the layout (code page in force) for Qt. Characters without a
// Unicode form become replacement characters, one each, so that the rest of
// the text is still drawn.
QString TextOf(std::string_view text) {
  std::string converted;
  if (platform::ToUtf8(text, &converted)) return QString::fromUtf8(converted);
  QString result;
  std::string padded(text);  // NextChar needs a terminator after the last byte
  const char* p = padded.c_str();
  const char* end = p + padded.size();
  while (p < end) {
    const char* next = (*p == '\0') ? p + 1 : platform::NextChar(p);
    result += platform::ToUtf8(std::string_view(p, next - p), &converted)
                  ? QString::fromUtf8(converted)
                  : QString(QChar::ReplacementCharacter);
    p = next;
  }
  return result;
}

}  // namespace

// Qt's own notes (a missing runtime folder and the like) are not the tool's
// output; its failures reach the user as the tool's errors. A fatal message
// ends the process: Qt would abort after it, so the message is said and the
// exit is the tool's own failure status instead.
void HandleQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtFatalMsg) return;
  std::fprintf(stderr, "layoutdesk-cli render: cannot start drawing: %s\n",
               message.toLocal8Bit().constData());
  std::fflush(stdout);
  std::_Exit(1);
}

void EnsureGuiApplication() {
  if (QGuiApplication::instance() != nullptr) return;
  qInstallMessageHandler(HandleQtMessage);
  // Drawing into images needs no display; fonts need the application.
  static int argc = 3;
  static char name[] = "layoutdesk-cli";
  static char platform_option[] = "-platform";
  static char platform[] = "offscreen";
  static char* argv[] = {name, platform_option, platform, nullptr};
  static QGuiApplication* application = new QGuiApplication(argc, argv);
  (void)application;
}

LayoutPainter::LayoutPainter(tsl::TSL_SDK* sdk) : sdk_(sdk) {}

LayoutPainter::~LayoutPainter() { End(); }

void LayoutPainter::SetCanvas(QImage* canvas) {
  End();
  canvas_ = canvas;
  if (canvas_ != nullptr) Begin(canvas_, QPoint(0, 0));
}

void LayoutPainter::Begin(QImage* image, QPoint origin) {
  origin_ = origin;
  painter_.begin(image);
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

void LayoutPainter::End() {
  if (painter_.isActive()) painter_.end();
}

QRect LayoutPainter::ToImage(const tsl::LocationChange::Rect& rect) const {
  return DeviceRect(rect).translated(-origin_);
}

std::int32_t LayoutPainter::PreviewPicture(const tsl::PhotoRecord& photo, void*,
                                           const tsl::PicturePlacement& placement,
                                           std::int32_t* value) {
  return Picture(photo, placement, value, true);
}

std::int32_t LayoutPainter::PreviewLine(void*, const tsl::LineRecord& line) { return Line(line); }

std::int32_t LayoutPainter::PreviewString(void*, const tsl::StringRecord& string) {
  return String(string);
}

std::int32_t LayoutPainter::PrintPicture(const tsl::PhotoRecord& photo, void*,
                                         const tsl::PicturePlacement& placement,
                                         std::int32_t* value, const tsl::PageRecord*,
                                         const tsl::BandRecord*, std::uint8_t completes) {
  return Picture(photo, placement, value, completes != 0);
}

std::int32_t LayoutPainter::PrintLine(void*, const tsl::LineRecord& line, const tsl::PageRecord*,
                                      const tsl::BandRecord*) {
  return Line(line);
}

std::int32_t LayoutPainter::PrintString(void*, const tsl::StringRecord& string,
                                        const tsl::PageRecord*, const tsl::BandRecord*) {
  return String(string);
}

std::int32_t LayoutPainter::BeginBand(void*, const tsl::BandRecord& band) {
  if (painter_.isActive()) painter_.setClipRect(ToImage(band.area));
  return tsl::kOk;
}

std::int32_t LayoutPainter::EndBand(void*, const tsl::BandRecord&, std::int32_t*) {
  if (painter_.isActive()) painter_.setClipping(false);
  return tsl::kOk;
}

std::int32_t LayoutPainter::BeginPage(void*, const tsl::PageRecord& page) {
  End();
  const QRect area = DeviceRect(page.area);
  if (area.width() < 1 || area.height() < 1) return tsl::kErrArgument;
  page_image_ = std::make_unique<QImage>(area.size(), QImage::Format_RGB32);
  if (page_image_->isNull()) return tsl::kErrUnexpected;
  page_image_->fill(Qt::white);
  Begin(page_image_.get(), area.topLeft());
  return tsl::kOk;
}

std::int32_t LayoutPainter::EndPage(void*, const tsl::PageRecord& page, std::int32_t*) {
  End();
  if (page_image_ == nullptr) return tsl::kOk;
  const bool kept = !sink_ || sink_(page.number, *page_image_);
  page_image_.reset();
  return kept ? tsl::kOk : tsl::kErrFile;
}

std::int32_t LayoutPainter::Picture(const tsl::PhotoRecord& photo,
                                    const tsl::PicturePlacement& placement, std::int32_t* value,
                                    bool completes) {
  if (photo.empty != 0) {
    prepared_.erase(*value);
    *value = 0;
    if (outline_empty_slots_ && painter_.isActive()) {
      // Shown where the photo would go, since an empty slot draws nothing.
      painter_.save();
      painter_.setPen(QPen(QColor(0x80, 0x80, 0x80), 1, Qt::DashLine));
      painter_.setBrush(Qt::NoBrush);
      painter_.drawRect(ToImage(placement.rect).adjusted(0, 0, -1, -1));
      painter_.restore();
    }
    return tsl::kOk;
  }
  auto found = prepared_.find(*value);
  if (found == prepared_.end()) {
    Prepared prepared;
    const std::int32_t code = Prepare(photo, placement, &prepared);
    if (code != tsl::kOk) return code;
    found = prepared_.emplace(next_value_++, std::move(prepared)).first;
  }
  if (painter_.isActive()) {
    painter_.drawImage(found->second.destination.translated(-origin_), found->second.image);
  }
  if (completes) {
    prepared_.erase(found);
    *value = 0;
  } else {
    *value = found->first;
  }
  return tsl::kOk;
}

namespace {

// Reads the whole of `file` into `bytes`; false when it cannot be read or
// is larger than any picture this tool draws.
bool ReadAll(platform::File& file, std::vector<std::uint8_t>* bytes) {
  std::uint64_t size = 0;
  if (file.Size(&size) || size > kMaxPictureFileBytes || file.Seek(0)) return false;
  bytes->resize(static_cast<std::size_t>(size));
  std::size_t done = 0;
  return !file.Read(bytes->data(), bytes->size(), &done) && done == bytes->size();
}

}  // namespace

bool LayoutPainter::AddPhoto(const std::string& system_path, tsl::PhotoRecord* record) {
  platform::File file;
  tsl::JpegHeader header;
  if (system_path.size() >= sizeof(record->path) ||
      file.Open(system_path, platform::File::Mode::kRead) ||
      tsl::ReadJpegHeader(file, &header) != tsl::JpegStatus::kOk) {
    return false;
  }
  const tsl::ExifTurn turn = tsl::TurnForOrientation(header.orientation);
  *record = tsl::PhotoRecord();
  std::memcpy(record->path, system_path.data(), system_path.size());
  record->width = header.width;
  record->height = header.height;
  record->rotation = turn.quarter_turns;
  Source& source = sources_[system_path];
  source.jpeg = true;
  source.mirrored = turn.mirrored;
  source.width = header.width;
  source.height = header.height;
  return true;
}

LayoutPainter::Source* LayoutPainter::FindSource(const std::string& system_path,
                                                 std::int32_t* code) {
  if (auto found = sources_.find(system_path); found != sources_.end()) return &found->second;
  // Through the port layer's open, which takes regular files only: a FIFO
  // named as a picture must not block the drawing.
  platform::File file;
  if (file.Open(system_path, platform::File::Mode::kRead)) {
    error_path_ = system_path;
    *code = tsl::kErrFile;
    return nullptr;
  }
  Source source;
  tsl::JpegHeader header;
  if (tsl::ReadJpegHeader(file, &header) == tsl::JpegStatus::kOk) {
    source.jpeg = true;
    source.width = header.width;
    source.height = header.height;
  } else {
    std::vector<std::uint8_t> bytes;
    if (!ReadAll(file, &bytes) ||
        !source.decoded.loadFromData(bytes.data(), static_cast<int>(bytes.size()))) {
      error_path_ = system_path;
      *code = tsl::kErrFile;
      return nullptr;
    }
    source.width = source.decoded.width();
    source.height = source.decoded.height();
  }
  return &sources_.emplace(system_path, std::move(source)).first->second;
}

std::int32_t LayoutPainter::Decode(const std::string& system_path, std::int32_t min_width,
                                   std::int32_t min_height, Source* source) {
  const QImage& decoded = source->decoded;
  const bool full = decoded.width() == source->width && decoded.height() == source->height;
  if (!decoded.isNull() &&
      (!source->jpeg || full || (decoded.width() >= min_width && decoded.height() >= min_height))) {
    return tsl::kOk;
  }
  platform::File file;
  tsl::JpegDecodeRequest request;
  request.min_width = min_width;
  request.min_height = min_height;
  request.mirror = source->mirrored;
  tsl::RgbPicture rgb;
  if (file.Open(system_path, platform::File::Mode::kRead)) {
    error_path_ = system_path;
    return tsl::kErrFile;
  }
  if (const tsl::JpegStatus status = tsl::DecodeJpeg(file, request, &rgb);
      status != tsl::JpegStatus::kOk) {
    error_path_ = system_path;
    if (status == tsl::JpegStatus::kTooLarge) {
      error_detail_ = "the picture is " + std::to_string(source->width) + " x " +
                      std::to_string(source->height) + " pixels, too large to decode in " +
                      std::to_string(request.memory_limit >> 20) + " MiB";
    }
    return tsl::kErrFile;
  }
  // The image reads the decoded pixels where they are, kept with it.
  source->decoded = QImage();
  source->pixels = std::move(rgb.pixels);
  source->decoded =
      QImage(source->pixels.data(), rgb.width, rgb.height, rgb.width * 3, QImage::Format_RGB888);
  if (source->decoded.isNull()) return tsl::kErrUnexpected;
  return tsl::kOk;
}

std::int32_t LayoutPainter::Prepare(const tsl::PhotoRecord& photo,
                                    const tsl::PicturePlacement& placement, Prepared* prepared) {
  const std::string system_path(Field(photo.path));
  std::int32_t code = tsl::kOk;
  Source* source = FindSource(system_path, &code);
  if (source == nullptr) return code;

  tsl::PlacementRequest request;
  request.height = source->height;
  request.width = source->width;
  request.size_policy = tsl::kAlwaysFit;
  request.frame = placement.rect;
  request.rotation = placement.codes.orientation <= 3 ? placement.codes.orientation : 0;
  request.fit = placement.codes.fit;
  request.anchor = placement.codes.anchor;
  tsl::PlacementResult result;
  if (code = sdk_->PlacePhoto(&request, &result); code != tsl::kOk) return code;
  prepared->destination = DeviceRect(result.destination);
  if (std::int64_t{prepared->destination.width()} * prepared->destination.height() >
      kMaxPicturePixels) {
    error_path_ = system_path;
    return tsl::kErrArgument;
  }

  // Only as many pixels as the photo is drawn with.
  if (code = Decode(system_path, result.width, result.height, source); code != tsl::kOk) {
    return code;
  }
  const QImage& decoded = source->decoded;
  const double sx = static_cast<double>(decoded.width()) / result.width;
  const double sy = static_cast<double>(decoded.height()) / result.height;
  const int left = static_cast<int>(std::floor(result.source.x1 * sx));
  const int top = static_cast<int>(std::floor(result.source.y1 * sy));
  const int right = static_cast<int>(std::ceil((result.source.x2 + 1.0) * sx));
  const int bottom = static_cast<int>(std::ceil((result.source.y2 + 1.0) * sy));
  QImage part = decoded.copy(
      QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(decoded.rect()));
  if (request.rotation != 0) part = part.transformed(QTransform().rotate(90.0 * request.rotation));
  prepared->image =
      part.scaled(prepared->destination.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
          .convertToFormat(QImage::Format_RGB32);
  if (prepared->image.isNull()) return tsl::kErrUnexpected;
  return tsl::kOk;
}

std::int32_t LayoutPainter::Line(const tsl::LineRecord& line) {
  if (!painter_.isActive()) return tsl::kOk;
  const QRect rect = ToImage(line.rect);
  const QColor colour = Colour(line.colour);
  // Straight lines arrive as the area they cover; a slanted one as the box
  // its two ends span.
  if (rect.width() <= line.width + 1 || rect.height() <= line.width + 1) {
    painter_.fillRect(rect, colour);
  } else {
    painter_.setPen(QPen(colour, line.width));
    painter_.drawLine(rect.topLeft(), rect.bottomRight());
  }
  return tsl::kOk;
}

std::int32_t LayoutPainter::String(const tsl::StringRecord& string) {
  if (!painter_.isActive()) return tsl::kOk;
  const QString text = TextOf(Field(string.text));
  if (text.isEmpty()) return tsl::kOk;
  const QRect rect = ToImage(string.rect);
  const int turns = string.orientation <= 3 ? string.orientation : 0;
  // The text box as the text reads it, after turning.
  const double along = turns % 2 == 0 ? rect.width() : rect.height();
  const double across = turns % 2 == 0 ? rect.height() : rect.width();
  QFont font(TextOf(Field(string.font)));
  painter_.save();
  painter_.translate(rect.x() + rect.width() / 2.0, rect.y() + rect.height() / 2.0);
  painter_.rotate(90.0 * turns);
  painter_.setPen(Colour(string.colour));
  const QRectF box(-along / 2, -across / 2, along, across);
  if (string.writing_mode == 1) {
    // Written downwards: one character under the other.
    const double size = std::max(1.0, std::min(along * kTextFill, across / text.size()));
    font.setPixelSize(static_cast<int>(size));
    painter_.setFont(font);
    for (int i = 0; i < text.size(); ++i) {
      const QRectF cell(box.left(), box.top() + size * i, along, size);
      painter_.drawText(cell, Qt::AlignCenter, text.mid(i, 1));
    }
  } else {
    double size = std::max(1.0, across * kTextFill);
    font.setPixelSize(static_cast<int>(size));
    const double advance = QFontMetricsF(font).horizontalAdvance(text);
    if (advance > along && advance > 0) {
      font.setPixelSize(std::max(1, static_cast<int>(size * along / advance)));
    }
    painter_.setFont(font);
    painter_.drawText(box, Qt::AlignCenter, text);
  }
  painter_.restore();
  return tsl::kOk;
}

}  // namespace draw
