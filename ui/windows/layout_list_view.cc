// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/layout_list_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "app/layout_desk_app.h"
#include "app/wait_cursor.h"
#include "ui/windows/main_window_geometry.h"
#include "ui/windows/system_text.h"

namespace ui {
namespace {

// The widest a tip window gets, and how far below the mouse it opens (half
// the height of a 32-pixel cursor).
constexpr int kTipMaxWidth = 1000;
constexpr int kTipOffset = 16;

// The narrowest a text column is made to fill a narrow list.
constexpr int kMinimumTextColumnWidth = 40;

// Gives rows one fixed size whatever their contents. Painting does not go through this delegate,
// since the view's drawRow draws whole rows itself.
class FixedRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return QSize(kThumbnailColumnWidth, kRowHeight);
  }
};

}  // namespace

LayoutListModel::LayoutListModel(catalog::LayoutList* list, ListResources* resources,
                                 QObject* parent)
    : QAbstractTableModel(parent), list_(list), resources_(resources) {
  connect(resources_, &ListResources::thumbnailReady, this, &LayoutListModel::OnThumbnailReady);
}

void LayoutListModel::OnThumbnailReady(int image) {
  // Several rows may show the same image, and an image no row shows gives an empty range, so
  // nothing is announced.
  const auto [first, last] = rows_by_image_.equal_range(image);
  for (auto it = first; it != last; ++it) {
    const QModelIndex cell = index(it->second, 0);
    emit dataChanged(cell, cell, {Qt::DecorationRole});
  }
}

int LayoutListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(paths_.size());
}

int LayoutListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

const catalog::CatalogEntry* LayoutListModel::EntryAt(int row) const {
  if (row < 0 || row >= rowCount()) return nullptr;
  return resources_->catalog().FindEntry(paths_[static_cast<std::size_t>(row)]);
}

QVariant LayoutListModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::AccessibleTextRole) {
    // A screen reader reads one cell: each gives what the whole row shows.
    return RowTextLines(EntryAt(index.row())).join(QStringLiteral(", "));
  }
  if (role != Qt::DisplayRole || index.column() != 1) return QVariant();
  const catalog::CatalogEntry* entry = EntryAt(index.row());
  return entry != nullptr ? FromSystemText(entry->title) : QString();
}

QVariant LayoutListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
  if (section == 1) return UiText("LIST_UDL_NAME");
  if (section == 2) return UiText("LIST_UDL_PAPER");
  return QString();
}

void LayoutListModel::Reload() {
  std::vector<std::string> paths;
  paths.reserve(list_->rows().size());
  for (const catalog::ListRow& row : list_->rows()) paths.push_back(row.path);
  // Rebuilt even when the paths turn out unchanged, because an entry read again may have another
  // thumbnail index.
  rows_by_image_.clear();
  for (std::size_t row = 0; row < paths.size(); ++row) {
    const catalog::CatalogEntry* entry = resources_->catalog().FindEntry(paths[row]);
    if (entry != nullptr && entry->thumbnail_index != catalog::kNoThumbnail)
      rows_by_image_.emplace(entry->thumbnail_index, static_cast<int>(row));
  }
  if (paths == paths_) {
    // The same rows; their entries may have been read again.
    if (!paths_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  } else if (paths_.empty()) {
    // Two empty lists were caught by the comparison above, so there is at least one row here. The
    // last index is inclusive: three rows are announced as 0 to 2.
    beginInsertRows(QModelIndex(), 0, static_cast<int>(paths.size()) - 1);
    paths_ = std::move(paths);
    endInsertRows();
  } else if (paths.empty()) {
    Clear();
  } else {
    // A reset makes the view drop its selection and current row; ShowList puts both back from the
    // list afterwards.
    beginResetModel();
    paths_ = std::move(paths);
    endResetModel();
  }
}

void LayoutListModel::Clear() {
  rows_by_image_.clear();
  // With no rows the range would be 0 to -1, which beginRemoveRows does not accept.
  if (paths_.empty()) return;
  beginRemoveRows(QModelIndex(), 0, rowCount() - 1);
  paths_.clear();
  endRemoveRows();
}

CListCtrlUDL::CListCtrlUDL(catalog::LayoutList* list, ListResources* resources, QWidget* parent)
    : QTreeView(parent), list_(list), resources_(resources), model_(new LayoutListModel(list, resources, this)) {
  setModel(model_);
  setItemDelegate(new FixedRowDelegate(this));
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setIconSize(QSize(64, 64));
  setMouseTracking(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Base, kListBackground);
  setPalette(palette);
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(false);
  header()->setSectionResizeMode(QHeaderView::Interactive);
  // A double click on a divider would size the column to its contents.
  disconnect(header(), SIGNAL(sectionHandleDoubleClicked(int)), this, SLOT(resizeColumnToContents(int)));
  // The header resizes its sections itself too (the stretched last one, a
  // reset model): only a drag of a divider with the mouse is the user's.
  header()->viewport()->installEventFilter(this);
  connect(header(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
    // FitColumns sets widths too and so raises this signal again; `fitting_` keeps those changes
    // from being taken for the user's.
    if (!header_pressed_ || fitting_ || column != 1) return;
    title_width_ = width;
    FitColumns();  // the papers column follows the divider
  });
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    // Selection changes made by Fill or ShowList do not come from the user, so they are neither
    // written back to the list nor reported as an edit.
    if (showing_) return;
    WriteSelectionToList();
    emit selectionEdited();
  });
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
    if (!showing_) list_->SetFocus(current.isValid() ? current.row() : -1);
  });
}

void CListCtrlUDL::SetUp(int window_width) {
  // Keeps the width changes below from raising sectionResized. These widths last until FitColumns
  // next runs, as it does when the viewport is resized.
  const QSignalBlocker block(header());
  setColumnWidth(0, kThumbnailColumnWidth);
  setColumnWidth(1, ListTextColumnWidthFor(window_width));
  setColumnWidth(2, ListTextColumnWidthFor(window_width));
}

void CListCtrlUDL::SetTitleWidth(int width) {
  title_width_ = width < 0 ? -1 : width;
  FitColumns();
}

void CListCtrlUDL::FitColumns() {
  fitting_ = true;
  setColumnWidth(0, kThumbnailColumnWidth);
  const int text = viewport()->width() - kThumbnailColumnWidth;
  // With 600 left for text the title gets 300 and the papers 300. A title the user set to 450
  // leaves 150; one of 580 leaves the papers their minimum of 40, and the columns then run 20 past
  // the viewport. A user's width is not raised to the minimum.
  const int title = title_width_ >= 0 ? title_width_ : std::max(kMinimumTextColumnWidth, text / 2);
  setColumnWidth(1, title);
  setColumnWidth(2, std::max(kMinimumTextColumnWidth, text - title));
  fitting_ = false;
}

bool CListCtrlUDL::eventFilter(QObject* watched, QEvent* event) {
  // Notes whether a button is down on the header and passes the event on, so dragging a divider
  // works as usual.
  if (watched == header()->viewport()) {
    if (event->type() == QEvent::MouseButtonPress) header_pressed_ = true;
    if (event->type() == QEvent::MouseButtonRelease) header_pressed_ = false;
  }
  return QTreeView::eventFilter(watched, event);
}

void CListCtrlUDL::WriteSelectionToList() {
  for (int row = 0; row < list_->row_count(); ++row) {
    list_->SetSelected(row, selectionModel()->isRowSelected(row, QModelIndex()));
  }
}

void CListCtrlUDL::ShowList() {
  showing_ = true;
  // The order matters: the rows must be current before list positions are turned into indexes, and
  // `showing_` stays set throughout so that the changes to selection and focus row are not written
  // back to the list being read.
  model_->Reload();
  QItemSelection selection;
  for (int row : list_->SelectedRows()) {
    selection.select(model_->index(row, 0), model_->index(row, 2));
  }
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  if (list_->focus() >= 0) {
    selectionModel()->setCurrentIndex(model_->index(list_->focus(), 0), QItemSelectionModel::NoUpdate);
  }
  showing_ = false;
  viewport()->update();
}

void CListCtrlUDL::Fill() {
  // The view is emptied before the refill, so no old rows stay on screen while it runs. `showing_`
  // covers the removal, which would otherwise be written to the list as a change of selection and
  // focus row.
  showing_ = true;
  model_->Clear();
  showing_ = false;
  resources_->catalog().FillList(list_);
  ShowList();
}

void CListCtrlUDL::Sort(std::int32_t mode) {
  app::ScopedWaitCursor wait;
  resources_->catalog().SortList(list_, mode);
  ShowList();
}

void CListCtrlUDL::SelectAll(bool selected) {
  // The list is changed first and the view follows it, so selectionEdited is not emitted for this.
  list_->SelectAll(selected);
  ShowList();
}

RowGeometry CListCtrlUDL::GeometryOfRow(int row) const {
  RowGeometry geometry;
  const QRect cell = visualRect(model_->index(row, 0));
  // Covers the viewport, or more when the columns reach past it: columns 688 wide in a viewport of
  // 668 give 688 unscrolled, and 668 once scrolled by 20.
  const int width = std::max(viewport()->width(), header()->length() - header()->offset());
  geometry.row = QRect(0, cell.top(), width, cell.height());
  for (int column = 0; column < 3; ++column) {
    geometry.columns[column] = QRect(header()->sectionViewportPosition(column), cell.top(),
                                     header()->sectionSize(column), cell.height());
  }
  return geometry;
}

void CListCtrlUDL::drawRow(QPainter* painter, const QStyleOptionViewItem&, const QModelIndex& index) const {
  const int row = index.row();
  // The rectangle needs both the keyboard focus and this being the current row, which may well be
  // unselected: the two states are kept apart.
  const bool focus_rect = hasFocus() && currentIndex().isValid() && currentIndex().row() == row;
  PaintLayoutRow(painter, GeometryOfRow(row), model_->EntryAt(row), selectionModel()->isRowSelected(row, QModelIndex()),
                 focus_rect, resources_, font());
}

void CListCtrlUDL::paintEvent(QPaintEvent* event) {
  if (model_->rowCount() > 0) {
    QTreeView::paintEvent(event);
    return;
  }
  // An empty list: a band of the list colour one image high, with the focus
  // rectangle when the list has the focus.
  QPainter painter(viewport());
  const QRect band(0, 0, viewport()->width(), kRowHeight);
  painter.fillRect(band, kListBackground);
  if (hasFocus()) {
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    // drawRect with a 1-pixel pen reaches one pixel past the given width and height, so on a band
    // 200 wide the line runs from 1 to 198 and leaves a pixel free at both ends.
    painter.drawRect(band.adjusted(1, 1, -2, -2));
  }
}

QString CListCtrlUDL::TipAt(const QPoint& pos) const {
  const QModelIndex index = indexAt(pos);
  if (!index.isValid()) return QString();
  return RowTip(model_->EntryAt(index.row()), font(), kTipMaxWidth);
}

bool CListCtrlUDL::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = TipAt(help->pos());
    if (tip.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos() + QPoint(0, kTipOffset), tip, viewport(),
                         visualRect(indexAt(help->pos())));
    }
    return true;
  }
  const bool handled = QTreeView::viewportEvent(event);
  // Done after the base class has handled the resize, with the columns measured against the
  // viewport's new width.
  if (event->type() == QEvent::Resize) FitColumns();
  return handled;
}

void CListCtrlUDL::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
    // A click takes the commands here even when Tab gave the focus before.
    if (hasFocus()) {
      // No focusInEvent follows when the focus is already here, so the signal is emitted by hand;
      // in the other branch setFocus leads to focusInEvent, which emits it.
      emit focusGained(Qt::MouseFocusReason);
    } else {
      setFocus(Qt::MouseFocusReason);
    }
  }
  QTreeView::mousePressEvent(event);
}

void CListCtrlUDL::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeView::mouseDoubleClickEvent(event);
  const QModelIndex index = indexAt(event->position().toPoint());
  // The signal goes out last, after the base class has dealt with the click, and a double click
  // below the rows opens nothing.
  if (event->button() == Qt::LeftButton && index.isValid()) emit rowOpened(index.row());
}

void CListCtrlUDL::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Taken here: the window must not see Enter (it has no default button).
    if (currentIndex().isValid()) emit rowOpened(currentIndex().row());
    // Accepted even with no current row, so an empty list also keeps the key from its parent.
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

void CListCtrlUDL::focusInEvent(QFocusEvent* event) {
  QTreeView::focusInEvent(event);
  emit focusGained(event->reason());
  // The focus rectangle, on the current row or on the empty band, depends on the focus, so gaining
  // and losing it both repaint.
  viewport()->update();
}

void CListCtrlUDL::focusOutEvent(QFocusEvent* event) {
  QTreeView::focusOutEvent(event);
  viewport()->update();
}

}  // namespace ui
