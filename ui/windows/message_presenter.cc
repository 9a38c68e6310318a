// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/message_presenter.h"

#include <QApplication>
#include <QPointer>

#include "ui/windows/system_text.h"

namespace ui {

QMessageBox::StandardButtons StandardButtonsFor(app::MessageButtons buttons) {
  switch (buttons) {
    case app::MessageButtons::kOk: return QMessageBox::Ok;
    case app::MessageButtons::kOkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case app::MessageButtons::kAbortRetryIgnore:
      return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case app::MessageButtons::kYesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case app::MessageButtons::kYesNo: return QMessageBox::Yes | QMessageBox::No;
    case app::MessageButtons::kRetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
  }
  // Reached only by a value outside the enumerators above; the box then still has a button to
  // close it with.
  return QMessageBox::Ok;
}

QMessageBox::Icon StandardIconFor(app::MessageIcon icon) {
  switch (icon) {
    case app::MessageIcon::kNone: return QMessageBox::NoIcon;
    case app::MessageIcon::kStop: return QMessageBox::Critical;
    case app::MessageIcon::kQuestion: return QMessageBox::Question;
    case app::MessageIcon::kExclamation: return QMessageBox::Warning;
    case app::MessageIcon::kInformation: return QMessageBox::Information;
  }
  return QMessageBox::NoIcon;
}

app::MessageResult ResultOfButton(QMessageBox::StandardButton button, app::MessageButtons buttons) {
  switch (button) {
    case QMessageBox::Ok: return app::MessageResult::kOk;
    case QMessageBox::Cancel: return app::MessageResult::kCancel;
    case QMessageBox::Abort: return app::MessageResult::kAbort;
    case QMessageBox::Retry: return app::MessageResult::kRetry;
    case QMessageBox::Ignore: return app::MessageResult::kIgnore;
    case QMessageBox::Yes: return app::MessageResult::kYes;
    case QMessageBox::No: return app::MessageResult::kNo;
    // A box without a clicked button reports NoButton, which lands here. The button set is needed
    // because the answer for a dismissed box depends on it.
    default: return app::DismissedAnswer(buttons);
  }
}

QMessageBox* MakeMessageBox(std::string_view text, std::string_view caption, app::MessageType type,
                            QWidget* parent) {
  auto* box = new QMessageBox(StandardIconFor(type.icon),
                              FromSystemText(caption), FromSystemText(text),
                              StandardButtonsFor(type.buttons), parent);
  // Plain text keeps characters such as < and & in a message from being read as markup.
  box->setTextFormat(Qt::PlainText);
  // Escape answers as closing the box does: Cancel, No, Abort or OK.
  switch (app::DismissedAnswer(type.buttons)) {
    case app::MessageResult::kCancel: box->setEscapeButton(QMessageBox::Cancel); break;
    case app::MessageResult::kNo: box->setEscapeButton(QMessageBox::No); break;
    case app::MessageResult::kAbort: box->setEscapeButton(QMessageBox::Abort); break;
    default: box->setEscapeButton(QMessageBox::Ok); break;
  }
  return box;
}

app::MessageResult QtMessagePresenter::Present(std::string_view text, std::string_view caption,
                                               app::MessageType type) {
  QWidget* owner = QApplication::activeModalWidget();
  if (owner == nullptr) owner = QApplication::activeWindow();
  // The owner is the box's parent and deletes it when it is itself destroyed, which can happen
  // while exec() runs its event loop. The QPointer then becomes null, so the code below neither
  // reads nor deletes a box that is gone.
  QPointer<QMessageBox> box = MakeMessageBox(text, caption, type, owner);
  box->exec();
  app::MessageResult result = app::DismissedAnswer(type.buttons);
  if (box) {
    result = ResultOfButton(box->standardButton(box->clickedButton()), type.buttons);
    // Without this the box would live on as a child of its owner until the owner is destroyed.
    delete box;
  }
  return result;
}

}  // namespace ui
