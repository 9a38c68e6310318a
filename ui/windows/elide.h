// SPDX-License-Identifier: Apache-2.0
// Shortening a one-line text to a width, ending with an ellipsis at a word
// break, as the list rows and the target caption show their texts.
#ifndef LAYOUTDESK_UI_WINDOWS_ELIDE_H_
#define LAYOUTDESK_UI_WINDOWS_ELIDE_H_

#include <QFontMetrics>
#include <QString>

namespace ui {

// `text` when it fits in `width` pixels; otherwise the longest run of whole
// words followed by "..." that fits, or, when not even the first word fits,
// as many characters of it as fit followed by "...".
QString ElideAtWordBreak(const QString& text, const QFontMetrics& metrics, int width);

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_ELIDE_H_
