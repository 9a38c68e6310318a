// SPDX-License-Identifier: Apache-2.0
// Which of the six command buttons of the main window are enabled.
//
// The main window asks after every focus change, selection change and
// command, and only applies the answer. Make folder is not decided here: it
// keeps whatever state the window gives it.
#ifndef LAYOUTDESK_OPS_BUTTONS_H_
#define LAYOUTDESK_OPS_BUTTONS_H_

#include <cstddef>

namespace ops {

// The list that has the keyboard focus; none before the first focus change.
enum class FocusedList { kNone, kLocal, kTarget };

struct ButtonState {
  bool move = false;     // "BTN_MOVE"
  bool add = false;      // "BTN_ADD"
  bool copy = false;     // "BTN_COPY"
  bool remove = false;   // "BTN_DELETE"
  bool rename = false;   // "BTN_NAME_CHANGE"
};

// The buttons for the focused list with `selected` selected rows, and
// whether the folder tree's selection is a file-system folder.
ButtonState UpdateButtons(FocusedList focus, std::size_t selected, bool file_system_selection);

}  // namespace ops

#endif  // LAYOUTDESK_OPS_BUTTONS_H_
