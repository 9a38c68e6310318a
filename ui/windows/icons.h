// SPDX-License-Identifier: Apache-2.0
// The program's own pictures: the program icon, the six command button icons
// and the five margin marker icons of the layout lists. They are drawn here
// rather than shipped as files, so they stay sharp at every size asked for.
#ifndef LAYOUTDESK_UI_WINDOWS_ICONS_H_
#define LAYOUTDESK_UI_WINDOWS_ICONS_H_

#include <QIcon>
#include <QImage>
#include <QPalette>

namespace ui {

enum class ButtonIconKind { kMakeFolder, kMove, kAdd, kCopy, kDelete, kRename };

// The margin markers drawn over the paper icons of a list row: normal,
// extended and borderless margins, roll paper cut off and cut on.
enum class MarkerKind { kNormal, kExtended, kBorderless, kRollCutOff, kRollCutOn };

// The program icon drawn at `size` x `size` pixels (transparent background).
QImage DrawProgramIcon(int size);
// The program icon at the usual sizes.
QIcon ProgramIcon();

// A 32 x 32 command button picture. Its disabled form is drawn from
// `palette` (the disabled button text over the button colour), so it stays
// legible in dark themes as in light ones.
QIcon ButtonIcon(ButtonIconKind kind, const QPalette& palette);

// A 32 x 32 marker, transparent except for its sign in the lower part.
QImage MarkerImage(MarkerKind kind);

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_ICONS_H_
