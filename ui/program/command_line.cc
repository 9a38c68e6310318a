// SPDX-License-Identifier: Apache-2.0
#include "ui/program/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>

#include "catalog/set_members.h"
#include "platform/code_page.h"
#include "platform/host_path.h"
#include "platform/single_instance.h"
#include "platform/system_path_text.h"
#include "sdk/library/tsl_path_util.h"
#include "ui/windows/instance_activation.h"
#include "ui/windows/main_window.h"

namespace ui {
namespace {

// The folder a path shows: itself when it is a folder, else the one holding
// it. Empty for a path too long for the layout records.
std::string FolderToShow(const std::string& path) {
  if (tsl::IsDirectory(path.c_str())) return path;
  tsl::TSLPath folder;
  if (!folder.Assign(path) || tsl::FolderOf(&folder) != 0) return std::string();
  return std::string(folder.view());
}

}  // namespace

ProgramArguments ParseProgramArguments() {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Keeps photo-print layouts in order: lists them with their thumbnails, papers and\n"
      "margins, and moves, copies, deletes and renames them between folders, the layout\n"
      "library and memory cards.");
  // The toolkit's own --help-all would list options of a display this parse
  // has not opened yet; its display options are taken and handed on to it.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help({"h", "help", "?"}, "Prints this help and ends.");
  const QCommandLineOption version({"v", "version"}, "Prints the version and ends.");
  parser.addOption(help);
  parser.addOption(version);
  for (const char* name :
       {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
        "qwindowicon", "qwindowtitle", "session", "display", "geometry", "style", "stylesheet"}) {
    QCommandLineOption option(name, QString(), "value");
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const char* name : {"reverse", "widgetcount"}) {
    QCommandLineOption option(name);
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  parser.addPositionalArgument(
      "FILE", "a layout (.usd), layout set (.usm) or package (.fdp) to show, or a folder",
      "[FILE|FOLDER...]");
  ProgramArguments arguments;
  if (!parser.parse(QCoreApplication::arguments())) {
    std::fprintf(stderr, "layoutdesk: %s\nTry 'layoutdesk --help'.\n",
                 qPrintable(parser.errorText()));
    arguments.exit = true;
    arguments.exit_status = 2;
    return arguments;
  }
  if (parser.isSet(help) || parser.isSet(version)) {
    // The usage line names the program as it is installed, not the path it
    // was started by.
    QString text =
        QCoreApplication::applicationName() + " " + QCoreApplication::applicationVersion() + "\n";
    if (parser.isSet(help)) {
      text = parser.helpText();
      text.replace(0, text.indexOf(' ', text.indexOf(' ') + 1),
                   "Usage: " + QCoreApplication::applicationName());
    }
    std::fputs(qPrintable(text), stdout);
    arguments.exit = true;
    return arguments;
  }
  for (const QString& operand : parser.positionalArguments()) {
    std::string path;
    if (!platform::ToSystemPath(operand.toStdString(), &path)) {
      std::fprintf(stderr,
                   "layoutdesk: %s: no drive maps this path, or a name in it cannot be written in "
                   "the code page\n",
                   qPrintable(operand));
      continue;
    }
    arguments.paths.push_back(path);
  }
  return arguments;
}

std::string OpenMessage(const std::vector<std::string>& paths) {
  std::string message = kActivateMessage;
  for (const std::string& path : paths) {
    if (path.find('\n') != std::string::npos) continue;
    if (message.size() + 1 + path.size() > platform::SingleInstanceLock::kMaxMessage) break;
    message += '\0';
    message += path;
  }
  return message;
}

std::vector<std::string> PathsOfMessage(std::string_view message) {
  std::vector<std::string> paths;
  const std::string_view activate = kActivateMessage;
  if (message.substr(0, activate.size()) != activate) return paths;
  message.remove_prefix(activate.size());
  while (!message.empty() && message.front() == '\0') {
    message.remove_prefix(1);
    const std::size_t end = message.find('\0');
    if (end != 0) paths.emplace_back(message.substr(0, end));
    if (end == std::string_view::npos) break;
    message.remove_prefix(end);
  }
  return paths;
}

bool ShowPaths(CLayoutDeskDlg* window, const std::vector<std::string>& paths) {
  if (paths.empty()) return true;
  std::string folder = FolderToShow(paths.front());
  if (folder.empty()) return false;
  platform::TrimTrailingBackslashes(&folder, 3);
  if (tsl::SamePath(window->local_folder().c_str(), folder.c_str())) {
    // Shown already, but the file may have come since the list was filled.
    window->RunCommand(kCommandRefresh);
  } else if (!window->tree()->SelectFolder(folder)) {
    // A folder made since the tree read its parent: the tree learns each
    // level on the way, as after a Make folder, and is asked again.
    for (std::size_t cut = platform::FindSingleByte(folder, '\\', 3); cut != std::string::npos;
         cut = platform::FindSingleByte(folder, '\\', cut + 1)) {
      window->tree()->AddFolderPath(folder.substr(0, cut));
    }
    window->tree()->AddFolderPath(folder);
    if (!window->tree()->SelectFolder(folder)) return false;
  }
  // The tree's selection, or the refresh, filled the local list with the
  // folder's rows.
  catalog::LayoutList* list = window->local_list()->list();
  list->SelectAll(false);
  std::int32_t first = -1;
  auto names = [&paths](const std::string& candidate) {
    return std::any_of(paths.begin(), paths.end(), [&](const std::string& path) {
      return tsl::SamePath(path.c_str(), candidate.c_str());
    });
  };
  for (std::int32_t row = 0; row < list->row_count(); ++row) {
    const std::string& row_path = list->rows()[static_cast<std::size_t>(row)].path;
    bool wanted = names(row_path);
    // A layout that a listed set names is hidden behind the set: the set's
    // row stands for it.
    if (!wanted && tsl::HasExtension(".usm", row_path.c_str())) {
      const std::vector<std::string> members = catalog::SetMemberPaths(row_path);
      wanted = std::any_of(members.begin(), members.end(), names);
    }
    if (!wanted) continue;
    list->SetSelected(row, true);
    if (first < 0) first = row;
  }
  if (first >= 0) list->SetFocus(first);
  window->local_list()->ShowList();
  window->local_list()->setFocus();
  window->UpdateButtons();
  return true;
}

}  // namespace ui
