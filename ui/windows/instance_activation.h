// SPDX-License-Identifier: Apache-2.0
// Bringing the running copy to the front when the program is started again.
//
// The copy that holds the single-instance lock (platform/single_instance.h)
// watches its socket; a second copy sends "activate" there (followed by a
// NUL and what else it asks, such as files to show) and ends. The
// running copy then brings forward its active modal dialog when one is open
// (a message box or dialog above the main window), else the main window.
// A call that comes while a command or a list fill runs is answered once it
// has ended.
#ifndef LAYOUTDESK_UI_WINDOWS_INSTANCE_ACTIVATION_H_
#define LAYOUTDESK_UI_WINDOWS_INSTANCE_ACTIVATION_H_

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>
#include <string>

#include "platform/single_instance.h"

namespace ui {

// The message a second copy sends.
inline constexpr char kActivateMessage[] = "activate";

// The window a second start brings forward: the active modal dialog when
// there is one, else `main_window` (may be null).
QWidget* WindowToActivate(QWidget* main_window);

// Shows `window` and the windows it belongs to again when minimised (a
// maximised one stays maximised), raises it and gives it the focus.
void BringToFront(QWidget* window);

class InstanceActivation : public QObject {
  Q_OBJECT
 public:
  // Watches `lock` (held, not owned, must outlive this object) for callers.
  explicit InstanceActivation(platform::SingleInstanceLock* lock, QObject* parent = nullptr);

  // The window to bring forward when no modal dialog is open (not owned).
  void SetMainWindow(QWidget* window) { main_window_ = window; }

 signals:
  // A second copy asked; `window` is the one brought to the front (null when
  // there was none).
  void activated(QWidget* window);
  // The whole message of that second copy, after `activated`.
  void received(const std::string& message);

 private:
  void OnCaller();
  void AnswerCaller();

  platform::SingleInstanceLock* lock_;
  QSocketNotifier* notifier_ = nullptr;
  QPointer<QWidget> main_window_;
};

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_INSTANCE_ACTIVATION_H_
