// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/manual_window.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/windows/system_text.h"

namespace ui {

ManualWindow::ManualWindow(QWidget* parent) : QDialog(parent), browser_(new QTextBrowser(this)) {
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  browser_->setOpenExternalLinks(true);
  // A comfortable reading size that still fits the screen.
  QSize size(760, 640);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
  }
  resize(size);
}

bool ManualWindow::Load(const QString& host_path) {
  QFile file(host_path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QString html = QString::fromUtf8(file.readAll());
  if (html.isEmpty()) return false;
  // The page's style sheet is written for web browsers; this window's rich
  // text knows a part of it and would open gaps a page high around the
  // pictures, so the page is shown in the window's own plain style.
  html.remove(QRegularExpression(
      QStringLiteral("<style[^>]*>.*</style>"),
      QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption));
  // A picture standing alone between blocks gets a paragraph of its own, as
  // a browser shows it; left bare, it joins the text around it.
  html.replace(QRegularExpression(QStringLiteral("(<img[^>]*>)")), QStringLiteral("<p>\\1</p>"));
  const QUrl page = QUrl::fromLocalFile(host_path);
  browser_->document()->setBaseUrl(page);
  browser_->setSearchPaths({QFileInfo(host_path).absolutePath()});
  browser_->setHtml(html);
  setWindowTitle(browser_->documentTitle().isEmpty() ? UiText("MENU_HELP_MANUAL")
                                                     : browser_->documentTitle());
  return true;
}

}  // namespace ui
