// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/windows/elide.h"

namespace {

// Runs ui::ElideAtWordBreak over a table of shrinking widths, from one that holds the whole text
// down to one that cuts inside its first word.
TEST(ElideAtWordBreakTest, CutsAtTheLastWholeWordThatFitsWithTheEllipsis) {
  const QFontMetrics metrics(QApplication::font());
  const QString text = QStringLiteral("Target: printer memory card");
  // Measuring with the same metrics the call receives keeps the cases valid for whatever font the
  // application has.
  const auto width_of = [&](const char* s) { return metrics.horizontalAdvance(QString::fromUtf8(s)); };
  struct Case {
    int width;
    const char* expected;
  } cases[] = {
      {width_of("Target: printer memory card"), "Target: printer memory card"},  // fits
      {width_of("Target: printer memory car"), "Target: printer memory..."},
      {width_of("Target: printer..."), "Target: printer..."},
      {width_of("Target: printer.."), "Target:..."},
      // Not even the first word fits: as many of its letters as do.
      {width_of("Tar..."), "Tar..."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::ElideAtWordBreak(text, metrics, c.width).toStdString(), c.expected) << c.width;
  }
}

}  // namespace
