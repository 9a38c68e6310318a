// WindowUserPort: what the maintenance operations ask of the main window.
//
// The questions become the program's dialogs (overwrite confirmation, name
// dialog, rename confirmation), progress moves the bar below the folder tree,
// and the folder tree hears which folders appeared or vanished. The wait
// cursor is the shell's (the command scope installs it).
#ifndef LAYOUTDESK_UI_WINDOWS_WINDOW_USER_PORT_H_
#define LAYOUTDESK_UI_WINDOWS_WINDOW_USER_PORT_H_

#include "ops/user_port.h"

namespace ui {

class CLayoutDeskDlg;

class WindowUserPort : public ops::UserPort {
 public:
  // `window` (not owned) must outlive the port.
  explicit WindowUserPort(CLayoutDeskDlg* window) : window_(window) {}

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
};

// The share of a command done, in thousandths: whole items done plus the
// share of bytes of the item under way.
int ProgressPerMille(const ops::Progress& progress);

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_WINDOW_USER_PORT_H_
