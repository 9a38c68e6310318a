// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/preview_pane.h"

#include <QFileDialog>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "draw/layout_preview.h"
#include "platform/host_path.h"
#include "sdk/document/layout_values.h"
#include "sdk/library/tsl_error.h"
#include "ui/windows/system_text.h"

namespace ui {
namespace {

// Drawn at this resolution and scaled down to the pane: a page of A4 is
// about 830 x 1170 pixels, sharp on a large pane and quick to draw.
constexpr std::int32_t kPreviewDpi = 100;
// Larger drawings are refused rather than allocated (a long roll).
constexpr std::int64_t kMaxPreviewPixels = std::int64_t{1} << 25;
constexpr int kSpacing = 6;

// Dots of the layout (kLayoutResolution to the inch) in millimetres.
QString Millimetres(std::int32_t dots) {
  return QString::number(dots * 25.4 / tsl::kLayoutResolution, 'f', 1);
}

// The file name of a system path.
QString FileNameOf(const std::string& system_path) {
  const std::size_t slash = system_path.find_last_of('\\');
  return FromSystemText(slash == std::string::npos ? system_path : system_path.substr(slash + 1));
}

// Why `preview` could not be drawn, in the user's words.
QString FailureText(const draw::LayoutPreview& preview) {
  QString reason;
  switch (preview.code) {
    case tsl::kErrNoLayoutFile:
      reason = UiText("PREVIEW_ERR_NO_FILE");
      break;
    case tsl::kErrFormat:
      reason = UiText("PREVIEW_ERR_DAMAGED");
      break;
    case tsl::kErrRevision:
      reason = UiText("PREVIEW_ERR_REVISION");
      break;
    case tsl::kErrFile:
      reason = preview.error_path.empty() ? UiText("PREVIEW_ERR_DAMAGED")
                                          : UiText("PREVIEW_ERR_PICTURE");
      break;
    default:
      reason = UiText("PREVIEW_ERR_OTHER").arg(preview.code);
      break;
  }
  if (!preview.error_path.empty()) reason += " " + FileNameOf(preview.error_path);
  if (!preview.error_detail.empty()) {
    reason += " (" + QString::fromStdString(preview.error_detail) + ")";
  }
  return UiText("PREVIEW_CANNOT_DRAW") + "\n" + reason;
}

}  // namespace

CPreviewPane::CPreviewPane(QWidget* parent) : QWidget(parent) {
  // One drawing at a time: a newer request waits for the one running,
  // which is dropped when it finishes.
  pool_.setMaxThreadCount(1);
  setAccessibleName(UiText("PREVIEW_TITLE"));
  caption_ = new QLabel(this);
  caption_->setWordWrap(true);
  caption_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  photos_button_ = new QPushButton(UiText("PREVIEW_PHOTOS"), this);
  photos_button_->setEnabled(false);
  connect(photos_button_, &QPushButton::clicked, this, &CPreviewPane::ChoosePhotos);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kSpacing, kSpacing, kSpacing, kSpacing);
  column->addStretch(1);  // the picture's place, painted by paintEvent
  column->addWidget(caption_);
  column->addWidget(photos_button_, 0, Qt::AlignLeft);
  setMinimumWidth(160);
}

CPreviewPane::~CPreviewPane() { pool_.waitForDone(); }

void CPreviewPane::ShowLayout(const std::string& system_path) {
  const std::uint64_t generation = ++generation_;
  layout_ = system_path;
  image_ = QImage();
  failure_.clear();
  caption_->setText(system_path.empty() ? QString() : FileNameOf(system_path));
  photos_button_->setEnabled(!system_path.empty());
  update();
  if (system_path.empty()) return;
  std::vector<std::string> photos;
  if (auto found = photos_.find(system_path); found != photos_.end()) photos = found->second;
  // The pane waits for its pool before it goes, so `this` outlives the
  // queued call; a call queued for a pane being deleted is discarded.
  pool_.start([this, generation, system_path, photos = std::move(photos)] {
    draw::LayoutPreview preview =
        draw::DrawLayoutPreview(system_path, photos, kPreviewDpi, kMaxPreviewPixels);
    QMetaObject::invokeMethod(
        this,
        [this, generation, system_path, preview = std::move(preview)] {
          Deliver(generation, system_path, preview);
        },
        Qt::QueuedConnection);
  });
}

void CPreviewPane::SetPhotos(const std::string& system_path, std::vector<std::string> photos) {
  photos_[system_path] = std::move(photos);
  if (system_path == layout_) ShowLayout(layout_);
}

void CPreviewPane::Deliver(std::uint64_t generation, const std::string& layout,
                           const draw::LayoutPreview& preview) {
  if (generation != generation_) return;
  if (preview.code == tsl::kOk) {
    image_ = preview.image;
    const tsl::TSLLayoutHeader& header = preview.header;
    const std::string paper(header.paper_name,
                            strnlen(header.paper_name, sizeof header.paper_name));
    const QString length =
        header.paper_length == 0 ? UiText("PREVIEW_ROLL") : Millimetres(header.paper_length);
    QStringList margins;
    for (std::int32_t margin : header.margins) margins << Millimetres(margin);
    caption_->setText(
        UiText("PREVIEW_CAPTION")
            .arg(FromSystemText(paper), Millimetres(header.paper_width), length,
                 margins.join(" / "),
                 UiText(header.direction == tsl::kDirectionHorizontal ? "PREVIEW_HORIZONTAL"
                                                                      : "PREVIEW_VERTICAL"),
                 FileNameOf(layout)));
  } else {
    failure_ = FailureText(preview);
  }
  update();
  emit drawn();
}

QString CPreviewPane::caption() const { return caption_->text(); }

void CPreviewPane::ChoosePhotos() {
  const QStringList files = QFileDialog::getOpenFileNames(this, UiText("PREVIEW_PHOTOS"), QString(),
                                                          UiText("PREVIEW_PHOTO_FILTER"));
  if (files.isEmpty()) return;
  std::vector<std::string> photos;
  for (const QString& file : files) {
    std::string system_path;
    if (platform::ToSystemPath(file.toStdString(), &system_path)) {
      photos.push_back(std::move(system_path));
    }
  }
  SetPhotos(layout_, std::move(photos));
}

QRect CPreviewPane::PictureArea() const {
  const int bottom = caption_->geometry().top() - kSpacing;
  return QRect(kSpacing, kSpacing, width() - 2 * kSpacing, bottom - kSpacing);
}

void CPreviewPane::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = PictureArea();
  if (!failure_.isEmpty()) {
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, failure_);
    return;
  }
  if (image_.isNull() || area.width() < 1 || area.height() < 1) return;
  // Scaled to fit, never beyond its drawn size, centred, on a thin frame so
  // that a white page stands out from a white pane.
  QSize size = image_.size();
  if (size.width() > area.width() || size.height() > area.height()) {
    size.scale(area.size(), Qt::KeepAspectRatio);
  }
  QRect target(QPoint(0, 0), size);
  target.moveCenter(area.center());
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, image_);
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(target.adjusted(-1, -1, 0, 0));
}

}  // namespace ui
