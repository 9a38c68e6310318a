// SPDX-License-Identifier: Apache-2.0
// Keeping the program's windows on the screen.
//
// A dialog laid out in dialog units grows with the font; on a small screen
// or at a large font it would open with its buttons past the edge, where no
// one can reach them. Every window is held to the screen's available area
// (without panels and docks) by the one rule of main_window_geometry.h.
#ifndef LAYOUTDESK_UI_WINDOWS_SCREEN_FIT_H_
#define LAYOUTDESK_UI_WINDOWS_SCREEN_FIT_H_

#include <QRect>

class QWidget;

namespace ui {

// The available area of the screen the windows open on; 1024 x 768 when
// there is no screen.
QRect AvailableScreenArea();

// Makes `window` (a top-level widget) open within AvailableScreenArea()
// each time it is shown, moved in and, where it does not fit, made smaller
// (ui::KeepOnScreen).
void KeepOnScreenWhenShown(QWidget* window);

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_SCREEN_FIT_H_
