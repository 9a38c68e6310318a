// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/first_start.h"

#include <QDir>
#include <QStandardPaths>

#include "ops/file_helpers.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/xdg_dirs.h"

namespace ui {

std::string OwnSamplesFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  std::string parent;
  if (!documents.isEmpty() && QDir(documents).exists() && QDir(documents) != QDir::home()) {
    parent = documents.toStdString();
  } else if (!platform::HomeFolder().empty()) {
    // Not the hidden data folder: the tree shows no hidden folders.
    parent = platform::HomeFolder();
  } else {
    return std::string();
  }
  std::string folder;
  if (!platform::ToSystemPath(parent + "/LayoutDesk samples", &folder)) return std::string();
  return folder;
}

std::string PrepareSamples(const std::string& bundled, const std::string& own) {
  if (bundled.empty() || own.empty()) return bundled;
  if (platform::IsFolder(own)) return own;
  const std::size_t last = platform::FindLastSingleByte(own, '\\');
  if (last == std::string::npos || !ops::CreateFolderPath(own.substr(0, last), /*shared=*/false).ok())
    return bundled;
  // The copies are the user's to change: no read-only attribute of the
  // installed files comes along.
  if (!ops::CopyFolderTree(bundled, own, /*clear_read_only=*/true).ok()) {
    ops::DeletePath(own).IgnoreError();  // what is left of a failed copy
    return bundled;
  }
  return own;
}

}  // namespace ui
