// SPDX-License-Identifier: Apache-2.0
// COverwriteDlg: asks whether a layout in the target may be replaced.
//
// Shows the incoming layout's name and the thumbnails of the layouts that
// would be replaced (up to two) and of the incoming one, each in a
// two-colour outline of the thumbnail size.
#ifndef LAYOUTDESK_UI_WINDOWS_OVERWRITE_DIALOG_H_
#define LAYOUTDESK_UI_WINDOWS_OVERWRITE_DIALOG_H_

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QRect>
#include <string>

namespace ui {

class COverwriteDlg : public QDialog {
  Q_OBJECT
 public:
  // `incoming_path` is the incoming file (code page); the images are the
  // 64 x 64 thumbnails of the incoming file and of the first and second
  // replaced files (null images for none). With `has_images` false nothing
  // is painted in the frames.
  COverwriteDlg(const std::string& incoming_path, QImage incoming, QImage first_existing, QImage second_existing,
                bool second_shown, bool has_images, QWidget* owner = nullptr);

  // Shows the dialog modally: 1 for OK, 0 for Cancel.
  int Run();

  // The frames of the incoming file and of the two existing files.
  QRect incoming_frame() const { return incoming_frame_; }
  QRect first_frame() const { return first_frame_; }
  QRect second_frame() const { return second_frame_; }
  QLabel* file_name_line() const { return file_name_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage incoming_;
  QImage first_;
  QImage second_;
  bool second_shown_;
  bool has_images_;
  QRect incoming_frame_;
  QRect first_frame_;
  QRect second_frame_;
  QLabel* file_name_;
};

// The name of `path` without its folder and extension.
std::string BaseNameOf(const std::string& path);

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_OVERWRITE_DIALOG_H_
