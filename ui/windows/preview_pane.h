// SPDX-License-Identifier: Apache-2.0
// CPreviewPane: the pane beside the layout lists that shows one layout large.
//
// The layout is drawn by the same painter as the command-line tool's render
// (draw/layout_preview.h), on a worker thread of the pane's own: the GUI
// thread only starts a drawing and takes the finished image by a queued
// call, so a slow or large layout never holds up input. A newer request
// supersedes an older one: a drawing that finishes after the user moved on
// is dropped. Photo slots are outlined, or filled with photos the user
// chose for that layout; the choice lasts for the run. Below the picture a
// caption names the paper, its size, the margins, the orientation and the
// file; a layout that cannot be drawn shows why instead of a picture.
#ifndef LAYOUTDESK_UI_WINDOWS_PREVIEW_PANE_H_
#define LAYOUTDESK_UI_WINDOWS_PREVIEW_PANE_H_

#include <QImage>
#include <QString>
#include <QThreadPool>
#include <QWidget>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QLabel;
class QPushButton;

namespace draw {
struct LayoutPreview;
}

namespace ui {

class CPreviewPane : public QWidget {
  Q_OBJECT

 public:
  explicit CPreviewPane(QWidget* parent = nullptr);
  // Waits for a drawing still running: it reports to this pane.
  ~CPreviewPane() override;

  // Starts drawing the layout at `system_path` (empty: shows nothing) with
  // the photos chosen for it in this run. Returns at once; drawn() follows.
  void ShowLayout(const std::string& system_path);

  // Remembers `photos` (system paths of JPEGs, for slots 1, 2, ...) for the
  // layout at `system_path` for the rest of the run, and redraws when it is
  // the layout shown.
  void SetPhotos(const std::string& system_path, std::vector<std::string> photos);

  // What is shown: the layout, its drawing (null when there is none), the
  // reason it could not be drawn (empty after a drawing) and the caption.
  const std::string& layout() const { return layout_; }
  const QImage& image() const { return image_; }
  const QString& failure() const { return failure_; }
  QString caption() const;

 signals:
  // A drawing of the layout now shown finished, or failed (failure() says
  // why).
  void drawn();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Takes the result of drawing request `generation`, unless a newer one
  // was made since.
  void Deliver(std::uint64_t generation, const std::string& layout,
               const draw::LayoutPreview& preview);
  void ChoosePhotos();
  // The rectangle the picture is drawn in: above the caption.
  QRect PictureArea() const;

  QThreadPool pool_;
  QLabel* caption_ = nullptr;
  QPushButton* photos_button_ = nullptr;
  std::uint64_t generation_ = 0;
  std::string layout_;
  QImage image_;
  QString failure_;
  std::map<std::string, std::vector<std::string>> photos_;  // by layout
};

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_PREVIEW_PANE_H_
