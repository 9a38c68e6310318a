// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/instance_activation.h"

#include <QApplication>
#include <string>

#include "ui/windows/command_scope.h"

namespace ui {

QWidget* WindowToActivate(QWidget* main_window) {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return main_window;
}

void BringToFront(QWidget* window) {
  if (window == nullptr) return;
  // A dialog comes back with the window it belongs to; a maximised window
  // comes back maximised.
  for (QWidget* shown = window; shown != nullptr;
       shown = shown->parentWidget() != nullptr ? shown->parentWidget()->window() : nullptr) {
    if (shown->isMinimized()) shown->setWindowState(shown->windowState() & ~Qt::WindowMinimized);
  }
  window->show();
  window->raise();
  window->activateWindow();
}

InstanceActivation::InstanceActivation(platform::SingleInstanceLock* lock, QObject* parent)
    : QObject(parent), lock_(lock) {
  if (lock_->listen_descriptor() < 0) return;
  notifier_ = new QSocketNotifier(lock_->listen_descriptor(), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &InstanceActivation::OnCaller);
}

void InstanceActivation::OnCaller() {
  if (!CommandScope::Active()) {
    AnswerCaller();
    return;
  }
  // Answering waits for the caller's line; a command must not wait on it.
  // The caller stays queued on the socket until the command has ended.
  notifier_->setEnabled(false);
  CommandScope::WhenIdle([self = QPointer<InstanceActivation>(this)] {
    if (self == nullptr) return;
    self->notifier_->setEnabled(true);
    self->AnswerCaller();
  });
}

void InstanceActivation::AnswerCaller() {
  std::string message;
  // The caller has connected when the socket turns readable and sends its
  // line at once; a short wait only covers a slow caller.
  if (lock_->AnswerCaller(&message, 500)) return;
  const std::string_view activate = kActivateMessage;
  if (message.substr(0, activate.size()) != activate ||
      (message.size() > activate.size() && message[activate.size()] != '\0')) {
    return;
  }
  QWidget* window = WindowToActivate(main_window_);
  BringToFront(window);
  emit activated(window);
  emit received(message);
}

}  // namespace ui
