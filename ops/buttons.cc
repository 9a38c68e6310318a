// SPDX-License-Identifier: Apache-2.0
#include "ops/buttons.h"

namespace ops {

// Derives the enabled buttons from the focused list and its selection count: without a focused
// list the count is taken as zero, so each flag set here stays false.
ButtonState UpdateButtons(FocusedList focus, std::size_t selected, bool file_system_selection) {
  if (focus == FocusedList::kNone) selected = 0;
  bool any = selected > 0;
  ButtonState state;
  state.move = focus == FocusedList::kTarget && any && file_system_selection;
  state.add = focus == FocusedList::kLocal && any;
  state.copy = any && (focus == FocusedList::kLocal || file_system_selection);
  state.remove = any;
  state.rename = selected == 1;
  return state;
}

}  // namespace ops
