// SPDX-License-Identifier: Apache-2.0
// QtMessagePresenter: the program's message boxes on screen.
//
// The application object (app/layout_desk_app.h) decides the text, the
// caption and the icon of every message; this presenter shows them in a
// modal QMessageBox owned by the active modal dialog (else the active
// window), so the box stays above the window that asked and blocks it.
#ifndef LAYOUTDESK_UI_WINDOWS_MESSAGE_PRESENTER_H_
#define LAYOUTDESK_UI_WINDOWS_MESSAGE_PRESENTER_H_

#include <QMessageBox>

#include "app/message_box.h"

namespace ui {

class QtMessagePresenter : public app::MessagePresenter {
 public:
  // Shows the box modally and returns the button pressed; closing the box
  // with Escape or the title bar gives app::DismissedAnswer(type.buttons).
  app::MessageResult Present(std::string_view text, std::string_view caption,
                             app::MessageType type) override;
};

// The standard buttons of `buttons`, and the one Escape and the title bar's
// close give (QMessageBox::NoButton when the set has none of its own).
QMessageBox::StandardButtons StandardButtonsFor(app::MessageButtons buttons);
QMessageBox::Icon StandardIconFor(app::MessageIcon icon);

// The answer a pressed standard button stands for.
app::MessageResult ResultOfButton(QMessageBox::StandardButton button, app::MessageButtons buttons);

// Builds the box Present() shows, without showing it (owned by the caller).
QMessageBox* MakeMessageBox(std::string_view text, std::string_view caption, app::MessageType type,
                            QWidget* parent);

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_MESSAGE_PRESENTER_H_
