// SPDX-License-Identifier: Apache-2.0
// The font of the small dialogs and the sizes derived from it.
#ifndef LAYOUTDESK_UI_WINDOWS_DIALOG_FONT_H_
#define LAYOUTDESK_UI_WINDOWS_DIALOG_FONT_H_

#include <QFont>

namespace ui {

// The platform's default GUI font, which the dialogs are laid out in.
QFont DialogFont();

// The font's absolute character height in pixels ("h": labels, fields and
// buttons of the name dialog and the about box are 2h high).
int FontCharHeight(const QFont& font);

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_DIALOG_FONT_H_
