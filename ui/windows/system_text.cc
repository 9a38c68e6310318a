// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/system_text.h"

#include "app/layout_desk_app.h"
#include "platform/code_page.h"

namespace ui {

// Carries text between code-page bytes and QString by way of UTF-8 in both directions; a label
// looked up by key goes through the same conversion as other text.
QString FromSystemText(std::string_view text) {
  std::string utf8;
  if (platform::ToUtf8(text, &utf8)) return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  // When ToUtf8 refuses, the whole text is read as Latin-1, not just the part that failed.
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

bool ToSystemText(const QString& text, std::string* out) {
  out->clear();
  const QByteArray utf8 = text.toUtf8();
  std::string converted;
  if (!platform::FromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), &converted)) {
    return false;
  }
  *out = std::move(converted);
  return true;
}

QString UiText(std::string_view key) {
  app::CLayoutDeskApp* running = app::CLayoutDeskApp::Running();
  if (running == nullptr) return QString();
  return FromSystemText(running->GetText(key));
}

}  // namespace ui
