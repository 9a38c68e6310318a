/*
 * Fills the list from the drive table and paints the drives itself. Fill keeps the label and the
 * removable flag in item roles; the delegate (open list) and paintEvent (closed field) read them
 * back and share PaintDriveItem, so both look alike. The selected root is also kept in
 * current_drive_, set by the index signal when the user picks a drive and directly by Fill, which
 * blocks signals.
 */
#include "ui/windows/drive_combo_box.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>

#include "platform/drive_table.h"

namespace ui {
namespace {

// The root is the item's display text; these roles carry the rest of what is painted.
constexpr int kLabelRole = Qt::UserRole;
constexpr int kRemovableRole = Qt::UserRole + 1;

// One drive item: the root at x = 8 in the width of " A:\", its icon 8
// pixels to the right, and 8 pixels right of the icon its volume label.
void PaintDriveItem(QPainter* painter, const QRect& rect, const QString& root, const QString& label,
                    bool removable, bool selected, const QWidget* widget) {
  const QPalette& palette = widget->palette();
  painter->fillRect(rect, selected ? palette.highlight() : palette.base());
  // An item without a root gets just its background.
  if (root.isEmpty()) return;
  painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
  const QFontMetrics metrics(widget->font());
  // One fixed width for the root, whatever the letter, keeps the icons in one column.
  const int root_width = metrics.horizontalAdvance(QStringLiteral(" A:\\"));
  QRect text_rect(rect.left() + 8, rect.top(), root_width, rect.height());
  painter->drawText(text_rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, root);
  const int icon_size = widget->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, widget);
  const QIcon icon = widget->style()->standardIcon(removable ? QStyle::SP_DriveFDIcon : QStyle::SP_DriveHDIcon);
  // QRect::right() is the last pixel inside the rectangle, hence the 1. With rect.left() 0 and a
  // root 30 pixels wide, the text covers 8 to 37 and the icon starts at 46.
  const int icon_left = text_rect.right() + 1 + 8;
  icon.paint(painter, QRect(icon_left, rect.top() + (rect.height() - icon_size) / 2, icon_size, icon_size));
  QRect label_rect(icon_left + icon_size + 8, rect.top(), rect.right() - (icon_left + icon_size + 8) + 1, rect.height());
  painter->drawText(label_rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
}

class DriveItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    PaintDriveItem(painter, option.rect, index.data(Qt::DisplayRole).toString(), index.data(kLabelRole).toString(),
                   index.data(kRemovableRole).toBool(), option.state & QStyle::State_Selected, option.widget);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QFontMetrics metrics(option.font);
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(),
                 metrics.boundingRect(QStringLiteral(" A:\\")).height() + 4 + 4);
  }
};

}  // namespace

CDriveComboBox::CDriveComboBox(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new DriveItemDelegate(this));
  connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
    current_drive_ = index >= 0 ? itemText(index).toStdString() : std::string();
  });
}

void CDriveComboBox::Fill(const std::string& wanted) {
  // RefillKeepingDrive passes current_drive_ itself by reference. Without the block, the index
  // signal from clear() would empty it before the lookup below.
  const QSignalBlocker block(this);
  clear();
  platform::DriveTable::Instance().Refresh();
  for (const platform::Drive& drive : platform::DriveTable::Instance().Drives()) {
    if (drive.letter < 'C' || drive.letter > 'Z') continue;
    addItem(QStringLiteral("%1:\\").arg(QChar::fromLatin1(drive.letter)));
    const int row = count() - 1;
    setItemData(row, QString::fromUtf8(drive.label.data(), static_cast<qsizetype>(drive.label.size())), kLabelRole);
    setItemData(row, drive.kind == platform::DriveKind::kRemovable, kRemovableRole);
  }
  // This match ignores case, so "e:\" finds "E:\". If F: is wanted and the list holds D: and E:,
  // both lookups give -1 and the first row is taken; an empty list keeps -1 and no drive.
  int index = wanted.empty() ? -1 : findText(QString::fromStdString(wanted), Qt::MatchFixedString);
  if (index < 0) index = findText(QStringLiteral("C:\\"), Qt::MatchFixedString);
  if (index < 0 && count() > 0) index = 0;
  setCurrentIndex(index);
  // The signal is blocked here, so the lambda of the constructor does not do this.
  current_drive_ = index >= 0 ? itemText(index).toStdString() : std::string();
}

void CDriveComboBox::FillAndSelectC() { Fill("C:\\"); }

void CDriveComboBox::RefillKeepingDrive() { Fill(current_drive_); }

QSize CDriveComboBox::sizeHint() const {
  const QFontMetrics metrics(font());
  QSize size = QComboBox::sizeHint();
  size.setHeight(std::max(size.height(), metrics.boundingRect(QStringLiteral(" A:\\")).height() + 4 + 8));
  return size;
}

// The minimum equals the hint, so a layout does not squeeze the box below the height its items
// need.
QSize CDriveComboBox::minimumSizeHint() const { return sizeHint(); }

void CDriveComboBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // Text and icon are cleared so that the style adds none of its own to what is painted into the
  // field below.
  option.currentText.clear();
  option.currentIcon = QIcon();
  style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  const int index = currentIndex();
  if (index < 0) return;
  // The closed field is highlighted while the box has the focus.
  PaintDriveItem(&painter, field, itemText(index), itemData(index, kLabelRole).toString(),
                 itemData(index, kRemovableRole).toBool(), hasFocus(), this);
}

}  // namespace ui
