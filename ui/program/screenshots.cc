// SPDX-License-Identifier: Apache-2.0
// layoutdesk-screenshots OUT-FOLDER [--main-window-only]: opens the main
// window as the program does (on a first start it shows the sample layouts)
// and writes pictures of it, of each dialog and of both wizard pages into
// OUT-FOLDER. Run under a display; scripts/screenshot.sh gives it a virtual
// one and a fresh home folder.
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QStyleFactory>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <memory>

#include "app/layout_desk_app.h"
#include "platform/host_path.h"
#include "ui/windows/about_dialog.h"
#include "ui/windows/command_scope.h"
#include "ui/windows/confirm_change_name_dialog.h"
#include "ui/windows/main_window.h"
#include "ui/windows/manual_window.h"
#include "ui/windows/memory_card_wizard.h"
#include "ui/windows/message_presenter.h"
#include "ui/windows/name_dialog.h"
#include "ui/windows/overwrite_dialog.h"
#include "ui/windows/preview_pane.h"

namespace {

QString out_folder;
int failures = 0;

// Shows `widget`, lets it paint, and saves it as NAME.png.
void Shoot(QWidget* widget, const char* name) {
  widget->show();
  widget->raise();
  for (int pass = 0; pass < 50; ++pass) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (widget->windowHandle() != nullptr && widget->windowHandle()->isExposed() && pass >= 5) break;
  }
  const QString path = out_folder + QStringLiteral("/") + QString::fromLatin1(name) + QStringLiteral(".png");
  if (!widget->grab().save(path)) {
    std::fprintf(stderr, "layoutdesk-screenshots: cannot write %s\n", qPrintable(path));
    ++failures;
    return;
  }
  std::printf("%s\n", qPrintable(QDir(path).absolutePath()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: layoutdesk-screenshots OUT-FOLDER [--main-window-only]\n");
    return 2;
  }
  QApplication application(argc, argv);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  out_folder = QString::fromLocal8Bit(argv[1]);
  const bool main_only = argc > 2 && QByteArray(argv[2]) == "--main-window-only";
  QDir().mkpath(out_folder);

  app::CLayoutDeskApp app;
  ui::QtMessagePresenter presenter;
  app.SetMessagePresenter(&presenter);
  ui::WindowServices services;
  app.LoadAllSettings();
  ui::CLayoutDeskDlg window(&app);
  if (!window.Open()) return 1;
  // One layout selected, as after a click on it.
  window.show();
  window.local_list()->setFocus();
  if (window.local_list()->list()->row_count() > 1) {
    window.local_list()->list()->SetSelected(1, true);
    window.local_list()->list()->SetFocus(1);
    window.local_list()->ShowList();
  }
  window.maintenance().SetFocus(ops::FocusedList::kLocal);
  window.UpdateButtons();
  Shoot(&window, "main-window");
  if (main_only) return failures == 0 ? 0 : 1;

  {
    // The lists' menu (the Edit menu's items), as a right click opens it.
    QMenu* menu = window.context_menu();
    menu->popup(window.local_list()->viewport()->mapToGlobal(
        window.local_list()->GeometryOfRow(1).row.center()));
    Shoot(menu, "list-menu");
    menu->hide();
  }
  if (window.local_list()->list()->row_count() > 1) {
    // The preview pane, opened on the selected layout as Enter opens it.
    QEventLoop drawn;
    QObject::connect(window.preview_pane(), &ui::CPreviewPane::drawn, &drawn, &QEventLoop::quit);
    QTimer::singleShot(20000, &drawn, &QEventLoop::quit);  // a picture of whatever is there
    window.OpenLayout(window.local_list(), 1);
    drawn.exec();
    Shoot(&window, "main-window-preview");
    window.ShowPreview(false);
  }
  {
    ui::CAboutDlg about(&window);
    Shoot(&about, "about");
  }
  {
    std::string host;
    ui::ManualWindow manual(&window);
    manual.setAttribute(Qt::WA_DeleteOnClose, false);
    if (platform::ToHostPath(ui::CLayoutDeskDlg::ManualPath(), &host) &&
        manual.Load(QString::fromStdString(host))) {
      Shoot(&manual, "manual");
    }
  }
  {
    std::string name = "New folder";
    ui::CNameDlg dialog(&name, 100, ui::CNameDlg::kMakeFolder, &window);
    Shoot(&dialog, "name-new-folder");
  }
  {
    std::string name = "SPRING_1";
    ui::CNameDlg dialog(&name, 8, ui::CNameDlg::kRenameWithSuffix, &window);
    Shoot(&dialog, "name-rename");
  }
  {
    ui::COverwriteDlg dialog("C:\\layouts\\SPRING.usd", window.ThumbnailOf("SPRING.usd"),
                             window.ThumbnailOf("SPRING.usd"), QImage(), false, true, &window);
    Shoot(&dialog, "overwrite");
  }
  {
    ui::CConfirmChangeNameDlg dialog(&app, &window);
    Shoot(&dialog, "confirm-rename");
  }
  {
    std::unique_ptr<QMessageBox> box(ui::MakeMessageBox(
        app.GetText("ERR_SELECT_SAME_TARGET"), app.GetText("TITLE_APP"),
        {app::MessageButtons::kOk, app::MessageIcon::kStop}, &window));
    Shoot(box.get(), "message");
  }
  {
    ui::CMemoryCardWizard wizard(&window);
    Shoot(&wizard, "wizard-page1");
    wizard.PressOk();
    Shoot(&wizard, "wizard-page2");
    // The open drive list, which shows every drive's label and folder.
    wizard.drive_selector()->showPopup();
    Shoot(wizard.drive_selector()->view()->window(), "wizard-drives");
    wizard.drive_selector()->hidePopup();
  }
  return failures == 0 ? 0 : 1;
}
