// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/drop_controller.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolTip>
#include <QUrl>
#include <QWidget>

#include <utility>

#include "app/path_text.h"
#include "ops/related_files.h"
#include "platform/host_path.h"
#include "ui/windows/system_text.h"

namespace ui {
namespace {

// Turns drags over the watched viewports into commands that run through the hooks. The event
// filter passes each drag enter and move to Judge(), which asks Decide() for the command and sets
// the event's answer and the indicator text; Drop() judges once more before it runs anything.
// Drags begun in a list carry their rows in a private format, headed by the name of the source
// list, plus file URLs. Press, move and release events share the state that tells when such a drag
// starts.
constexpr char kLocalSource[] = "local";
constexpr char kTargetSource[] = "target";

// The list the rows of `mime` come from ("" when they are no rows).
std::string RowsSource(const QMimeData& mime) {
  if (!mime.hasFormat(kRowsMimeType)) return {};
  const QByteArray data = mime.data(kRowsMimeType);
  // The first line names the list and the paths follow, one a line, as RowsMime() writes them:
  // "local", a line break and a path give "local".
  return data.left(data.indexOf('\n')).toStdString();
}

// The system paths of the local files `mime` names; files that no drive
// maps are left out.
std::vector<std::string> DroppedFiles(const QMimeData& mime) {
  std::vector<std::string> files;
  for (const QUrl& url : mime.urls()) {
    std::string system_path;
    if (url.isLocalFile() &&
        platform::ToSystemPath(url.toLocalFile().toStdString(), &system_path)) {
      files.push_back(std::move(system_path));
    }
  }
  return files;
}

}  // namespace

bool IsListableFile(const std::string& system_path) {
  const std::string extension = app::UpperExtensionOf(system_path);
  return extension == ".USD" || extension == ".USM" || extension == ".FDP";
}

CDropController::CDropController(Hooks hooks, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)) {}

// Takes the viewport rather than the view, because a scroll area's mouse and drag events arrive at
// its viewport. eventFilter() reaches the view as the viewport's parent.
void CDropController::Watch(QWidget* viewport, DropSite site) {
  viewport->setAcceptDrops(true);
  viewport->installEventFilter(this);
  sites_[viewport] = site;
}

DropCommand CDropController::Decide(const QMimeData& mime, DropSite site,
                                    Qt::KeyboardModifiers modifiers) {
  const bool shift = (modifiers & Qt::ShiftModifier) != 0;
  // The source is looked at before the URLs, since RowsMime() puts both into the data. The other
  // way round, the program's own rows would pass for files of a file manager.
  const std::string source = RowsSource(mime);
  if (source == kLocalSource) {
    if (site != DropSite::kTargetList) return DropCommand::kNone;
    return shift ? DropCommand::kCopyToTarget : DropCommand::kAdd;
  }
  if (source == kTargetSource) {
    if (site == DropSite::kTargetList) return DropCommand::kNone;
    return shift ? DropCommand::kCopyFromTarget : DropCommand::kMoveFromTarget;
  }
  // Rows with an unknown source name are refused even when they bring URLs.
  if (!source.empty() || !mime.hasUrls()) return DropCommand::kNone;
  // Files of a file manager go into the target through the copy of the
  // local side, the one command that takes files from a folder of the
  // user's into it.
  return site == DropSite::kTargetList ? DropCommand::kCopyFiles : DropCommand::kNone;
}

std::unique_ptr<QMimeData> CDropController::RowsMime(DropSite site,
                                                     const std::vector<std::string>& paths) {
  auto mime = std::make_unique<QMimeData>();
  QByteArray rows = site == DropSite::kTargetList ? kTargetSource : kLocalSource;
  QList<QUrl> urls;
  for (const std::string& path : paths) {
    rows += '\n';
    rows += QByteArray::fromStdString(path);
    std::string host;
    // A path without a host path still travels as a row; it only gets no URL.
    if (platform::ToHostPath(path, &host))
      urls << QUrl::fromLocalFile(QString::fromStdString(host));
    // The related folder goes along as a URL of its own, so that another program receives it with
    // the file. The comparison with `path` keeps the same entry from being listed twice.
    const std::string folder = ops::RelationFolderOf(path);
    if (folder != path && ops::HasRelationFolder(path) && platform::ToHostPath(folder, &host)) {
      urls << QUrl::fromLocalFile(QString::fromStdString(host));
    }
  }
  mime->setData(kRowsMimeType, rows);
  mime->setUrls(urls);
  return mime;
}

QString CDropController::CommandText(DropCommand command) {
  switch (command) {
    case DropCommand::kNone:
      return {};
    case DropCommand::kAdd:
      return UiText("DROP_ADD");
    case DropCommand::kCopyToTarget:
      return UiText("DROP_COPY_TO_TARGET");
    case DropCommand::kMoveFromTarget:
      return UiText("DROP_MOVE");
    case DropCommand::kCopyFromTarget:
      return UiText("DROP_COPY_FROM_TARGET");
    case DropCommand::kCopyFiles:
      return UiText("DROP_COPY_FILES");
  }
  return {};
}

DropCommand CDropController::Judge(QDropEvent* event, DropSite site, std::string* folder) {
  const QPoint pos = event->position().toPoint();
  DropCommand command =
      hooks_.idle() ? Decide(*event->mimeData(), site, event->modifiers()) : DropCommand::kNone;
  // Only a tree drop needs a folder, so a position over none turns the command into a refusal. For
  // the other sites `folder` stays empty and reaches the run hook that way.
  if (command != DropCommand::kNone && site == DropSite::kTreeFolder) {
    *folder = hooks_.tree_folder_at(pos);
    if (folder->empty()) command = DropCommand::kNone;
  }
  // Set before the refusal returns, so that a refused position also clears the text of the one
  // before.
  indicator_ = CommandText(command);
  if (command == DropCommand::kNone) {
    event->ignore();
    return command;
  }
  // The cursor shows a move only for the one command that takes the rows
  // away from where they are.
  event->setDropAction(command == DropCommand::kMoveFromTarget ? Qt::MoveAction : Qt::CopyAction);
  event->accept();
  return command;
}

void CDropController::Drop(QDropEvent* event, DropSite site) {
  std::string folder;
  // Judged afresh, because the Shift key or the idle state may have changed since the last drag
  // move.
  const DropCommand command = Judge(event, site, &folder);
  indicator_.clear();
  QToolTip::hideText();
  if (command == DropCommand::kNone) return;
  std::vector<std::string> files;
  if (command == DropCommand::kCopyFiles) {
    files = DroppedFiles(*event->mimeData());
    std::vector<std::string> unknown;
    // One file of another kind refuses the whole drop: with A.USD and B.TXT nothing is copied, and
    // the hook is given B.TXT alone. When no dropped file maps to a drive, the hook gets an empty
    // list.
    for (const std::string& file : files) {
      if (!IsListableFile(file)) unknown.push_back(file);
    }
    if (!unknown.empty() || files.empty()) {
      hooks_.refuse_files(unknown);
      return;
    }
  }
  hooks_.run(command, folder, files);
}

void CDropController::StartDrag(QWidget* viewport, DropSite site) {
  const std::vector<std::string> rows = hooks_.selected_rows(site);
  if (rows.empty() || !hooks_.idle()) return;
  auto* drag = new QDrag(viewport);
  // QDrag takes ownership of the data, hence release().
  drag->setMimeData(RowsMime(site, rows).release());
  // A file manager may copy or move them; the lists decide for themselves.
  drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

bool CDropController::eventFilter(QObject* watched, QEvent* event) {
  const auto found = sites_.find(watched);
  if (found == sites_.end()) return QObject::eventFilter(watched, event);
  const DropSite site = found->second;
  auto* widget = static_cast<QWidget*>(watched);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      std::string folder;
      if (Judge(drag, site, &folder) != DropCommand::kNone) {
        QToolTip::showText(widget->mapToGlobal(drag->position().toPoint()) + QPoint(16, 16),
                           indicator_, widget);
      } else {
        QToolTip::hideText();
      }
      return true;
    }
    case QEvent::DragLeave:
      indicator_.clear();
      QToolTip::hideText();
      return true;
    case QEvent::Drop:
      Drop(static_cast<QDropEvent*>(event), site);
      return true;
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      press_ = mouse->position().toPoint();
      // A drag starts on a row only: from the free space below the rows the
      // press is the list's own.
      const auto* view = qobject_cast<const QAbstractItemView*>(widget->parentWidget());
      pressed_ = mouse->button() == Qt::LeftButton && site != DropSite::kTreeFolder &&
                 view != nullptr && view->indexAt(press_).isValid();
      // Not consumed: the list still needs the press to select the row, and StartDrag() reads that
      // selection later.
      return false;
    }
    case QEvent::MouseButtonRelease:
      pressed_ = false;
      return false;
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // The distance is the sum of both axes. With a start distance of 10, a move of 6 across and
      // 3 down is still a click, while 6 and 4 start the drag.
      if (!pressed_ || (mouse->buttons() & Qt::LeftButton) == 0 ||
          (mouse->position().toPoint() - press_).manhattanLength() <
              QApplication::startDragDistance()) {
        return false;
      }
      // Cleared before the drag runs, so that later moves cannot start a second one from the same
      // press.
      pressed_ = false;
      StartDrag(widget, site);
      return true;
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}

}  // namespace ui
