#include "ui/windows/manual_window.h"

#include <QFile>
#include <QGuiApplication>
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
  file.close();
  browser_->setSource(QUrl::fromLocalFile(host_path));
  if (browser_->document()->isEmpty()) return false;
  setWindowTitle(browser_->documentTitle().isEmpty() ? UiText("MENU_HELP_MANUAL")
                                                     : browser_->documentTitle());
  return true;
}

}  // namespace ui
