// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/confirm_change_name_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "ui/windows/dialog_font.h"
#include "ui/windows/dialog_units.h"
#include "ui/windows/screen_fit.h"
#include "ui/windows/system_text.h"

namespace ui {

// Asks the user to confirm, unless the application's flag has turned the question off. Run() reads
// the flag before it opens the modal dialog; OK goes through the accept() override, which writes
// the flag from the check box, while Cancel goes to QDialog::reject() and leaves it alone.
CConfirmChangeNameDlg::CConfirmChangeNameDlg(app::CLayoutDeskApp* app, QWidget* owner) : QDialog(owner), app_(app) {
  const QFont font = DialogFont();
  setFont(font);
  const DialogUnits du(font);
  setFixedSize(du.X(187), du.Y(109));
  KeepOnScreenWhenShown(this);
  setWindowTitle(UiText("TITLE_CONFIRM_CHANGE_NAME"));
  auto* message = new QLabel(UiText("EXPLAIN_CONFIRM_CHANGE_NAME"), this);
  message->setTextFormat(Qt::PlainText);
  message->setWordWrap(true);
  message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  message->setGeometry(du.Rect(7, 7, 173, 56));
  check_ = new QCheckBox(UiText("CHECK_SHOW_MESSAGE"), this);
  check_->setGeometry(du.Rect(7, 71, 144, 12));
  auto* ok = new QPushButton(UiText("BTN_OK"), this);
  ok->setGeometry(du.Rect(41, 88, 50, 14));
  ok->setDefault(true);
  auto* cancel = new QPushButton(UiText("BTN_CANCEL"), this);
  cancel->setGeometry(du.Rect(95, 88, 50, 14));
  connect(ok, &QPushButton::clicked, this, &CConfirmChangeNameDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int CConfirmChangeNameDlg::Run() {
  if (!app_->GetShowConfirmChangeName()) return 0;
  // Escape and the window's close button end in a rejection too, so they also give 2.
  return exec() == QDialog::Accepted ? 1 : 2;
}

void CConfirmChangeNameDlg::accept() {
  // Stored before the dialog closes, so the flag is up to date when Run() returns 1. A ticked box
  // stores false.
  app_->SetShowConfirmChangeName(!check_->isChecked());
  QDialog::accept();
}

}  // namespace ui
