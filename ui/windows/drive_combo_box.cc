// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/drive_combo_box.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/drive_table.h"
#include "ui/windows/thumbnail_decoder.h"

namespace ui {
namespace {

// Shows drives in a combo box whose rows carry label, host folder and removability as item data
// beside the root text. FillAndSelect() rereads the shared drive table, rebuilds the rows and
// picks one. The item delegate and paintEvent() both read the data back and draw through
// PaintDriveItem(), so the open list and the closed field look alike. The chosen root is also kept
// in current_drive_, which lets RefillKeepingDrive() find the same drive after a rebuild.
constexpr int kLabelRole = Qt::UserRole;
constexpr int kRemovableRole = Qt::UserRole + 1;
constexpr int kFolderRole = Qt::UserRole + 2;
constexpr int kGap = 8;

// The icon of a drive: the desktop theme's removable-media picture where it
// has one, rather than a floppy disk.
QIcon DriveIcon(bool removable, const QWidget* widget) {
  if (!removable) return widget->style()->standardIcon(QStyle::SP_DriveHDIcon);
  return QIcon::fromTheme(QStringLiteral("drive-removable-media"),
                          widget->style()->standardIcon(QStyle::SP_DriveFDIcon));
}

// One drive item: the root at x = 8 in the width of " A:\", its icon 8
// pixels to the right, 8 pixels right of the icon its volume label, and
// after that the host folder, cut short on the left when it does not fit
// (the end of a path tells most). A drive that cannot be chosen is drawn
// as disabled.
void PaintDriveItem(QPainter* painter, const QRect& rect, const QString& root, const QString& label,
                    const QString& folder, bool removable, bool selected, bool enabled,
                    const QWidget* widget) {
  const QPalette& palette = widget->palette();
  // The highlight needs both flags: a disabled row under the selection keeps the plain background
  // and the disabled text colour.
  painter->fillRect(rect, selected && enabled ? palette.highlight() : palette.base());
  if (root.isEmpty()) return;
  const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
  const QColor text = selected && enabled ? palette.color(group, QPalette::HighlightedText)
                                          : palette.color(group, QPalette::Text);
  painter->setPen(text);
  const QFontMetrics metrics(widget->font());
  // The same width is used for every letter, so the icons of all rows line up.
  const int root_width = metrics.horizontalAdvance(QStringLiteral(" A:\\"));
  QRect text_rect(rect.left() + kGap, rect.top(), root_width, rect.height());
  painter->drawText(text_rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, root);
  const int icon_size = widget->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, widget);
  // QRect::right() is the last pixel inside, hence the + 1: with rect.left() at 0 and a root 30
  // pixels wide, the text covers 8 to 37 and the icon starts at 46.
  const int icon_left = text_rect.right() + 1 + kGap;
  DriveIcon(removable, widget)
      .paint(painter,
             QRect(icon_left, rect.top() + (rect.height() - icon_size) / 2, icon_size, icon_size),
             Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
  int left = icon_left + icon_size + kGap;
  if (!label.isEmpty()) {
    const QString shown =
        metrics.elidedText(label, Qt::ElideRight, std::max(0, rect.right() - left));
    painter->drawText(QRect(left, rect.top(), rect.right() - left + 1, rect.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    left += metrics.horizontalAdvance(shown) + 2 * kGap;
  }
  // What the label leaves over. It can be zero or negative in a narrow field, and then the folder
  // is not drawn.
  const int room = rect.right() - left + 1;
  if (folder.isEmpty() || room <= 0) return;
  painter->drawText(QRect(left, rect.top(), room, rect.height()),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    metrics.elidedText(folder, Qt::ElideLeft, room));
}

// The width an item needs to show everything.
int ItemWidth(const QFontMetrics& metrics, const QString& label, const QString& folder,
              int icon_size) {
  // Follows the horizontal steps of PaintDriveItem(), so the two must change together. With a root
  // of 30, an icon of 16, a label of 40 and a folder of 100 pixels: 8 + 30 + 8 + 16 + 8 = 70, then
  // 40 + 16 more make 126, and 100 + 8 more make 234.
  int width = kGap + metrics.horizontalAdvance(QStringLiteral(" A:\\")) + kGap + icon_size + kGap;
  if (!label.isEmpty()) width += metrics.horizontalAdvance(label) + 2 * kGap;
  return width + metrics.horizontalAdvance(folder) + kGap;
}

class DriveItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    PaintDriveItem(painter, option.rect, index.data(Qt::DisplayRole).toString(),
                   index.data(kLabelRole).toString(), index.data(kFolderRole).toString(),
                   index.data(kRemovableRole).toBool(), option.state & QStyle::State_Selected,
                   option.state & QStyle::State_Enabled, option.widget);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QFontMetrics metrics(option.font);
    // An option without a widget has no style to ask, so 16 pixels stand in for the small icon
    // size.
    const int icon_size =
        option.widget != nullptr
            ? option.widget->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, option.widget)
            : 16;
    return QSize(ItemWidth(metrics, index.data(kLabelRole).toString(),
                           index.data(kFolderRole).toString(), icon_size),
                 metrics.boundingRect(QStringLiteral(" A:\\")).height() + 4 + 4);
  }
};

}  // namespace

CDriveComboBox::CDriveComboBox(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new DriveItemDelegate(this));
  // Follows changes of the selection made outside a fill; FillAndSelect() blocks this signal and
  // sets current_drive_ itself.
  connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
    current_drive_ = index >= 0 ? itemText(index).toStdString() : std::string();
  });
}

void CDriveComboBox::FillAndSelect(const std::string& card) {
  // Needed for more than quiet: RefillKeepingDrive() passes current_drive_ itself as `card`, by
  // reference. Unblocked, clear() would report index -1, the constructor's handler would empty
  // current_drive_, and the drive to look for would be lost before the search below.
  const QSignalBlocker block(this);
  clear();
  {
    const DriveTableChange change;  // no thumbnail decodes meanwhile
    platform::DriveTable::Instance().Refresh();
  }
  auto* items = qobject_cast<QStandardItemModel*>(model());
  const int icon_size = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
  int widest = 0;
  int first_removable = -1;
  for (const platform::Drive& drive : platform::DriveTable::Instance().Drives()) {
    if (drive.letter < 'C' || drive.letter > 'Z') continue;
    addItem(QStringLiteral("%1:\\").arg(QChar::fromLatin1(drive.letter)));
    const int row = count() - 1;
    const QString label =
        QString::fromUtf8(drive.label.data(), static_cast<qsizetype>(drive.label.size()));
    const QString folder =
        QString::fromUtf8(drive.host_root.data(), static_cast<qsizetype>(drive.host_root.size()));
    const bool removable = drive.kind == platform::DriveKind::kRemovable;
    setItemData(row, label, kLabelRole);
    setItemData(row, folder, kFolderRole);
    setItemData(row, folder, Qt::ToolTipRole);
    setItemData(row, removable, kRemovableRole);
    // A card reader without a card: there, but nothing to choose.
    if (!platform::IsDriveReady(drive)) {
      // The row stays visible but disabled, which the usable() test below relies on to pass it
      // over.
      if (items != nullptr) items->item(row)->setEnabled(false);
    } else if (removable && first_removable < 0) {
      first_removable = row;
    }
    widest = std::max(widest, ItemWidth(fontMetrics(), label, folder, icon_size));
  }
  // The list opens wide enough to show every folder in full.
  view()->setMinimumWidth(widest + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
  auto usable = [&](int index) {
    return index >= 0 && (items == nullptr || items->item(index)->isEnabled());
  };
  // Each later choice is tried only when the one before is missing or disabled. If `card` is "E:\"
  // but that reader is empty, and F: is a removable drive that is ready, F: is selected. The match
  // ignores case.
  int index = card.empty() ? -1 : findText(QString::fromStdString(card), Qt::MatchFixedString);
  if (!usable(index)) index = first_removable;
  if (!usable(index)) index = findText(QStringLiteral("C:\\"), Qt::MatchFixedString);
  if (!usable(index)) index = count() > 0 ? 0 : -1;
  setCurrentIndex(index);
  // Signals are still blocked here, so this must be set by hand, and listeners to
  // currentIndexChanged hear nothing of a fill.
  current_drive_ = index >= 0 ? itemText(index).toStdString() : std::string();
}

void CDriveComboBox::RefillKeepingDrive() { FillAndSelect(current_drive_); }

QString CDriveComboBox::HostFolder(int index) const {
  return itemData(index, kFolderRole).toString();
}

QSize CDriveComboBox::sizeHint() const {
  const QFontMetrics metrics(font());
  QSize size = QComboBox::sizeHint();
  // Makes room for the text plus 12 pixels, but never goes below the height the style asks for.
  size.setHeight(std::max(size.height(), metrics.boundingRect(QStringLiteral(" A:\\")).height() + 4 + 8));
  return size;
}

QSize CDriveComboBox::minimumSizeHint() const { return sizeHint(); }

void CDriveComboBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // The style gets neither text nor icon; the contents of the edit field are painted by
  // PaintDriveItem() below, or left out when nothing is selected.
  option.currentText.clear();
  option.currentIcon = QIcon();
  style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  const int index = currentIndex();
  if (index < 0) return;
  PaintDriveItem(&painter, field, itemText(index), itemData(index, kLabelRole).toString(),
                 HostFolder(index), itemData(index, kRemovableRole).toBool(), hasFocus(),
                 isEnabled(), this);
}

}  // namespace ui
