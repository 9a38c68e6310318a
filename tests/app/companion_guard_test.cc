// SPDX-License-Identifier: Apache-2.0
#include <fcntl.h>
#include <gtest/gtest.h>
#include <semaphore.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "app/layout_desk_app.h"
#include "app/program_identity.h"
#include "platform/named_semaphore.h"
#include "tests/support/scoped_settings.h"
#include "tests/support/scripted_presenter.h"
#include "tests/support/temp_dir.h"

namespace {

using app::CLayoutDeskApp;
using app::MessageButtons;
using app::MessageIcon;
using app::MessageResult;
using app::MessageType;
using testing_support::ScriptedPresenter;
using testing_support::ShownMessage;

// A second process that holds a named semaphore until told to end, then
// removes it, as the companion application does.
class CompanionProcess {
 public:
  // Two pipes link the processes: the child reports through one that the semaphore exists, and the
  // parent ends the child by closing the other.
  explicit CompanionProcess(const std::string& posix_name) {
    int ready[2], stop[2];
    if (pipe(ready) != 0 || pipe(stop) != 0) ADD_FAILURE() << "pipe";
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      // The child must drop its own copy of the write end, or its read below would never see the
      // end of the pipe.
      close(stop[1]);
      // O_EXCL makes creation fail if the name already exists, so a leftover semaphore is reported
      // as 'F' instead of being shared.
      sem_t* semaphore = sem_open(posix_name.c_str(), O_CREAT | O_EXCL, 0600, 1);
      char status = semaphore == SEM_FAILED ? 'F' : 'R';
      // _exit keeps the child from running the exit handlers and buffers it inherited from the
      // test program.
      if (write(ready[1], &status, 1) != 1) _exit(2);
      char byte;
      // No byte is ever sent. The read blocks until the parent closes its end and then returns 0,
      // which ends the loop; an interrupted read returns -1 and is repeated.
      while (read(stop[0], &byte, 1) < 0) {
      }
      sem_close(semaphore);
      sem_unlink(posix_name.c_str());
      _exit(0);
    }
    // With the parent's copy closed, the read below returns 0 instead of hanging if the child dies
    // before it reports.
    close(ready[1]);
    close(stop[0]);
    stop_ = stop[1];
    char status = 0;
    // Blocks until the child has tried to create the semaphore, so a test can probe for it as soon
    // as the constructor returns.
    EXPECT_EQ(read(ready[0], &status, 1), 1);
    EXPECT_EQ(status, 'R') << "the companion could not create " << posix_name;
    close(ready[0]);
  }

  ~CompanionProcess() { End(); }

  // Tells the process to remove its semaphore and waits until it has ended.
  void End() {
    // Lets a test call End itself and the destructor call it again: pid_ is -1 after the first
    // time.
    if (pid_ <= 0) return;
    close(stop_);
    int status = 0;
    // The child unlinks the name before it exits, so the semaphore is gone once this returns.
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int stop_ = -1;
};

// Semaphore names are shared by the whole system; the process id keeps test runs at the same time
// apart.
std::string UniqueCaption() { return "KALDO PICTAVO Test " + std::to_string(getpid()); }

void WriteCaption(const testing_support::ScopedSettings& settings, const std::string& caption) {
  settings.WriteMachineStore("[HKEY_LOCAL_MACHINE\\SOFTWARE\\KALDO\\KALDO PICTAVO3.0]\n\"CAPTION\"=\"" + caption +
                             "\"\n");
}

TEST(CompanionGuardTest, SemaphoreNamesMapToPosixNames) {
  EXPECT_EQ(platform::PosixSemaphoreName("KALDO PICTAVO"), "/KALDO%20PICTAVO");
  // The prefix is dropped, the slash and percent sign are escaped as hex, and underscore, hyphen
  // and dot stay.
  EXPECT_EQ(platform::PosixSemaphoreName("Global\\a/b%c_d-e.f"), "/a%2Fb%25c_d-e.f");
  EXPECT_EQ(platform::PosixSemaphoreName("Local\\x"), "/x");
  // A backslash after anything but the two known prefixes belongs to the name and is escaped.
  EXPECT_EQ(platform::PosixSemaphoreName("A\\B"), "/A%5CB");
  EXPECT_EQ(platform::PosixSemaphoreName(""), "");
  EXPECT_EQ(platform::PosixSemaphoreName("Global\\"), "");
  // On Linux the semaphore is a file named "sem." plus the name: 4 + 251 = 255, the longest file
  // name allowed.
  EXPECT_EQ(platform::PosixSemaphoreName(std::string(251, 'x')), "/" + std::string(251, 'x'));
  EXPECT_EQ(platform::PosixSemaphoreName(std::string(252, 'x')), "");  // cannot exist
}

TEST(CompanionGuardTest, PassesWithoutAMessageWhenNothingIsRunning) {
  testing_support::ScopedSettings settings;
  CLayoutDeskApp app;
  // Answers Cancel so that a box shown by mistake would also turn the guard's result to false.
  ScriptedPresenter presenter([](int) { return MessageResult::kCancel; });
  app.SetMessagePresenter(&presenter);
  EXPECT_TRUE(app.CompanionGuard());  // no companion key at all
  WriteCaption(settings, UniqueCaption());
  EXPECT_TRUE(app.CompanionGuard());  // a name no semaphore has
  EXPECT_TRUE(presenter.shown().empty());
}

TEST(CompanionGuardTest, WhileTheCompanionRunsRetryAsksAgainUntilItHasEnded) {
  testing_support::ScopedSettings settings;
  testing_support::TempDir tables;
  // The file holds a backslash followed by n, not a line break; the shown text must have it turned
  // into one.
  tables.Write("Tool.INI", "[STRING]\nERR_PV=Close the companion\\nthen retry\n");
  const std::string caption = UniqueCaption();
  WriteCaption(settings, caption);
  CompanionProcess companion(platform::PosixSemaphoreName(caption));
  ASSERT_TRUE(platform::NamedSemaphoreExists(caption));

  CLayoutDeskApp app;
  app.SetTextTable(app::CTextTable::AtPath(tables.system() + "\\Tool.INI"));
  // Retry twice while it runs; before the third answer the companion ends.
  ScriptedPresenter presenter([&companion](int call) {
    // Calls count from 1. Answers 1 and 2 leave the semaphore in place; during call 3 End waits
    // for the child, so the next probe finds nothing and no fourth box appears.
    if (call == 3) companion.End();
    return MessageResult::kRetry;
  });
  app.SetMessagePresenter(&presenter);
  EXPECT_TRUE(app.CompanionGuard());
  ASSERT_EQ(presenter.shown().size(), 3u);
  for (const ShownMessage& shown : presenter.shown()) {
    EXPECT_EQ(shown.text, "Close the companion\nthen retry");
    EXPECT_EQ(shown.caption, app::ProgramName());  // the table has no TITLE_APP
    EXPECT_EQ(shown.type.buttons, MessageButtons::kRetryCancel);
    EXPECT_EQ(shown.type.icon, MessageIcon::kStop);
  }
  EXPECT_FALSE(platform::NamedSemaphoreExists(caption));
}

TEST(CompanionGuardTest, CancelGivesUpAndNothingIsCreated) {
  testing_support::ScopedSettings settings;
  const std::string caption = UniqueCaption();
  WriteCaption(settings, caption);
  CompanionProcess companion(platform::PosixSemaphoreName(caption));
  CLayoutDeskApp app;
  ScriptedPresenter presenter([](int) { return MessageResult::kCancel; });
  app.SetMessagePresenter(&presenter);
  EXPECT_FALSE(app.CompanionGuard());
  // One box only: Cancel is final and does not lead to another probe.
  EXPECT_EQ(presenter.shown().size(), 1u);
  // Without anyone to answer, the box counts as cancelled.
  app.SetMessagePresenter(nullptr);
  EXPECT_FALSE(app.CompanionGuard());
  companion.End();
  // Probing never leaves a semaphore behind.
  EXPECT_FALSE(platform::NamedSemaphoreExists(caption));
  // The caption is still configured, so the guard passes here because the semaphore is gone, not
  // because it has no name to look for.
  EXPECT_TRUE(app.CompanionGuard());
}

TEST(MessageBoxTest, IconAndCaptionRules) {
  testing_support::TempDir tables;
  CLayoutDeskApp app;
  app.SetTextTable(app::CTextTable::AtPath(tables.system() + "\\Tool.INI"));
  ScriptedPresenter presenter([](int) { return MessageResult::kOk; });
  app.SetMessagePresenter(&presenter);
  const std::pair<MessageButtons, MessageIcon> cases[] = {
      {MessageButtons::kOk, MessageIcon::kExclamation},       {MessageButtons::kOkCancel, MessageIcon::kExclamation},
      {MessageButtons::kYesNo, MessageIcon::kExclamation},    {MessageButtons::kYesNoCancel, MessageIcon::kExclamation},
      {MessageButtons::kRetryCancel, MessageIcon::kNone},     {MessageButtons::kAbortRetryIgnore, MessageIcon::kNone},
  };
  // Without an icon of their own, the four OK and Yes/No sets get the exclamation mark, while the
  // two sets with Retry stay bare.
  for (const auto& [buttons, icon] : cases) {
    app.MessageBox("t", {buttons, MessageIcon::kNone});
    EXPECT_EQ(presenter.shown().back().type.icon, icon);
  }
  app.MessageBox("t", {MessageButtons::kOk, MessageIcon::kStop});
  EXPECT_EQ(presenter.shown().back().type.icon, MessageIcon::kStop);
  // Tool.INI has not been written yet, so the caption falls back to the program name.
  EXPECT_EQ(presenter.shown().back().caption, app::ProgramName());
  // Written after SetTextTable, so the next box shows that the title is looked up late enough to
  // see the new file.
  tables.Write("Tool.INI", "[STRING]\nTITLE_APP=Layouts\n");
  app.MessageBox("t", {MessageButtons::kOk, MessageIcon::kStop});
  EXPECT_EQ(presenter.shown().back().caption, "Layouts");
  // Neither set has a Cancel button, so dismissing the box has to map to one of the buttons it
  // does have.
  EXPECT_EQ(app::DismissedAnswer(MessageButtons::kYesNo), MessageResult::kNo);
  EXPECT_EQ(app::DismissedAnswer(MessageButtons::kAbortRetryIgnore), MessageResult::kAbort);
}

}  // namespace
