// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <poll.h>
#include <QDialog>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <thread>

#include "app/text_table.h"
#include "platform/drive_table.h"
#include "platform/single_instance.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/ui_test_support.h"
#include "ui/windows/command_scope.h"
#include "ui/windows/instance_activation.h"
#include "ui/windows/start_up.h"

namespace {

// Runs one table of stored targets against five drive letters: K has a DCIM folder, L has none,
// M's folder is gone, N is configured but only a bare folder, and W does not exist. A memory card
// target that cannot be used turns into `kTargetPv` without a word. A `kTargetDsc` target whose
// drive is there but lacks DCIM brings up one message and then the wizard.
TEST(ValidateTargetKindTest, UnusableStoredTargetsFallBackToTheLibrary) {
  // Declared first so that it is destroyed last. By then the fixture's settings folder is gone,
  // and the refresh makes the process-wide drive table forget N:, which would otherwise leak into
  // later tests.
  struct ForgetConfiguredDrives {
    ~ForgetConfiguredDrives() { platform::DriveTable::Instance().Refresh(); }
  } after_settings_are_gone;
  ui_testing::AppFixture fixture;
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.host() / "camera/DCIM");
  std::filesystem::create_directories(dir.host() / "printer");
  // Where a card was mounted: a bare folder on the system disk, DCIM and all.
  std::filesystem::create_directories(dir.host() / "unmounted/DCIM");
  // N: is declared removable although its folder is on the system disk, so neither the setting nor
  // the DCIM folder inside may be enough to accept it. The refresh makes the drive table take up
  // the file just written.
  fixture.settings.dir().Write("config/layoutdesk/drives.conf",
                               "N: removable " + (dir.host() / "unmounted").string() + "\n");
  platform::DriveTable::Instance().Refresh();
  testing_support::ScopedDrive camera('K', dir.host() / "camera");
  testing_support::ScopedDrive printer('L', dir.host() / "printer");
  testing_support::ScopedDrive pulled('M', dir.host() / "pulled");  // its folder is gone
  // A text table that holds one message and lacks the entry which enables memory cards. Rows with
  // `flag` false use it: the same L: that is kept with the shipped table then falls back to
  // `kTargetPv`.
  dir.Write("noflag.INI", "[STRING]\nERR_SELETED_DRIVE=no dcim\n");
  struct Case {
    std::int32_t kind;
    const char* drive;
    bool flag;
    int wizard_answer;  // -1: the wizard must not run
    std::int32_t kind_after;
    const char* drive_after;
  } cases[] = {
      {app::kTargetMemoryCard, "L:\\", true, -1, app::kTargetMemoryCard, "L:\\"},
      {app::kTargetMemoryCard, "L:\\", false, -1, app::kTargetPv, "L:\\"},  // feature off
      {app::kTargetMemoryCard, "W:\\", true, -1, app::kTargetPv, "W:\\"},   // no such drive
      {app::kTargetMemoryCard, "M:\\", true, -1, app::kTargetPv, "M:\\"},
      {app::kTargetMemoryCard, "N:\\", true, -1, app::kTargetPv, "N:\\"},
      {app::kTargetDsc, "N:\\", true, -1, app::kTargetPv, "N:\\"},
      {app::kTargetDsc, "K:\\", true, -1, app::kTargetDsc, "K:\\"},
      {app::kTargetDsc, "L:\\", true, 2, app::kTargetPv, "L:\\"},   // no DCIM, wizard cancelled
      {app::kTargetDsc, "L:\\", true, 1, app::kTargetDsc, "K:\\"},  // no DCIM, another card chosen
  };
  // A copy, not a reference: the loop replaces the application's table, and later rows need the
  // shipped one back.
  const app::CTextTable shipped = fixture.app.text_table();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.drive << " flag " << c.flag);
    fixture.app.SetTextTable(c.flag ? shipped : app::CTextTable::AtPath(dir.system() + "\\noflag.INI"));
    fixture.app.SetTargetKind(c.kind);
    fixture.app.SetCardDrive(c.drive);
    // Forgets the messages of the previous row, so that the count below belongs to this row alone.
    fixture.presenter.ClearShown();
    bool wizard_ran = false;
    ui::ValidateTargetKind(&fixture.app, [&](const std::string& compare, std::string* drive) {
      wizard_ran = true;
      EXPECT_EQ(compare, "");
      *drive = "K:\\";
      return c.wizard_answer;
    });
    EXPECT_EQ(wizard_ran, c.wizard_answer != -1);
    // The message and the wizard go together: one message when the wizard runs, none when the
    // target is kept or falls back silently.
    EXPECT_EQ(fixture.presenter.shown().size(), c.wizard_answer != -1 ? 1u : 0u);
    EXPECT_EQ(fixture.app.GetTargetKind(), c.kind_after);
    EXPECT_EQ(fixture.app.GetCardDrive(), c.drive_after);
  }
}

// Keeps a started program away from the user's own settings and from a copy the user may be
// running, by moving its home, runtime, config and data folders under `home`. The `run` folder is
// only named here; tests that use the lock create it themselves.
QProcessEnvironment ProgramEnvironment(const testing_support::TempDir& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", QString::fromStdString(home.host().string()));
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString((home.host() / "run").string()));
  env.insert("XDG_CONFIG_HOME", QString::fromStdString((home.host() / "config").string()));
  env.insert("XDG_DATA_HOME", QString::fromStdString((home.host() / "data").string()));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  return env;
}

// This process plays the first copy by holding the lock, and the real program is started as the
// second one. The second must hand over its request, exit with 0 and print nothing.
TEST(SingleInstanceTest, ASecondStartBringsTheOpenModalDialogForwardAndEndsQuietly) {
  testing_support::TempDir home;
  std::filesystem::create_directories(home.host() / "run");
  // A runtime directory is expected to be accessible to its owner alone, so the mode is set
  // explicitly instead of being left to the umask.
  std::filesystem::permissions(home.host() / "run", std::filesystem::perms::owner_all);
  const QProcessEnvironment env = ProgramEnvironment(home);
  // The lock below lives in this process, so its environment must name the same runtime folder as
  // the child's. Otherwise the two would not find each other and the second program would simply
  // start up.
  qputenv("XDG_RUNTIME_DIR", env.value("XDG_RUNTIME_DIR").toUtf8());

  platform::SingleInstanceLock lock(app::kProductName);
  bool acquired = false;
  // A false result is the good one here; whether the lock was obtained is reported separately
  // through `acquired`.
  ASSERT_FALSE(lock.TryAcquire(&acquired));
  ASSERT_TRUE(acquired);
  ui::InstanceActivation activation(&lock);
  QWidget main_window;
  main_window.show();
  activation.SetMainWindow(&main_window);
  QDialog dialog(&main_window);
  dialog.setModal(true);
  // `show()` returns at once where `exec()` would block, which leaves the test free to start the
  // second program while a modal dialog is open.
  dialog.show();

  QSignalSpy spy(&activation, &ui::InstanceActivation::activated);
  QProcess second;
  second.setProcessEnvironment(env);
  second.start(LAYOUTDESK_PROGRAM_PATH, QStringList());
  // This wait comes before the one for the process because it runs the event loop that answers the
  // second copy. `waitForFinished` does not run that loop, so waiting there first could hold up
  // both sides.
  ASSERT_TRUE(spy.wait(10000));
  EXPECT_EQ(spy.takeFirst().at(0).value<QWidget*>(), &dialog);
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(second.readAllStandardError(), "");
  // With no dialog open the main window comes forward.
  dialog.hide();
  // The dialog still exists as a child of the main window and is merely hidden, so the choice has
  // to depend on what is visible.
  EXPECT_EQ(ui::WindowToActivate(&main_window), &main_window);
}

TEST(SingleInstanceTest, BringingADialogForwardRestoresItsMinimisedMainWindowStillMaximised) {
  QWidget main_window;
  main_window.showMaximized();
  QDialog dialog(&main_window);
  dialog.show();
  // Adds the minimised flag and keeps the maximised one, so the window has both states at once.
  // Bringing it back may clear only the first; a plain `showNormal()` would lose the maximised
  // state.
  main_window.setWindowState(main_window.windowState() | Qt::WindowMinimized);
  ASSERT_TRUE(main_window.isMinimized());
  // The dialog is passed, yet its parent must be restored as well, because a dialog over a
  // minimised main window would not be usable.
  ui::BringToFront(&dialog);
  EXPECT_FALSE(main_window.isMinimized());
  EXPECT_TRUE(main_window.isMaximized());
  EXPECT_TRUE(dialog.isVisible());
}

TEST(StartUpTest, WithoutADisplayTheProgramSaysSoInOneLineAndFails) {
  testing_support::TempDir home;
  // No display at all, and a local display nobody serves.
  for (const char* display : {"", ":4711"}) {
    QProcessEnvironment env = ProgramEnvironment(home);
    // `ProgramEnvironment` selects the offscreen platform, with which the program would start
    // happily without a display. It has to go for the failure to occur at all.
    env.remove("QT_QPA_PLATFORM");
    env.remove("WAYLAND_DISPLAY");
    env.remove("DISPLAY");
    // The empty entry stands for an unset variable, not for one set to an empty string.
    if (display[0] != '\0') env.insert("DISPLAY", display);
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(LAYOUTDESK_PROGRAM_PATH, QStringList());
    ASSERT_TRUE(program.waitForFinished(10000));
    // Qt aborts the process when it cannot load a platform plugin. A normal exit with a non-zero
    // code shows that the program noticed the lack of a display before it came to that.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(program.exitCode(), 0);
    const QByteArray error = program.readAllStandardError();
    EXPECT_EQ(error.count('\n'), 1) << error.toStdString();
    EXPECT_TRUE(error.contains("display")) << error.toStdString();
  }
}

TEST(StartUpTest, ATerminationSignalEndsTheRunTheNormalWaySavingTheSettings) {
  testing_support::TempDir home;
  std::filesystem::create_directories(home.host() / "run");
  std::filesystem::permissions(home.host() / "run", std::filesystem::perms::owner_all);
  const QProcessEnvironment env = ProgramEnvironment(home);
  QProcess program;
  program.setProcessEnvironment(env);
  program.start(LAYOUTDESK_PROGRAM_PATH, QStringList());
  ASSERT_TRUE(program.waitForStarted(10000));
  // Running once it answers on its lock's socket.
  qputenv("XDG_RUNTIME_DIR", env.value("XDG_RUNTIME_DIR").toUtf8());
  // `waitForStarted` only says that the process exists. An answer on the socket shows that its
  // event loop is running, so the signal is not sent while the program is still starting up.
  ASSERT_FALSE(platform::SingleInstanceLock::CallRunningCopy(app::kProductName, ui::kActivateMessage, 10000));
  // Sends SIGTERM, whose default action would kill the process and count as a crash exit. Exit
  // code 0 and a written settings file therefore show an orderly end.
  program.terminate();
  ASSERT_TRUE(program.waitForFinished(10000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  const std::string settings = home.Read("config/layoutdesk/user.reg");
  EXPECT_NE(settings.find("\"Width\"=dword:0000030c"), std::string::npos) << settings;  // 780, the first start's
}

TEST(StartUpTest, ADisplayNameTooLongForASocketAddressIsReportedNotACrash) {
  testing_support::TempDir home;
  QProcessEnvironment env = ProgramEnvironment(home);
  env.remove("QT_QPA_PLATFORM");
  env.remove("WAYLAND_DISPLAY");
  // A local display number becomes part of a socket path, and on Linux such an address holds 108
  // bytes. With 150 digits the path cannot fit, whatever its prefix.
  env.insert("DISPLAY", ":" + QString(150, QLatin1Char('7')));
  QProcess program;
  program.setProcessEnvironment(env);
  program.start(LAYOUTDESK_PROGRAM_PATH, QStringList());
  ASSERT_TRUE(program.waitForFinished(10000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 1);
  EXPECT_TRUE(program.readAllStandardError().contains("does not answer"));
}

// A second thread plays the starting copy, since its call blocks until this thread's event loop
// answers. The command scope is held open while the caller waits, pumped twice, and then closed;
// only after that may the activation arrive.
TEST(CommandScopeTest, ASecondStartIsAnsweredOnlyOnceTheCommandHasEnded) {
  testing_support::TempDir home;
  std::filesystem::create_directories(home.host() / "run");
  std::filesystem::permissions(home.host() / "run", std::filesystem::perms::owner_all);
  qputenv("XDG_RUNTIME_DIR", ProgramEnvironment(home).value("XDG_RUNTIME_DIR").toUtf8());
  platform::SingleInstanceLock lock(app::kProductName);
  bool acquired = false;
  ASSERT_FALSE(lock.TryAcquire(&acquired));
  ASSERT_TRUE(acquired);
  ui::WindowServices services;
  ui::InstanceActivation activation(&lock);
  QWidget main_window;
  main_window.show();
  activation.SetMainWindow(&main_window);
  QSignalSpy spy(&activation, &ui::InstanceActivation::activated);
  // Starts out as an error, so the check at the end passes only if the call really stored a
  // success. It is read after `join()`, when the thread can no longer write to it.
  std::error_code call_result = std::make_error_code(std::errc::interrupted);
  std::thread second([&] {
    call_result = platform::SingleInstanceLock::CallRunningCopy(app::kProductName,
                                                                ui::kActivateMessage, 10000);
  });
  {
    ui::CommandScope scope;
    // The caller waits on the socket; the pumps of the command pass it by.
    pollfd waiting = {lock.listen_descriptor(), POLLIN, 0};
    // Waits until a connection is pending on the listening socket; a zero timeout makes each
    // `poll` a mere look. Without this the pumps might run before the caller had connected and
    // would prove nothing. An activation that comes too early also ends the wait and is caught by
    // the count below.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return spy.count() > 0 || poll(&waiting, 1, 0) == 1; }, 10000));
    app::RunRepaintPump();
    app::RunRepaintPump();
    EXPECT_EQ(spy.count(), 0);
  }
  // With the scope gone, the ordinary event loop takes up the connection that has been waiting on
  // the socket.
  ASSERT_TRUE(spy.wait(10000));
  EXPECT_EQ(spy.takeFirst().at(0).value<QWidget*>(), &main_window);
  second.join();
  EXPECT_FALSE(call_result) << call_result.message();
}

TEST(CommandScopeTest, ATerminationSignalDuringACommandEndsTheRunAfterIt) {
  ui::WindowServices services;
  // Otherwise closing the question, the last window, would end the loop by itself with code 0, and
  // the test would pass without the deferred end ever working. The setting is put back at the end
  // because the tests share one application.
  QApplication::setQuitOnLastWindowClosed(false);
  int answer = -1;
  QTimer::singleShot(0, [&] {
    ui::CommandScope scope;
    QDialog question;
    ui_testing::WhenModalShown([&](QWidget*) {
      // Asks for the end of the run while the question is still open. An immediate quit would also
      // stop the dialog's loop, and `exec()` would not return the 5 given below.
      ui::EndRunWhenIdle();
      // The answer is given on a later pass of the loop, which leaves an early quit the chance to
      // show itself first.
      QTimer::singleShot(0, &question, [&] { question.done(5); });
    });
    answer = question.exec();  // the question the command asks stays up
  });
  // Only when the run was not ended after the command.
  QTimer watchdog;
  // Turns a run that never ends into a failure: the loop then returns 9 where 0 is expected.
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(9); });
  watchdog.start(10000);
  // The application's own loop stands for the main window's: what a signal
  // ends.
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_EQ(answer, 5);
  QApplication::setQuitOnLastWindowClosed(true);
}

TEST(CommandScopeTest, ClicksMadeWhileACommandRunsAreDroppedNotReplayed) {
  ui::WindowServices services;
  QWidget window;
  auto* button = new QPushButton("go", &window);
  button->setGeometry(0, 0, 80, 30);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
  // A click that waits in the queue, as the window system's input does
  // until the event loop takes it: one between two pumps, one after the last.
  auto queue_click = [&] {
    // The point lies inside the 80 x 30 button, as a button emits `clicked` only when the release
    // lands on it. The event queue takes ownership of both events, so they are not deleted here.
    const QPointF at(10, 10);
    QCoreApplication::postEvent(
        button, new QMouseEvent(QEvent::MouseButtonPress, at, button->mapToGlobal(at),
                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(
        button, new QMouseEvent(QEvent::MouseButtonRelease, at, button->mapToGlobal(at),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  };
  {
    ui::CommandScope scope;
    EXPECT_TRUE(ui::CommandScope::Active());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Delivered at once, unlike the queued clicks. The three clicks cover the three ways in:
    // direct, taken by a pump inside the command, and still waiting when the command ends.
    QTest::mouseClick(button, Qt::LeftButton);
    queue_click();
    app::RunRepaintPump();
    EXPECT_EQ(clicks, 0);
    // No pump follows this one, so it is still queued when the scope closes. The end of the scope
    // has to discard it, or `processEvents` below would deliver it.
    queue_click();
  }
  EXPECT_FALSE(ui::CommandScope::Active());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  QCoreApplication::processEvents();
  EXPECT_EQ(clicks, 0) << "a click made during the command ran after it";
  // The same queued click, once the command is over, is a click.
  queue_click();
  QCoreApplication::processEvents();
  EXPECT_EQ(clicks, 1);
}

TEST(CommandScopeTest, AQuestionTheCommandAsksTakesItsAnswer) {
  ui::WindowServices services;
  QWidget window;
  window.show();
  ui::CommandScope scope;
  QDialog question(&window);
  auto* ok = new QPushButton("OK", &question);
  QObject::connect(ok, &QPushButton::clicked, &question, &QDialog::accept);
  ui_testing::WhenModalShown([&](QWidget*) {
    // The scope blocks input to ordinary windows, but a modal dialog opened by the command must
    // still receive it, or the user could never answer.
    QTest::mouseClick(ok, Qt::LeftButton);
    // Ends the dialog so that a lost click fails the test instead of hanging it; 7 differs from
    // `QDialog::Accepted`, which is 1.
    if (question.isVisible()) question.done(7);  // the click was lost
  });
  EXPECT_EQ(question.exec(), QDialog::Accepted);
}

}  // namespace
