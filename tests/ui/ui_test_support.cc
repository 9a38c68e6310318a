// SPDX-License-Identifier: Apache-2.0
#include "tests/ui/ui_test_support.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

namespace ui_testing {

AppFixture::AppFixture() { app.SetMessagePresenter(&presenter); }

AppFixture::~AppFixture() { app.SetMessagePresenter(nullptr); }

void WhenModalShown(std::function<void(QWidget*)> action) {
  // Polls from the dialog's own event loop until it is up; a zero timer
  // runs once per loop pass, so nothing waits on the clock.
  auto* timer = new QTimer();
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    action(modal);
  });
  timer->start();
}

HookedPump::HookedPump(std::function<void()> hook)
    : hook_(std::move(hook)), previous_(app::SetRepaintPump(this)) {}

HookedPump::~HookedPump() { app::SetRepaintPump(previous_); }

void HookedPump::PumpRepaints() {
  ++passes_;
  if (hook_) hook_();
  pump_.PumpRepaints();
}

void PostClick(QWidget* widget, QPoint pos) {
  const QPointF global = widget->mapToGlobal(QPointF(pos));
  QCoreApplication::postEvent(
      widget, new QMouseEvent(QEvent::MouseButtonPress, QPointF(pos), global, Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(
      widget, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(pos), global, Qt::LeftButton,
                              Qt::NoButton, Qt::NoModifier));
}

}  // namespace ui_testing
