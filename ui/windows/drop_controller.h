// SPDX-License-Identifier: Apache-2.0
// CDropController: drag and drop on the layout lists and the folder tree.
//
// Rows dragged from one list carry the paths of the selected rows under a
// type of the program's own, and their files (the document and its relation
// folder) as text/uri-list for a file manager. What a drop runs is decided
// here from where the rows come from, where they are dropped and the Shift
// key: local rows on the target list Add (Shift: Copy); target rows on the
// local list or a folder of the tree Move there (Shift: Copy). Files from a
// file manager dropped on the target list are copied in, as rows of their
// own folder would be. The command itself is run by the window, through
// the same commands as its buttons, so that their questions, refusals and
// guard hold. The controller watches the widgets through event filters:
// tests drive it with synthetic drag events and no display.
#ifndef LAYOUTDESK_UI_WINDOWS_DROP_CONTROLLER_H_
#define LAYOUTDESK_UI_WINDOWS_DROP_CONTROLLER_H_

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QDropEvent;
class QMimeData;
class QWidget;

namespace ui {

// Where a drop lands.
enum class DropSite { kLocalList, kTargetList, kTreeFolder };

// What a drop runs.
enum class DropCommand {
  kNone,            // not accepted here
  kAdd,             // local rows into the target
  kCopyToTarget,    // local rows, Shift
  kMoveFromTarget,  // target rows into the local side's folder
  kCopyFromTarget,  // target rows, Shift
  kCopyFiles,       // files of a file manager into the target
};

// The type of the rows' paths: system paths, one a line, after a first line
// naming the list they come from ("local" or "target").
inline constexpr char kRowsMimeType[] = "application/x-layoutdesk-rows";

// The extensions of the files a drop of files copies.
bool IsListableFile(const std::string& system_path);

class CDropController : public QObject {
  Q_OBJECT

 public:
  // What the controller asks of the window.
  struct Hooks {
    // The system paths of the rows selected in the list at `site`.
    std::function<std::vector<std::string>(DropSite site)> selected_rows;
    // The folder of the tree at viewport position `pos` (empty: none).
    std::function<std::string(const QPoint& pos)> tree_folder_at;
    // Whether a command may start now (none is running).
    std::function<bool()> idle;
    // Runs `command`; `folder` is the tree folder dropped on (else empty),
    // `files` the files of a file drop (system paths).
    std::function<void(DropCommand command, const std::string& folder,
                       const std::vector<std::string>& files)>
        run;
    // Tells the user that the files `unknown` (system paths) are no
    // layouts, layout sets or packages; nothing was copied.
    std::function<void(const std::vector<std::string>& unknown)> refuse_files;
  };

  explicit CDropController(Hooks hooks, QObject* parent = nullptr);

  // Takes drags and drops on `viewport`, the viewport of the list or tree
  // at `site`; rows are dragged out of the lists only.
  void Watch(QWidget* viewport, DropSite site);

  // The command a drop of `mime` at `site` with `modifiers` runs.
  static DropCommand Decide(const QMimeData& mime, DropSite site, Qt::KeyboardModifiers modifiers);

  // The drag data of the rows `paths` (system paths) of the list at `site`.
  static std::unique_ptr<QMimeData> RowsMime(DropSite site, const std::vector<std::string>& paths);

  // The words the drop indicator shows for `command` (empty for kNone).
  static QString CommandText(DropCommand command);

  // The indicator's text of the drag over a watched widget now, empty when
  // none is accepted there.
  const QString& indicator() const { return indicator_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Accepts or refuses the drag at the event's place, and says what it runs.
  DropCommand Judge(QDropEvent* event, DropSite site, std::string* folder);
  void Drop(QDropEvent* event, DropSite site);
  void StartDrag(QWidget* viewport, DropSite site);

  Hooks hooks_;
  std::map<QObject*, DropSite> sites_;
  QPoint press_;
  bool pressed_ = false;
  QString indicator_;
};

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_DROP_CONTROLLER_H_
