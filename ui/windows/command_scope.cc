// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/command_scope.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <vector>

namespace ui {
namespace {

int scope_depth = 0;
InputDropFilter* scope_filter = nullptr;
// What waits for the outermost scope to end.
std::vector<std::function<void()>>& IdleActions() {
  static std::vector<std::function<void()>> actions;
  return actions;
}

}  // namespace

bool InputDropFilter::IsDroppedInput(const QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

InputDropFilter::InputDropFilter() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible()) guarded_.append(window);
  }
}

// Whether `watched` (a widget, or the window system's window of one) lies
// in a window that was open when the work began. Pop-ups and dialogs opened
// since are not guarded, whoever their parent is: the work opened them.
bool InputDropFilter::Guards(QObject* watched) const {
  QWidget* window = nullptr;
  if (auto* widget = qobject_cast<QWidget*>(watched)) {
    window = widget->window();
  } else if (auto* handle = qobject_cast<QWindow*>(watched)) {
    for (const QPointer<QWidget>& guarded : guarded_) {
      if (!guarded.isNull() && guarded->windowHandle() == handle) return true;
    }
    return false;
  } else {
    return false;
  }
  for (const QPointer<QWidget>& guarded : guarded_) {
    if (guarded.data() == window) return true;
  }
  return false;
}

bool InputDropFilter::eventFilter(QObject* watched, QEvent* event) {
  if (IsDroppedInput(event) && Guards(watched)) {
    event->ignore();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void QtRepaintPump::PumpRepaints() {
  // Inside a scope its filter, made when the work began, is in place.
  std::unique_ptr<InputDropFilter> filter;
  if (scope_filter == nullptr) {
    filter = std::make_unique<InputDropFilter>();
    qApp->installEventFilter(filter.get());
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
  if (filter != nullptr) qApp->removeEventFilter(filter.get());
}

void QtWaitCursor::Show() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void QtWaitCursor::Hide() { QApplication::restoreOverrideCursor(); }

// The pump and the cursor are declared before the saved pointers, so they already exist when their
// addresses are handed over.
WindowServices::WindowServices()
    : previous_pump_(app::SetRepaintPump(&pump_)), previous_cursor_(app::SetWaitCursor(&cursor_)) {}

WindowServices::~WindowServices() {
  app::SetWaitCursor(previous_cursor_);
  app::SetRepaintPump(previous_pump_);
}

CommandScope::CommandScope() {
  if (scope_depth++ > 0) return;
  scope_filter = new InputDropFilter();
  qApp->installEventFilter(scope_filter);
}

CommandScope::~CommandScope() {
  // Input that came after the command's last pump still waits in the queue:
  // the outermost scope delivers it with the filter in place, so that it is
  // dropped rather than run once the command is over.
  if (scope_depth == 1) QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (--scope_depth > 0) return;
  qApp->removeEventFilter(scope_filter);
  delete scope_filter;
  scope_filter = nullptr;
  if (IdleActions().empty()) return;
  // From the event loop: the code that ends the scope finishes first (the
  // window shows what the command left) before anything held back runs.
  QTimer::singleShot(0, qApp, [] {
    std::vector<std::function<void()>> actions;
    actions.swap(IdleActions());
    for (std::function<void()>& action : actions) WhenIdle(std::move(action));
  });
}

bool CommandScope::Active() { return scope_depth > 0; }

void CommandScope::WhenIdle(std::function<void()> action) {
  if (Active()) {
    IdleActions().push_back(std::move(action));
  } else {
    action();
  }
}

}  // namespace ui
