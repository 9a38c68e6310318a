// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/memory_card_wizard.h"

#include <QFrame>

#include "app/layout_desk_app.h"
#include "platform/file_system.h"
#include "ui/windows/card_watch.h"
#include "ui/windows/dialog_font.h"
#include "ui/windows/dialog_units.h"
#include "ui/windows/folder_tree.h"
#include "ui/windows/screen_fit.h"
#include "ui/windows/system_text.h"

namespace ui {

CMemoryCardWizard::CMemoryCardWizard(QWidget* parent) : QDialog(parent) {
  const QFont font = DialogFont();
  setFont(font);
  const DialogUnits du(font);
  setFixedSize(du.X(290), du.Y(189));
  KeepOnScreenWhenShown(this);
  ok_ = new QPushButton(this);
  ok_->setGeometry(du.Rect(158, 172, 60, 14));
  ok_->setDefault(true);
  cancel_ = new QPushButton(this);
  cancel_->setGeometry(du.Rect(224, 172, 60, 14));
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setGeometry(du.X(4), du.Y(164), du.X(282), 2);

  page1_ = new QWidget(this);
  page1_->setGeometry(du.Rect(0, 0, 288, 152));
  explain1_ = new QLabel(page1_);
  explain1_->setGeometry(du.Rect(16, 16, 258, 132));
  page2_ = new QWidget(this);
  page2_->setGeometry(du.Rect(0, 0, 288, 160));
  explain2_ = new QLabel(page2_);
  explain2_->setGeometry(du.Rect(16, 16, 256, 30));
  for (QLabel* label : {explain1_, explain2_}) {
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  // The caption above the selector leaves it the width for a label and a
  // host folder beside each drive.
  drive_label_ = new QLabel(page2_);
  drive_label_->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  drive_label_->setGeometry(du.Rect(16, 126, 192, 12));
  drives_ = new CDriveComboBox(page2_);
  drives_->setGeometry(du.X(16), du.Y(140), du.X(192), drives_->sizeHint().height());
  drive_label_->setBuddy(drives_);
  rescan_ = new QPushButton(page2_);
  rescan_->setGeometry(du.Rect(216, 140, 65, 14));
  page2_->hide();

  connect(ok_, &QPushButton::clicked, this, &CMemoryCardWizard::PressOk);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(rescan_, &QPushButton::clicked, this, &CMemoryCardWizard::Rescan);
  // A card put in or pulled while the list is shown appears or goes without
  // Rescan.
  auto* cards = new CCardWatch(this);
  connect(cards, &CCardWatch::drivesChanged, this, [this] {
    if (page2_opened_) Rescan();
  });
  ShowPage1();
}

void CMemoryCardWizard::ShowPage1() {
  setWindowTitle(UiText("TITLE_SELECT_MEMCARD1"));
  ok_->setText(UiText("BTN_NEXT"));
  cancel_->setText(UiText("BTN_CANCEL"));
  explain1_->setText(UiText("EXPLAIN_SELECT_MEMCARD1"));
  page2_->hide();
  page1_->show();
  page_ = 0;
}

void CMemoryCardWizard::ShowPage2() {
  setWindowTitle(UiText("TITLE_SELECT_MEMCARD2"));
  ok_->setText(UiText("BTN_GO"));
  cancel_->setText(UiText("BTN_CANCEL"));
  if (!page2_opened_) {
    page2_opened_ = true;
    explain2_->setText(UiText("EXPLAIN_SELECT_MEMCARD2"));
    drive_label_->setText(UiText("TITLE_MEMCARD"));
    rescan_->setText(UiText("BTN_RESCAN"));
    // The card in use, when it is there: the wizard is most often run again
    // for the same card.
    app::CLayoutDeskApp* running = app::CLayoutDeskApp::Running();
    drives_->FillAndSelect(running != nullptr ? running->GetCardDrive() : std::string());
    EnableDriveControls();
  }
  page1_->hide();
  page2_->show();
  page_ = 1;
}

void CMemoryCardWizard::EnableDriveControls() {
  // With no drive listed there is nothing to accept, so OK is disabled too. Rescan stays enabled,
  // so that a card inserted later can still be found.
  const bool any = drives_->count() > 0;
  drives_->setEnabled(any);
  ok_->setEnabled(any);
}

void CMemoryCardWizard::PressOk() {
  if (page_ == 0) {
    ShowPage2();
    return;
  }
  app::CLayoutDeskApp* running = app::CLayoutDeskApp::Running();
  auto stop = [running](const char* key) {
    if (running != nullptr) {
      running->MessageBox(running->GetText(key),
                          {app::MessageButtons::kOk, app::MessageIcon::kStop});
    }
  };
  // A card pulled since the list was filled is a missing card.
  if (!platform::IsFolder(ChosenDrive())) {
    stop("ERR_SELETED_DRIVE");
    Rescan();
    return;
  }
  const std::string folder = ChosenDrive() + app::kCardLayoutFolderName;
  if (!compare_folder_.empty() && SameSystemPath(folder, compare_folder_)) {
    stop("ERR_SELECT_SAME_TARGET");
    return;
  }
  accept();
}

void CMemoryCardWizard::Rescan() {
  drives_->RefillKeepingDrive();
  // The refill can empty the list or bring back a first drive, so the enabled states must be
  // worked out again.
  EnableDriveControls();
}

int CMemoryCardWizard::Run(const std::string* compare_folder) {
  if (compare_folder == nullptr) return 3;
  compare_folder_ = *compare_folder;
  return exec() == QDialog::Accepted ? 1 : 2;
}

int CMemoryCardWizard::Run(QWidget* parent, const std::string& compare_folder, std::string* drive) {
  CMemoryCardWizard wizard(parent);
  const int result = wizard.Run(&compare_folder);
  // The drive is read while the wizard still exists, and `*drive` is left untouched on Cancel.
  if (result == 1) *drive = wizard.ChosenDrive();
  return result;
}

}  // namespace ui
