// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/elide.h"

namespace ui {

QString ElideAtWordBreak(const QString& text, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(text) <= width) return text;
  const QString ellipsis = QStringLiteral("...");
  qsizetype end = text.size();
  while (true) {
    // The search steps back one space at a time. A space at index 0 must end it, because a start
    // position of -1 would make lastIndexOf begin again at the end.
    end = text.lastIndexOf(QLatin1Char(' '), end - 1);
    if (end <= 0) break;
    const QString head = text.left(end).trimmed();
    if (!head.isEmpty() && metrics.horizontalAdvance(head + ellipsis) <= width) return head + ellipsis;
  }
  // No word break fits, so characters are dropped one by one; the result is empty when even the
  // bare ellipsis is too wide.
  qsizetype keep = text.size();
  while (keep > 0 && metrics.horizontalAdvance(text.left(keep) + ellipsis) > width) --keep;
  return keep > 0 ? text.left(keep) + ellipsis : (metrics.horizontalAdvance(ellipsis) <= width ? ellipsis : QString());
}

}  // namespace ui
