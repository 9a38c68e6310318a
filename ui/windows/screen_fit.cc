// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/screen_fit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "ui/windows/main_window_geometry.h"

namespace ui {
namespace {

// Placed by the dialog (centred over its parent) before it is shown, the
// window is moved in once that placement is known.
class ScreenFit : public QObject {
 public:
  explicit ScreenFit(QWidget* window) : QObject(window), window_(window) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Show) Fit();
    return false;
  }

 private:
  void Fit() {
    const QMargins frame =
        window_->windowHandle() != nullptr ? window_->windowHandle()->frameMargins() : QMargins();
    const QRect placed = KeepOnScreen(window_->geometry(), AvailableScreenArea(), frame);
    if (placed == window_->geometry()) return;
    // A dialog of a fixed size may be smaller than that only on such a screen.
    window_->setMinimumSize(window_->minimumSize().boundedTo(placed.size()));
    window_->setGeometry(placed);
  }

  QWidget* window_;
};

}  // namespace

QRect AvailableScreenArea() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void KeepOnScreenWhenShown(QWidget* window) { window->installEventFilter(new ScreenFit(window)); }

}  // namespace ui
