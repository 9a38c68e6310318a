// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/window_user_port.h"

#include <QApplication>
#include <algorithm>

#include "app/layout_desk_app.h"
#include "app/text_table.h"
#include "platform/code_page.h"

#include "platform/system_path_text.h"
#include "ui/windows/confirm_change_name_dialog.h"
#include "ui/windows/list_resources.h"
#include "ui/windows/main_window.h"
#include "ui/windows/name_dialog.h"
#include "ui/windows/overwrite_dialog.h"
#include "ui/windows/system_text.h"

namespace ui {
namespace {

// Answers a running command's questions with modal dialogs and passes its progress and folder
// changes on to the main window's widgets. Along the way the port remembers the last message key,
// the item under way and the counts of items. When a stop message is shown,
// CommandMessagePresenter asks the port for FailureDetails(), which builds extra lines from that
// memory. BeginCommand() has to run before each command, or the details would mix in the previous
// one's state.
bool IsPackage(std::string_view path) {
  if (path.size() < 4) return false;
  std::string extension(path.substr(path.size() - 4));
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".fdp";
}

}  // namespace

// The item number counts from 1, so the items before it are the finished ones. With item 2 of 4
// and 50 of 200 bytes done, the share is 0.25, done is 1.25 and the result 312. The byte total is
// an estimate, so the share is capped at 1 and an item never counts for more than itself.
int ProgressPerMille(const ops::Progress& progress) {
  if (progress.items == 0) return 0;
  double share = 0;
  if (progress.bytes_estimated > 0) {
    share = std::min(1.0, static_cast<double>(progress.bytes_done) / static_cast<double>(progress.bytes_estimated));
  }
  const double done = static_cast<double>(progress.item > 0 ? progress.item - 1 : 0) + share;
  return static_cast<int>(std::min(1000.0, 1000.0 * done / static_cast<double>(progress.items)));
}

bool WindowUserPort::ConfirmOverwrite(std::string_view incoming, const std::vector<std::string>& replaced) {
  catalog::Catalog& catalog = window_->catalog();
  // Packages have no thumbnail to compare by.
  auto picture = [&](std::string_view path) {
    if (IsPackage(path)) return QImage();
    const std::int32_t index = catalog.GetThumbnailIndex(path);
    // The index is checked against the list before Picture() is called; an image that is not in it
    // leaves the frame empty.
    if (index < 0 || index >= catalog.thumbnails().size()) return QImage();
    return ThumbnailToImage(catalog.thumbnails().Picture(index));
  };
  // The second existing frame is drawn only when it has a picture to show.
  const QImage second = replaced.size() > 1 ? picture(replaced[1]) : QImage();
  COverwriteDlg dialog(std::string(incoming), picture(incoming), replaced.empty() ? QImage() : picture(replaced[0]),
                       second, !second.isNull(), true, window_);
  return dialog.Run() == 1;
}

bool WindowUserPort::AskName(ops::NameRequest* request) {
  std::string text = request->text;
  CNameDlg::Mode mode = CNameDlg::kRename;
  if (request->mode == ops::NameDialogMode::kMakeFolder) mode = CNameDlg::kMakeFolder;
  if (request->mode == ops::NameDialogMode::kRenameStem) {
    mode = CNameDlg::kRenameWithSuffix;
    text += request->suffix;  // the dialog keeps the last two characters apart
  }
  CNameDlg dialog(&text, static_cast<int>(request->max_length), mode, window_);
  // The dialog edits a local copy, so the request keeps its text unless the dialog ends with 1.
  if (dialog.Run() != 1) return false;
  request->text = text;
  return true;
}

bool WindowUserPort::ConfirmRename() {
  CConfirmChangeNameDlg dialog(&window_->application(), window_);
  // Any result but 2 counts as consent, whereas the other two dialogs need exactly 1.
  return dialog.Run() != 2;
}

void WindowUserPort::BeginCommand() {
  last_key_.clear();
  current_item_.clear();
  items_done_ = 0;
  items_total_ = 0;
}

void WindowUserPort::ItemEnded(std::string_view, ItemEnd end, std::string_view) {
  // Only finished items are counted, but every end clears the current item, so a later message
  // does not blame a layout that is already over.
  if (end == ItemEnd::kDone) ++items_done_;
  current_item_.clear();
}

std::string WindowUserPort::FailureDetails() const {
  // The messages that say neither which layout failed nor what went before.
  static constexpr std::string_view kGeneric[] = {"ERR_COPY_FAILED",      "ERR_DISK_SIZE",
                                                  "ERR_INVALID_TSL_FILE", "ERR_SELETED_DRIVE",
                                                  "ERR_READ_ONLY_FOLDER", "ERR_NO_PERMISSION"};
  // The key must match the list exactly; with another key, or none since BeginCommand(), nothing
  // is added.
  if (std::find(std::begin(kGeneric), std::end(kGeneric), last_key_) == std::end(kGeneric))
    return std::string();
  app::CLayoutDeskApp& app = window_->application();
  std::string details;
  if (!current_item_.empty()) {
    // In a double-byte code page the second byte of a character can equal a backslash, so a plain
    // search could cut the name in the middle of a character.
    const std::size_t last = platform::FindLastSingleByte(current_item_, '\\');
    details += "\n\n" + app::FormatText(app.GetText("MSG_LAYOUT_AT_FAULT"),
                                        last == std::string::npos ? current_item_
                                                                  : current_item_.substr(last + 1));
  }
  if (items_total_ > 1 && items_done_ > 0) {
    // A blank line sets the details off from the message, and a single line break separates the
    // two details. With 3 of 5 layouts done the text receives "3 / 5"; a command with one item
    // never gets this line.
    details += (details.empty() ? "\n\n" : "\n") +
               app::FormatText(app.GetText("MSG_LAYOUTS_DONE"),
                               std::to_string(items_done_) + " / " + std::to_string(items_total_));
  }
  return details;
}

app::MessageResult CommandMessagePresenter::Present(std::string_view text, std::string_view caption,
                                                    app::MessageType type) {
  // Only messages with the stop icon get details; questions and notices pass through unchanged.
  if (type.icon != app::MessageIcon::kStop) return inner_->Present(text, caption, type);
  return inner_->Present(std::string(text) + port_->FailureDetails(), caption, type);
}

void WindowUserPort::ShowProgress(const ops::Progress& progress) {
  // The total only grows until BeginCommand() resets it, so a later report with fewer items does
  // not shrink it.
  items_total_ = std::max(items_total_, static_cast<std::int32_t>(progress.items));
  QProgressBar* bar = window_->progress_bar();
  // WaitingForFolders() leaves its text switched on, so it is hidden again once progress arrives.
  bar->setTextVisible(false);
  bar->setRange(0, 1000);
  bar->setValue(ProgressPerMille(progress));
  bar->show();
}

void WindowUserPort::WaitingForFolders(const std::vector<std::string>& folders) {
  QProgressBar* bar = window_->progress_bar();
  bar->setRange(0, 1000);
  bar->setValue(0);
  bar->setFormat(UiText("MSG_WAITING_FOR_FOLDER"));
  bar->setTextVisible(true);
  bar->show();
}

bool WindowUserPort::IsFileSystemSelection() { return !window_->selected_folder().empty(); }

std::string WindowUserPort::GetSelectedFolder() {
  std::string folder = window_->selected_folder();
  platform::TrimTrailingBackslashes(&folder);
  return folder;
}

void WindowUserPort::AddFolderPath(std::string_view path) { window_->tree()->AddFolderPath(path); }

void WindowUserPort::RemoveChildFolder(std::string_view path) { window_->tree()->RemoveChildFolder(path); }

void WindowUserPort::AddExistingChild(std::string_view name) { window_->tree()->AddExistingChild(name); }

void WindowUserPort::AddChildFolder(std::string_view name) { window_->tree()->AddChildFolder(name); }

void WindowUserPort::PruneBranch(std::string_view folder) { window_->tree()->PruneBranch(folder); }

void WindowUserPort::RedrawTree() { window_->tree()->viewport()->update(); }

void WindowUserPort::RefreshTargetTitles() { window_->RefreshTargetTexts(); }

}  // namespace ui
