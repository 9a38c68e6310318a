// SPDX-License-Identifier: Apache-2.0
// CListCtrlUDL: a layout list on screen, the view of one catalog list.
//
// Three columns (thumbnail, title, papers) over the rows of a
// catalog::LayoutList, drawn row by row by PaintLayoutRow on the list's
// grey-blue background; several rows can be selected. The view and the list
// keep the same selection and focus row both ways: what the user selects is
// written to the list, and after a fill or sort the view shows what the list
// holds. Pressing a mouse button gives the list the keyboard focus; gaining
// it is announced with its reason, so that the window can deselect the other
// list after a click but not after Tab. The text columns fill the list's
// width. A row's tool tip and accessible text
// give its title, file name, papers and margins.
#ifndef LAYOUTDESK_UI_WINDOWS_LAYOUT_LIST_VIEW_H_
#define LAYOUTDESK_UI_WINDOWS_LAYOUT_LIST_VIEW_H_

#include <QAbstractTableModel>
#include <QTreeView>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalog/layout_list.h"
#include "ui/windows/layout_row.h"
#include "ui/windows/list_resources.h"

namespace ui {

// The rows of a LayoutList as a table model (the title as display text, the
// whole row in words as accessible text).
//
// The model shows the rows it last announced, not the list's live rows: the
// catalog refills and commands edit the list while the event loop runs
// (repaints between entries), and a view must never see rows appear or
// vanish that it was not told of. Every change of the rows shown goes
// through Clear or Reload, which announce it. A thumbnail arriving from the
// decoding workers is announced as a change of the decoration of each row
// that shows it.
class LayoutListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  LayoutListModel(catalog::LayoutList* list, ListResources* resources, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The entry behind `row`, from the catalog's cache (null when none).
  const catalog::CatalogEntry* EntryAt(int row) const;

  // Shows the list's rows as they are now, announcing the change (rows
  // inserted into an empty model, rows removed, or a reset for any other
  // change).
  void Reload();
  // Shows no rows until the next Reload, announcing their removal; for the
  // time the list is refilled.
  void Clear();

 private:
  void OnThumbnailReady(int image);

  catalog::LayoutList* list_;
  ListResources* resources_;
  std::vector<std::string> paths_;  // the rows announced, in order
  // The rows showing each thumbnail, as their entries were at the last
  // Reload.
  std::unordered_multimap<int, int> rows_by_image_;
};

class CListCtrlUDL : public QTreeView {
  Q_OBJECT
 public:
  // A view of `list`, drawn with `resources`; neither is owned.
  CListCtrlUDL(catalog::LayoutList* list, ListResources* resources, QWidget* parent = nullptr);

  // The list set-up: columns 68 wide and, for the title and papers,
  // ((W - W / 5 - 80) / 2 - 80) / 2 each for a window `window_width` wide,
  // until the list is first laid out.
  void SetUp(int window_width);

  // The text columns fill the list's width: the papers column takes what
  // the title leaves, and the title half of it, unless the user sized the
  // title column (dragging its divider), which then keeps that width.
  // `width` -1 gives the title its half again. title_width() is the width
  // the user gave (-1 for none).
  void SetTitleWidth(int width);
  int title_width() const { return title_width_; }

  catalog::LayoutList* list() const { return list_; }
  LayoutListModel* layout_model() const { return model_; }

  // Fills the list from its folder (the catalog's FillList) and shows it.
  void Fill();
  // Sorts the rows in `mode` without reading files and shows them.
  void Sort(std::int32_t mode);
  // Shows the list's rows, selection and focus row as they are now.
  void ShowList();
  // Selects every row, or none.
  void SelectAll(bool selected);

  // The tool tip at viewport position `pos` (empty outside any row).
  QString TipAt(const QPoint& pos) const;
  // The rectangle of `row` in viewport coordinates, for drawing tests.
  RowGeometry GeometryOfRow(int row) const;

 signals:
  // The list received the keyboard focus for `reason`, or was clicked while
  // it had it (Qt::MouseFocusReason).
  void focusGained(Qt::FocusReason reason);
  // The selection changed by the user's hand.
  void selectionEdited();
  // The user opened `row` (Enter on the focus row, or a double click).
  void rowOpened(int row);

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paintEvent(QPaintEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void WriteSelectionToList();
  void FitColumns();

  catalog::LayoutList* list_;
  ListResources* resources_;
  LayoutListModel* model_;
  bool showing_ = false;
  bool fitting_ = false;
  bool header_pressed_ = false;
  int title_width_ = -1;
};

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_LAYOUT_LIST_VIEW_H_
