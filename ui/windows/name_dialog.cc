// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/name_dialog.h"

#include <QApplication>
#include <QStyle>

#include "ui/windows/dialog_font.h"
#include "ui/windows/dialog_units.h"
#include "ui/windows/screen_fit.h"
#include "ui/windows/system_text.h"

namespace ui {
namespace {

// The length the name rules measure: bytes in the code page (a character
// without a code-page form counts as too long).
int CodePageLength(const QString& text) {
  std::string bytes;
  if (!ToSystemText(text, &bytes)) return -1;
  return static_cast<int>(bytes.size());
}

}  // namespace

CNameDlg::CNameDlg(std::string* text, int max_length, int mode, QWidget* owner)
    : QDialog(owner), text_(text), max_length_(max_length), mode_(mode) {
  const QFont font = DialogFont();
  setFont(font);
  const DialogUnits du(font);
  const int h = FontCharHeight(font);
  setFixedSize(du.X(190), du.Y(67));
  KeepOnScreenWhenShown(this);

  explanation_ = new QLabel(this);
  explanation_->setTextFormat(Qt::PlainText);
  explanation_->setGeometry(du.X(6), du.Y(3), du.X(175), 2 * h);
  edit_ = new QLineEdit(this);
  edit_->setGeometry(du.X(5), du.Y(18), du.X(178), 2 * h);
  suffix_ = new QLabel(this);
  suffix_->setTextFormat(Qt::PlainText);
  ok_ = new QPushButton(UiText("BTN_OK"), this);
  ok_->setGeometry(du.X(61), du.Y(42), du.X(55), 2 * h);
  ok_->setDefault(true);
  cancel_ = new QPushButton(UiText("BTN_CANCEL"), this);
  cancel_->setGeometry(du.X(128), du.Y(42), du.X(55), 2 * h);

  QString shown = FromSystemText(*text_);
  if (mode_ == kRenameWithSuffix) {
    const QRect field = edit_->geometry();
    const int edge = QApplication::style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit_);
    edit_->setGeometry(field.left(), field.top(), field.width() * 3 / 4 - 1, field.height());
    suffix_->setGeometry(field.left() + field.width() * 3 / 4 + 4, field.top() + edge + 1, field.width() / 4 - 4,
                         2 * h - 2 * edge);
    const qsizetype keep = std::max<qsizetype>(0, shown.size() - 2);
    suffix_->setText(shown.mid(keep));
    shown = shown.left(keep);
  } else {
    suffix_->hide();
  }
  if (mode_ == kRename || mode_ == kRenameWithSuffix) edit_->setAttribute(Qt::WA_InputMethodEnabled, false);
  const bool folder = mode_ == kMakeFolder;
  setWindowTitle(UiText(folder ? "TITLE_FOLDER_MAKE" : "TITLE_CHANGE_NAME"));
  explanation_->setText(UiText(folder ? "EXPLAIN_FOLDER_MAKE" : "EXPLAIN_CHANGE_NAME"));
  // No limit on the field itself: it would cut a paste to the maximum,
  // where the rule puts back the text there was.
  edit_->setText(shown);
  edit_->selectAll();  // as a dialog's first field opens: typing replaces the name
  edit_->setFocus();
  last_accepted_ = CodePageLength(shown) <= max_length_ && CodePageLength(shown) >= 0 ? shown : QString();
  connect(edit_, &QLineEdit::textChanged, this, &CNameDlg::ApplyChangeRule);
  connect(ok_, &QPushButton::clicked, this, &CNameDlg::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  ApplyChangeRule();
}

void CNameDlg::ApplyChangeRule() {
  const QString current = edit_->text();
  const int length = CodePageLength(current);
  if (length < 0 || length > max_length_) {
    // Putting the old text back would emit textChanged and enter this method again.
    const QSignalBlocker block(edit_);
    edit_->setText(last_accepted_);
  } else {
    last_accepted_ = current;
  }
  ok_->setEnabled(!last_accepted_.isEmpty());
}

void CNameDlg::accept() {
  if (last_accepted_.isEmpty()) return;
  std::string bytes;
  // A failed conversion leaves the dialog open and the caller's string as it was.
  if (!ToSystemText(last_accepted_, &bytes)) return;
  *text_ = bytes;
  QDialog::accept();
}

int CNameDlg::Run() { return exec() == QDialog::Accepted ? 1 : 2; }

}  // namespace ui
