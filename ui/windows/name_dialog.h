// SPDX-License-Identifier: Apache-2.0
// CNameDlg: asks for a new folder name (mode 1) or a new layout name
// (mode 2; mode 3 keeps a fixed two-character ending the user cannot edit).
//
// The field takes at most the maximum length (bytes in the code page, the
// measure the name rules use); a change that would pass it, by typing or
// pasting, is put back. OK is enabled only while the field holds text.
// Modes 2 and 3 switch input methods off for the field: layout names for
// printers and cameras are plain letters and digits.
#ifndef LAYOUTDESK_UI_WINDOWS_NAME_DIALOG_H_
#define LAYOUTDESK_UI_WINDOWS_NAME_DIALOG_H_

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>

namespace ui {

class CNameDlg : public QDialog {
  Q_OBJECT
 public:
  enum Mode { kMakeFolder = 1, kRename = 2, kRenameWithSuffix = 3 };

  // `text` (in the code page) is shown and, on OK, replaced by what the
  // field holds (in mode 3 without the fixed ending). Not owned.
  CNameDlg(std::string* text, int max_length, int mode, QWidget* owner = nullptr);

  // Shows the dialog modally: 1 for OK (text stored), 2 for Cancel.
  int Run();

  QLineEdit* edit() const { return edit_; }
  QLabel* suffix_label() const { return suffix_; }
  QLabel* explanation() const { return explanation_; }
  QPushButton* ok_button() const { return ok_; }

  // The change rule, run whenever the field changes.
  void ApplyChangeRule();

  void accept() override;

 private:
  std::string* text_;
  int max_length_;
  int mode_;
  QString last_accepted_;
  QLabel* explanation_;
  QLineEdit* edit_;
  QLabel* suffix_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_NAME_DIALOG_H_
