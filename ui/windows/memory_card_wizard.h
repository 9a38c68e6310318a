// SPDX-License-Identifier: Apache-2.0
// CMemoryCardWizard: asks for the drive of a memory card.
//
// Two pages in one frame, one after the other and no way back: page 1
// explains what to do, page 2 offers the drive selector with a rescan
// button, the card in use (else the first removable drive) chosen; the list
// also follows cards put in or pulled while it is shown. OK on
// page 2 accepts the chosen drive unless its card is gone ("ERR_SELETED_DRIVE",
// and the list is read again) or its layout folder is the folder the caller
// compares with (the one the folder tree shows).
#ifndef LAYOUTDESK_UI_WINDOWS_MEMORY_CARD_WIZARD_H_
#define LAYOUTDESK_UI_WINDOWS_MEMORY_CARD_WIZARD_H_

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <string>

#include "ui/windows/drive_combo_box.h"

namespace ui {

class CMemoryCardWizard : public QDialog {
  Q_OBJECT
 public:
  explicit CMemoryCardWizard(QWidget* parent = nullptr);

  // Shows the wizard modally with `compare_folder`: 1 for OK, 2 for Cancel;
  // 3 without showing anything when no folder is given (null).
  int Run(const std::string* compare_folder);

  // Creates a wizard over `parent`, runs it with `compare_folder` and on OK
  // stores the chosen drive in `*drive`. Returns the wizard's result.
  static int Run(QWidget* parent, const std::string& compare_folder, std::string* drive);

  // The drive selector's current drive ("E:\").
  std::string ChosenDrive() const { return drives_->CurrentDrive(); }

  // 0 while page 1 is shown, 1 on page 2.
  int page() const { return page_; }
  QPushButton* ok_button() const { return ok_; }
  QPushButton* cancel_button() const { return cancel_; }
  QPushButton* rescan_button() const { return rescan_; }
  CDriveComboBox* drive_selector() const { return drives_; }
  QWidget* page_widget(int page) const { return page == 0 ? page1_ : page2_; }

  // What the OK button does on the page shown.
  void PressOk();
  // Refills the drive selector, keeping its drive.
  void Rescan();

 private:
  void ShowPage1();
  void ShowPage2();
  void EnableDriveControls();

  std::string compare_folder_;
  int page_ = 0;
  bool page2_opened_ = false;
  QWidget* page1_;
  QWidget* page2_;
  QLabel* explain1_;
  QLabel* explain2_;
  QLabel* drive_label_;
  CDriveComboBox* drives_;
  QPushButton* rescan_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_MEMORY_CARD_WIZARD_H_
