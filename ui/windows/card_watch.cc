// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/card_watch.h"

#include <QPointer>

#include "platform/drive_table.h"
#include "ui/windows/command_scope.h"
#include "ui/windows/thumbnail_decoder.h"

namespace ui {
namespace {

// Letter, kind, folder, label and readiness of every drive.
std::string DrivesSeen() {
  std::string text;
  for (const platform::Drive& drive : platform::DriveTable::Instance().Drives()) {
    text += drive.letter;
    text += drive.kind == platform::DriveKind::kRemovable ? " removable " : " fixed ";
    text += drive.host_root + '\t' + drive.label +
            (platform::IsDriveReady(drive) ? "\tready\n" : "\tempty\n");
  }
  return text;
}

}  // namespace

CCardWatch::CCardWatch(QObject* parent) : QObject(parent), seen_(DrivesSeen()) {
  if (watch_.fd() < 0) return;
  notifier_ = new QSocketNotifier(watch_.fd(), QSocketNotifier::Exception, this);
  connect(notifier_, &QSocketNotifier::activated, this, &CCardWatch::OnMark);
}

void CCardWatch::OnMark() {
  watch_.Changed();  // clears the mark, so that the notifier waits again
  if (deferred_) return;
  deferred_ = true;
  // At once when no command or fill runs, else once it has ended.
  CommandScope::WhenIdle([watch = QPointer<CCardWatch>(this)] {
    if (watch == nullptr) return;
    watch->deferred_ = false;
    watch->Check();
  });
}

void CCardWatch::Check() {
  {
    const DriveTableChange change;  // no thumbnail decodes meanwhile
    platform::DriveTable::Instance().Refresh();
  }
  std::string now = DrivesSeen();
  if (now == seen_) return;
  seen_ = std::move(now);
  emit drivesChanged();
}

}  // namespace ui
