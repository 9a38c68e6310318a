// SPDX-License-Identifier: Apache-2.0
// CConfirmChangeNameDlg: tells the user that long layout names are changed
// on the way to a card, with a box to stop showing the message for good.
#ifndef LAYOUTDESK_UI_WINDOWS_CONFIRM_CHANGE_NAME_DIALOG_H_
#define LAYOUTDESK_UI_WINDOWS_CONFIRM_CHANGE_NAME_DIALOG_H_

#include <QCheckBox>
#include <QDialog>

#include "app/layout_desk_app.h"

namespace ui {

class CConfirmChangeNameDlg : public QDialog {
  Q_OBJECT
 public:
  // `app` (not owned) holds the show-confirmation flag.
  explicit CConfirmChangeNameDlg(app::CLayoutDeskApp* app, QWidget* owner = nullptr);

  // 0 without showing anything when the flag is off; otherwise shows the
  // dialog modally and returns 1 for OK (the flag becomes "not ticked") or 2
  // for Cancel (the flag unchanged).
  int Run();

  QCheckBox* check_box() const { return check_; }

  void accept() override;

 private:
  app::CLayoutDeskApp* app_;
  QCheckBox* check_;
};

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_CONFIRM_CHANGE_NAME_DIALOG_H_
