// SPDX-License-Identifier: Apache-2.0
// ManualWindow: the program's manual, shown in a window of the program's own.
//
// The manual is a small set of local pages with pictures; showing it here
// needs no web browser or handler for web pages on the machine. Links
// between the manual's pages stay in the window; links to the web go to the
// desktop's browser. The window does not block the main window.
#ifndef LAYOUTDESK_UI_WINDOWS_MANUAL_WINDOW_H_
#define LAYOUTDESK_UI_WINDOWS_MANUAL_WINDOW_H_

#include <QDialog>
#include <QTextBrowser>

namespace ui {

class ManualWindow : public QDialog {
  Q_OBJECT
 public:
  explicit ManualWindow(QWidget* parent = nullptr);

  // Loads the page at `host_path` (an absolute host path). False, with
  // nothing loaded, when the file cannot be read.
  bool Load(const QString& host_path);

  QTextBrowser* browser() const { return browser_; }

 private:
  QTextBrowser* browser_;
};

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_MANUAL_WINDOW_H_
