// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/overwrite_dialog.h"

#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "app/layout_desk_app.h"
#include "app/text_table.h"
#include "platform/code_page.h"
#include "ui/windows/dialog_font.h"
#include "ui/windows/dialog_units.h"
#include "ui/windows/screen_fit.h"
#include "ui/windows/system_text.h"

namespace ui {

// Asks whether layouts in the target may be replaced. The constructor lays out labels and buttons
// in dialog units but only records where the thumbnails go; paintEvent later draws them there by
// hand. The name shown is the incoming path cut down to its base name while still in the code
// page, and converted for display afterwards.
std::string BaseNameOf(const std::string& path) {
  // Separators and the dot count only as single-byte characters.
  const std::size_t backslash = platform::FindLastSingleByte(path, '\\');
  const std::size_t forward = platform::FindLastSingleByte(path, '/');
  // npos is the largest size_t, so std::max alone would choose it whenever one kind of separator
  // is absent.
  const std::size_t slash = backslash == std::string::npos ? forward
                            : forward == std::string::npos ? backslash
                                                           : std::max(backslash, forward);
  // The folder goes first, so that a dot in a folder name is not taken for the extension's:
  // "a.b\c" gives "c".
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = platform::FindLastSingleByte(name, '.');
  // Only the last ending is cut, "a.b.c" giving "a.b"; a dot at position 0 stays, so ".abc" is
  // kept whole.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

COverwriteDlg::COverwriteDlg(const std::string& incoming_path, QImage incoming, QImage first_existing,
                             QImage second_existing, bool second_shown, bool has_images, QWidget* owner)
    : QDialog(owner),
      incoming_(std::move(incoming)),
      first_(std::move(first_existing)),
      second_(std::move(second_existing)),
      second_shown_(second_shown),
      has_images_(has_images) {
  const QFont font = DialogFont();
  setFont(font);
  const DialogUnits du(font);
  setFixedSize(du.X(211), du.Y(207));
  KeepOnScreenWhenShown(this);
  setWindowTitle(UiText("TITLE_OVERWRITE"));
  auto label = [&](const QString& text, QRect rect) {
    auto* l = new QLabel(text, this);
    // Plain text keeps a file name containing something like "<b>" from being read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setGeometry(rect);
    return l;
  };
  label(UiText("EXPLAIN_OVERWRITE"), du.Rect(7, 7, 197, 26));
  app::CLayoutDeskApp* running = app::CLayoutDeskApp::Running();
  const std::string format = running != nullptr ? running->GetText("EXPLAIN_FILENAME") : std::string();
  file_name_ = label(FromSystemText(app::FormatText(format, BaseNameOf(incoming_path))), du.Rect(7, 44, 197, 8));
  label(UiText("EXPLAIN_TO_FILE"), du.Rect(7, 61, 197, 8));
  label(UiText("EXPLAIN_FROM_FILE"), du.Rect(7, 125, 197, 8));
  // Painting uses only the top left corners of these frames; the outlines drawn there measure 64 x
  // 64 whatever the font.
  first_frame_ = du.Rect(43, 74, 26, 33);
  second_frame_ = du.Rect(94, 74, 26, 33);
  incoming_frame_ = du.Rect(43, 138, 26, 33);
  auto* ok = new QPushButton(UiText("BTN_OK"), this);
  ok->setGeometry(du.Rect(53, 187, 50, 14));
  ok->setDefault(true);
  auto* cancel = new QPushButton(UiText("BTN_CANCEL"), this);
  cancel->setGeometry(du.Rect(107, 187, 50, 14));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int COverwriteDlg::Run() { return exec() == QDialog::Accepted ? 1 : 0; }

void COverwriteDlg::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  // Without images even the outlines are left out, whereas a single null image still gets its
  // outline.
  if (!has_images_) return;
  QPainter painter(this);
  auto draw = [&](const QRect& frame, const QImage& image) {
    const QPoint corner = frame.topLeft();
    if (!image.isNull()) painter.drawImage(corner, image);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette().color(QPalette::Light), 1));
    // A one-pixel pen draws the right and bottom lines at corner + 64. With the corner at 10, the
    // light lines lie at 10 and 74 and the dark ones, shifted by one, at 9 and 73, partly over the
    // image, which must therefore be drawn first.
    painter.drawRect(QRect(corner, QSize(64, 64)));
    painter.setPen(QPen(palette().color(QPalette::Dark), 1));
    painter.drawRect(QRect(corner - QPoint(1, 1), QSize(64, 64)));
  };
  draw(incoming_frame_, incoming_);
  draw(first_frame_, first_);
  if (second_shown_) draw(second_frame_, second_);
}

}  // namespace ui
