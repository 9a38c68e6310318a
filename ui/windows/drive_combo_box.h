// CDriveComboBox: a drop-down list of the fixed and removable drives.
//
// Each item shows the drive's root ("E:\"), its icon and its volume label.
// The drive table is read again at every fill, so a card inserted while the
// list is open appears at the next refill. The memory-card wizard uses it.
#ifndef LAYOUTDESK_UI_WINDOWS_DRIVE_COMBO_BOX_H_
#define LAYOUTDESK_UI_WINDOWS_DRIVE_COMBO_BOX_H_

#include <QComboBox>
#include <string>

namespace ui {

class CDriveComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit CDriveComboBox(QWidget* parent = nullptr);

  // Lists the drives C: to Z: that are fixed or removable and selects "C:\"
  // (the first drive when C: is not listed).
  void FillAndSelectC();

  // Lists the drives again and selects the current drive, else "C:\", else
  // the first drive.
  void RefillKeepingDrive();

  // The root of the selected drive ("E:\"), empty when the list is empty.
  std::string CurrentDrive() const { return current_drive_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Fill(const std::string& wanted);

  std::string current_drive_;
};

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_DRIVE_COMBO_BOX_H_
