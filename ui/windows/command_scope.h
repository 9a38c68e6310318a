// SPDX-License-Identifier: Apache-2.0
// The window side of long work: wait cursor, repaint pump, input drop.
//
// Everything runs on the one user-interface thread. While a list fills or a
// command copies or deletes files, the loops run the repaint pump after each
// file or entry. QtRepaintPump processes what is waiting (so windows repaint
// and the progress bar moves) while an application-wide event filter throws
// away every keyboard and mouse event and every request to close a window
// aimed at the windows that were open when the work began, so that no click
// made meanwhile reaches the program: no second command inside the first,
// no tree or list click while a list fills. The filter judges by the window
// an event is for, not by modality: the main window itself runs modally. A
// dialog or message box the work opens to ask the user something appeared
// after the work began and gets its input. A command or a fill holds a
// CommandScope, which keeps that filter in place from its start to its end
// (input made between two pumps is dropped too, and none is replayed after
// the command), shows the wait cursor, and holds back what must not run
// inside a command (answering a second start, ending on a signal) until the
// outermost scope ends.
#ifndef LAYOUTDESK_UI_WINDOWS_COMMAND_SCOPE_H_
#define LAYOUTDESK_UI_WINDOWS_COMMAND_SCOPE_H_

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "app/repaint_pump.h"
#include "app/wait_cursor.h"

namespace ui {

// Drops user input while installed on the application, except input for
// windows opened after the filter was made.
class InputDropFilter : public QObject {
  Q_OBJECT
 public:
  // Guards the top-level windows shown now.
  InputDropFilter();

  // True for the events a running command discards: key, mouse, wheel,
  // touch, tablet, context-menu, shortcut, drag-and-drop and close events.
  static bool IsDroppedInput(const QEvent* event);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Guards(QObject* watched) const;

  QList<QPointer<QWidget>> guarded_;
};

class QtRepaintPump : public app::RepaintPump {
 public:
  // Delivers every waiting event with input dropped, then paints every
  // window that asked for it.
  void PumpRepaints() override;
};

// The override cursor of the application.
class QtWaitCursor : public app::WaitCursor {
 public:
  void Show() override;
  void Hide() override;
};

// Installs the pump and the wait cursor for the life of the object (the
// whole run of the program, or one test).
class WindowServices {
 public:
  WindowServices();
  ~WindowServices();
  WindowServices(const WindowServices&) = delete;
  WindowServices& operator=(const WindowServices&) = delete;

 private:
  QtRepaintPump pump_;
  QtWaitCursor cursor_;
  app::RepaintPump* previous_pump_;
  app::WaitCursor* previous_cursor_;
};

// For one command: the wait cursor, and input dropped from start to end.
// Scopes may nest; only the outermost one installs and removes the filter.
class CommandScope {
 public:
  CommandScope();
  ~CommandScope();
  CommandScope(const CommandScope&) = delete;
  CommandScope& operator=(const CommandScope&) = delete;

  // Whether a command is running.
  static bool Active();

  // Runs `action` once no scope is active: at once when none is, else
  // from the event loop after the outermost scope has ended.
  static void WhenIdle(std::function<void()> action);

 private:
  app::ScopedWaitCursor cursor_;
};

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_COMMAND_SCOPE_H_
