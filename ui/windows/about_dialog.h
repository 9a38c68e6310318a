// SPDX-License-Identifier: Apache-2.0
// CAboutDlg: the about box (program icon, version line, second line, OK).
#ifndef LAYOUTDESK_UI_WINDOWS_ABOUT_DIALOG_H_
#define LAYOUTDESK_UI_WINDOWS_ABOUT_DIALOG_H_

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace ui {

class CAboutDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);

  QLabel* version_line() const { return version_; }
  QLabel* second_line() const { return second_; }
  QPushButton* ok_button() const { return ok_; }

 private:
  QLabel* version_;
  QLabel* second_;
  QPushButton* ok_;
};

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_ABOUT_DIALOG_H_
