// SPDX-License-Identifier: Apache-2.0
#include "ui/program/command_line.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>

#include "platform/single_instance.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/ui_test_support.h"
#include "ui/windows/instance_activation.h"
#include "ui/windows/main_window.h"

namespace {

namespace fs = std::filesystem;

QProcessEnvironment ProgramEnvironment(const testing_support::TempDir& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", QString::fromStdString(home.host().string()));
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString((home.host() / "run").string()));
  env.insert("XDG_CONFIG_HOME", QString::fromStdString((home.host() / "config").string()));
  env.insert("XDG_DATA_HOME", QString::fromStdString((home.host() / "data").string()));
  return env;
}

// Options are answered before any window: no display is needed for them.
TEST(ProgramOptionsTest, HelpAndVersionPrintAndEndWithoutADisplayAndUnknownOptionsAreUsageErrors) {
  testing_support::TempDir home;
  QProcessEnvironment env = ProgramEnvironment(home);
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
  struct Case {
    const char* option;
    int status;
    const char* out;  // what standard output starts with
    const char* err;  // what standard error contains
  } cases[] = {
      {"--help", 0, "Usage: layoutdesk [options] [FILE|FOLDER...]\n", ""},
      {"-h", 0, "Usage: layoutdesk", ""},
      {"--version", 0, "layoutdesk " LAYOUTDESK_TEST_VERSION "\n", ""},
      {"--bogus", 2, "", "Unknown option 'bogus'"},
      {"-platform", 2, "", "Missing value after '-platform'"},
  };
  for (const Case& c : cases) {
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(LAYOUTDESK_PROGRAM_PATH, {c.option});
    ASSERT_TRUE(program.waitForFinished(10000)) << c.option;
    EXPECT_EQ(program.exitCode(), c.status) << c.option;
    EXPECT_TRUE(program.readAllStandardOutput().startsWith(c.out)) << c.option;
    const QByteArray error = program.readAllStandardError();
    EXPECT_TRUE(c.err[0] == '\0' ? error.isEmpty() : error.contains(c.err))
        << c.option << ": " << error.toStdString();
  }
}

// A file manager starts the program on a file while a copy runs: the running
// copy gets the file's path (made absolute from the starter's working folder),
// and the starter ends quietly.
TEST(ProgramOptionsTest, ASecondStartOnFilesHandsTheirPathsToTheRunningCopy) {
  testing_support::TempDir home;
  fs::create_directories(home.host() / "run");
  fs::permissions(home.host() / "run", fs::perms::owner_all);
  home.Write("L/SPRING.usd", "[HEADER]\r\n");
  const QProcessEnvironment env = ProgramEnvironment(home);
  qputenv("XDG_RUNTIME_DIR", env.value("XDG_RUNTIME_DIR").toUtf8());
  platform::SingleInstanceLock lock(app::kProductName);
  bool acquired = false;
  ASSERT_FALSE(lock.TryAcquire(&acquired));
  ASSERT_TRUE(acquired);
  ui::InstanceActivation activation(&lock);
  QSignalSpy spy(&activation, &ui::InstanceActivation::received);

  QProcess second;
  second.setProcessEnvironment(env);
  second.setWorkingDirectory(QString::fromStdString((home.host() / "L").string()));
  second.start(LAYOUTDESK_PROGRAM_PATH, {"SPRING.usd", "../L"});
  ASSERT_TRUE(spy.wait(10000));
  const std::vector<std::string> paths =
      ui::PathsOfMessage(spy.takeFirst().at(0).value<std::string>());
  EXPECT_EQ(paths,
            (std::vector<std::string>{home.system() + "\\L\\SPRING.usd", home.system() + "\\L"}));
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(second.readAllStandardError(), "");
  // A plain activation carries no paths.
  EXPECT_TRUE(ui::PathsOfMessage(ui::OpenMessage({})).empty());
}

class ShowPathsTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_.host() / "L");
    for (const char* name : {"SPRING", "POSTCARD"}) {
      fs::copy(fs::path(LAYOUTDESK_SOURCE_DIR "/resources/samples") / (std::string(name) + ".usd"),
               dir_.host() / "L" / (std::string(name) + ".usd"));
    }
    ASSERT_TRUE(window_.Open());
    window_.show();
  }

  // The file names of the local list's selected rows.
  std::vector<std::string> Selected() {
    std::vector<std::string> names;
    const catalog::LayoutList* list = window_.local_list()->list();
    for (std::int32_t row : list->SelectedRows()) {
      const std::string& path = list->rows()[static_cast<std::size_t>(row)].path;
      names.push_back(path.substr(path.rfind('\\') + 1));
    }
    return names;
  }

  ui_testing::AppFixture fixture_;
  testing_support::TempDir dir_;
  ui::CLayoutDeskDlg window_{&fixture_.app};
};

TEST_F(ShowPathsTest, TheTreeShowsTheFilesFolderWithTheFilesSelected) {
  const std::string folder = dir_.system() + "\\L";
  // Named in another case, as a Windows path may be.
  ASSERT_TRUE(ui::ShowPaths(&window_, {folder + "\\postcard.USD"}));
  EXPECT_EQ(window_.local_folder(), folder);
  EXPECT_EQ(Selected(), std::vector<std::string>{"POSTCARD.usd"});
  EXPECT_EQ(window_.local_list()->list()->focus(),
            window_.local_list()->list()->SelectedRows().front());
  EXPECT_EQ(window_.local_list()->selectionModel()->selectedRows().size(), 1);

  ASSERT_TRUE(
      ui::ShowPaths(&window_, {folder, folder + "\\SPRING.usd"}));  // a folder, then a file in it
  EXPECT_EQ(Selected(), std::vector<std::string>{"SPRING.usd"});

  // A layout behind its set, in the folder shown already but filled before
  // the set came: the set is selected.
  for (const char* name : {"TRAVEL_1.usm", "TRAVELA.usd", "TRAVELB.usd"}) {
    fs::copy(fs::path(LAYOUTDESK_SOURCE_DIR "/resources/samples") / name, dir_.host() / "L" / name);
  }
  ASSERT_TRUE(ui::ShowPaths(&window_, {folder + "\\TRAVELB.usd"}));
  EXPECT_EQ(Selected(), std::vector<std::string>{"TRAVEL_1.usm"});

  // Folders made after the tree read their parents.
  fs::create_directories(dir_.host() / "New/Deeper");
  fs::copy(LAYOUTDESK_SOURCE_DIR "/resources/samples/SPRING.usd", dir_.host() / "New/Deeper/SPRING.usd");
  ASSERT_TRUE(ui::ShowPaths(&window_, {dir_.system() + "\\New\\Deeper\\SPRING.usd"}));
  EXPECT_EQ(window_.local_folder(), dir_.system() + "\\New\\Deeper");
  EXPECT_EQ(Selected(), std::vector<std::string>{"SPRING.usd"});

  // A folder the tree cannot show leaves the window as it was.
  EXPECT_FALSE(ui::ShowPaths(&window_, {"Q:\\nowhere\\a.usd"}));
  EXPECT_EQ(window_.local_folder(), dir_.system() + "\\New\\Deeper");
}

}  // namespace
