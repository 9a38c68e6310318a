// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/about_dialog.h"

#include "app/layout_desk_app.h"
#include "app/program_identity.h"
#include "app/text_table.h"
#include "ui/windows/dialog_font.h"
#include "ui/windows/dialog_units.h"
#include "ui/windows/icons.h"
#include "ui/windows/screen_fit.h"
#include "ui/windows/system_text.h"

namespace ui {

// Builds the complete about box in its constructor: an icon, a version line and a second line
// shown as plain text, and a default OK button that accepts the dialog. Sizes and positions come
// from dialog units of the dialog font, apart from the 32-pixel icon and the heights of the labels
// and the button, which are twice the font's pixel height.
CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  const QFont font = DialogFont();
  setFont(font);
  const DialogUnits du(font);
  const int h = FontCharHeight(font);
  setFixedSize(du.X(285), du.Y(71));
  KeepOnScreenWhenShown(this);
  setWindowTitle(UiText("TITLE_ABOUT"));
  auto* icon = new QLabel(this);
  icon->setPixmap(ProgramIcon().pixmap(32, 32));
  icon->setGeometry(du.X(11), du.Y(17), 32, 32);
  // The version is the build's, never a number written into the texts.
  app::CLayoutDeskApp* running = app::CLayoutDeskApp::Running();
  // With no application running the string stays empty, but the label is still created, so
  // version_line() has a widget to return.
  const std::string version =
      running != nullptr ? app::FormatText(running->GetText("VERSION_ABOUT"), app::ProgramVersion())
                         : std::string();
  version_ = new QLabel(FromSystemText(version), this);
  version_->setTextFormat(Qt::PlainText);
  version_->setGeometry(du.X(40), du.Y(16), du.X(188), 2 * h);
  second_ = new QLabel(UiText("COPYRIGHT_ABOUT"), this);
  second_->setTextFormat(Qt::PlainText);
  second_->setGeometry(du.X(40), du.Y(31), du.X(238), 2 * h);
  ok_ = new QPushButton(UiText("BTN_OK"), this);
  ok_->setGeometry(du.X(109), du.Y(50), du.X(67), 2 * h);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace ui
