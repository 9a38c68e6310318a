#include "tests/ui/ui_test_support.h"

#include <QApplication>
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

}  // namespace ui_testing
