// SPDX-License-Identifier: Apache-2.0
// WindowUserPort: what the maintenance operations ask of the main window.
//
// The questions become the program's dialogs (overwrite confirmation, name
// dialog, rename confirmation), progress moves the bar below the folder tree,
// and the folder tree hears which folders appeared or vanished. The wait
// cursor is the shell's (the command scope installs it).
#ifndef LAYOUTDESK_UI_WINDOWS_WINDOW_USER_PORT_H_
#define LAYOUTDESK_UI_WINDOWS_WINDOW_USER_PORT_H_

#include <cstdint>
#include <string>

#include "app/message_box.h"
#include "ops/user_port.h"

namespace ui {

class CLayoutDeskDlg;

class WindowUserPort : public ops::UserPort {
 public:
  // `window` (not owned) must outlive the port.
  explicit WindowUserPort(CLayoutDeskDlg* window) : window_(window) {}

  // Forgets what the last command told: a command starts.
  void BeginCommand();
  // What a failure message of the command under way leaves out, as lines to
  // add to it: the layout at fault, and after some of several layouts went
  // over, how many. Empty for messages that name their layout themselves
  // and outside a failure.
  std::string FailureDetails() const;

  void MessageKey(std::string_view key) override { last_key_ = key; }
  void ItemStarted(std::string_view path) override { current_item_ = path; }
  void ItemEnded(std::string_view path, ItemEnd end, std::string_view to) override;

  bool ConfirmOverwrite(std::string_view incoming, const std::vector<std::string>& replaced) override;
  bool AskName(ops::NameRequest* request) override;
  bool ConfirmRename() override;
  void ShowProgress(const ops::Progress& progress) override;
  // The bar below the tree turns busy and says what the command waits for.
  void WaitingForFolders(const std::vector<std::string>& folders) override;
  bool IsFileSystemSelection() override;
  std::string GetSelectedFolder() override;
  void AddFolderPath(std::string_view path) override;
  void RemoveChildFolder(std::string_view path) override;
  void AddExistingChild(std::string_view name) override;
  void AddChildFolder(std::string_view name) override;
  void PruneBranch(std::string_view folder) override;
  void RedrawTree() override;
  void RefreshTargetTitles() override;

 private:
  CLayoutDeskDlg* window_;
  std::string last_key_;
  std::string current_item_;  // started and not ended
  std::int32_t items_done_ = 0;
  std::int32_t items_total_ = 0;
};

// During a command, adds WindowUserPort::FailureDetails() to the failure
// messages `inner` shows.
class CommandMessagePresenter : public app::MessagePresenter {
 public:
  // Neither is owned; both must outlive the presenter.
  CommandMessagePresenter(app::MessagePresenter* inner, const WindowUserPort* port)
      : inner_(inner), port_(port) {}

  app::MessageResult Present(std::string_view text, std::string_view caption,
                             app::MessageType type) override;

 private:
  app::MessagePresenter* inner_;
  const WindowUserPort* port_;
};

// The share of a command done, in thousandths: whole items done plus the
// share of bytes of the item under way.
int ProgressPerMille(const ops::Progress& progress);

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_WINDOW_USER_PORT_H_
