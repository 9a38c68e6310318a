/*
 * Two filters can be on the application at once: one that a pump installs for its own call, and
 * one that the outermost CommandScope keeps until it ends. Both decide by event type and let
 * through what belongs to the active modal dialog. The depth count and the filter pointer are
 * plain globals without a lock, so scopes belong on the user-interface thread.
 */
#include "ui/windows/command_scope.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace ui {
namespace {

int scope_depth = 0;
InputDropFilter* scope_filter = nullptr;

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

// Whether `watched` (a widget or a window) is the modal dialog a command
// opened to ask the user something, or lies inside it (its pop-ups too).
bool BelongsToModal(QObject* watched, QWidget* modal) {
  if (auto* widget = qobject_cast<QWidget*>(watched)) {
    // Climbs from each window to the window of its parent, so a drop-down list opened from the
    // dialog counts as part of it.
    for (QWidget* window = widget->window(); window != nullptr;
         window = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr) {
      if (window == modal) return true;
    }
    return false;
  }
  if (auto* window = qobject_cast<QWindow*>(watched)) {
    // Input reaches the native window object before the widget, so it has to pass this test too.
    for (; window != nullptr; window = window->transientParent()) {
      if (window == modal->windowHandle()) return true;
    }
  }
  return false;
}

bool InputDropFilter::eventFilter(QObject* watched, QEvent* event) {
  // The questions a command asks (message boxes, dialogs) take their answers.
  QWidget* modal = QApplication::activeModalWidget();
  if (IsDroppedInput(event) && (modal == nullptr || !BelongsToModal(watched, modal))) {
    // Returning true stops delivery, but a close event left accepted would still count as consent
    // to close.
    event->ignore();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void QtRepaintPump::PumpRepaints() {
  InputDropFilter filter;
  qApp->installEventFilter(&filter);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // Paint requests posted during the call above are sent now, while the filter is still in place.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
  qApp->removeEventFilter(&filter);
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
  // When two scopes nest, the inner one takes the depth from 2 to 1 and leaves the filter in
  // place.
  if (--scope_depth > 0) return;
  qApp->removeEventFilter(scope_filter);
  delete scope_filter;
  scope_filter = nullptr;
}

bool CommandScope::Active() { return scope_depth > 0; }

}  // namespace ui
