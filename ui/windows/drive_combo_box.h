// SPDX-License-Identifier: Apache-2.0
// CDriveComboBox: a drop-down list of the fixed and removable drives.
//
// Each item shows the drive's root ("E:\"), its icon, its volume label and
// the host folder it stands for, so that two cards, or a card and a stick,
// can be told apart. A removable drive with no card mounted is listed but
// cannot be chosen. The drive table is read again at every fill, so a card
// inserted while the list is open appears at the next refill. The
// memory-card wizard uses it.
#ifndef LAYOUTDESK_UI_WINDOWS_DRIVE_COMBO_BOX_H_
#define LAYOUTDESK_UI_WINDOWS_DRIVE_COMBO_BOX_H_

#include <QComboBox>
#include <string>

namespace ui {

class CDriveComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit CDriveComboBox(QWidget* parent = nullptr);

  // Lists the drives C: to Z: that are fixed or removable and selects `card`
  // ("E:\") when it is listed and ready, else the first removable drive that
  // is ready, else "C:\", else the first drive.
  void FillAndSelect(const std::string& card);

  // Lists the drives again and selects the current drive, or the next choice
  // as FillAndSelect() makes it.
  void RefillKeepingDrive();

  // The host folder an item stands for ("/media/me/CARD").
  QString HostFolder(int index) const;

  // The root of the selected drive ("E:\"), empty when the list is empty.
  std::string CurrentDrive() const { return current_drive_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string current_drive_;
};

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_DRIVE_COMBO_BOX_H_
