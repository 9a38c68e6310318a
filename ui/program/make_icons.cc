// SPDX-License-Identifier: Apache-2.0
// layoutdesk-icons OUT: writes the program icon into an icon theme folder,
// OUT/<size>x<size>/apps/layoutdesk.png for the sizes desktops look for.
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

#include "ui/windows/icons.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: layoutdesk-icons OUTPUT-FOLDER\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const QString root = QString::fromLocal8Bit(argv[1]);
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
    if (!QDir().mkpath(folder) || !ui::DrawProgramIcon(size).save(folder + QStringLiteral("/layoutdesk.png"))) {
      std::fprintf(stderr, "layoutdesk-icons: cannot write %s\n", qPrintable(folder));
      return 1;
    }
  }
  return 0;
}
