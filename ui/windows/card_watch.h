// SPDX-License-Identifier: Apache-2.0
// CCardWatch: tells the windows when cards come and go.
//
// The kernel marks the mount table after every mount and unmount; a socket
// notifier waits for that mark (no polling), the drive table is read again
// and drivesChanged() is emitted when a drive came, went, moved to another
// folder, or got or lost its card. A change that comes while a command runs
// is taken up once it has ended: the lists must not be refilled under it.
#ifndef LAYOUTDESK_UI_WINDOWS_CARD_WATCH_H_
#define LAYOUTDESK_UI_WINDOWS_CARD_WATCH_H_

#include <QObject>
#include <QSocketNotifier>
#include <string>

#include "platform/mount_table.h"

namespace ui {

class CCardWatch : public QObject {
  Q_OBJECT
 public:
  explicit CCardWatch(QObject* parent = nullptr);

  // Reads the drive table again and emits drivesChanged() when the drives
  // differ from those seen last; what the notifier does on a mark.
  void Check();

 signals:
  void drivesChanged();

 private:
  void OnMark();

  platform::MountWatch watch_;
  QSocketNotifier* notifier_ = nullptr;
  std::string seen_;  // the drives as last seen, one line each
  bool deferred_ = false;
};

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_CARD_WATCH_H_
