// SPDX-License-Identifier: Apache-2.0
// Texts between the system's code page and the toolkit's Unicode strings.
//
// Inside the program texts and paths are bytes in the system code page
// (platform/code_page.h); the widgets show QStrings. These are the only
// crossings, so every label and every typed name converts the same way.
#ifndef LAYOUTDESK_UI_WINDOWS_SYSTEM_TEXT_H_
#define LAYOUTDESK_UI_WINDOWS_SYSTEM_TEXT_H_

#include <QString>
#include <string>
#include <string_view>

namespace ui {

// `text` in the code page as a QString; bytes that do not convert are
// taken as Latin-1 so that nothing is lost from sight.
QString FromSystemText(std::string_view text);

// `text` in the code page. Returns false, setting `*out` to empty, when a
// character has no code-page form.
bool ToSystemText(const QString& text, std::string* out);

// The UI text of `key` from the running application object's text table
// (empty when there is no application object or no such text).
QString UiText(std::string_view key);

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_SYSTEM_TEXT_H_
