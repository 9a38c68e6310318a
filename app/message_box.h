// SPDX-License-Identifier: Apache-2.0
// The message box every message of the program goes through.
//
// The application object (layout_desk_app.h) decides the caption and the
// icon; a MessagePresenter shows the box and returns the button the user
// pressed. The window layer implements the presenter with a modal dialog
// (disabling the modeless windows and owning the box by the active window);
// tests implement it with scripted answers.
#ifndef LAYOUTDESK_APP_MESSAGE_BOX_H_
#define LAYOUTDESK_APP_MESSAGE_BOX_H_

#include <string_view>

namespace app {

enum class MessageButtons { kOk, kOkCancel, kAbortRetryIgnore, kYesNoCancel, kYesNo, kRetryCancel };

enum class MessageIcon { kNone, kStop, kQuestion, kExclamation, kInformation };

enum class MessageResult { kOk, kCancel, kAbort, kRetry, kIgnore, kYes, kNo };

struct MessageType {
  MessageButtons buttons = MessageButtons::kOk;
  MessageIcon icon = MessageIcon::kNone;
};

class MessagePresenter {
 public:
  virtual ~MessagePresenter() = default;

  // Shows `text` with `caption`, the buttons and the icon of `type`, modally;
  // returns the button pressed (the Cancel, No or Abort answer, or OK when the
  // box has only OK, when the box is closed without a button).
  virtual MessageResult Present(std::string_view text, std::string_view caption, MessageType type) = 0;
};

// The answer a box of `buttons` gives when nobody can answer it: Cancel when
// it has one, else No, else Abort, else OK.
MessageResult DismissedAnswer(MessageButtons buttons);

}  // namespace app

#endif  // LAYOUTDESK_APP_MESSAGE_BOX_H_
