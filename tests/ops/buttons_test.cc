// SPDX-License-Identifier: Apache-2.0
#include "ops/buttons.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace ops;

// Checks UpdateButtons against a table of focused list, number of selected rows and tree flag.
// Without focus or selection everything is off. Add needs the local list, rename exactly one row,
// and move is on only in the row with the target list and the tree flag set.
TEST(ButtonsTest, EnablingFollowsFocusSelectionAndTree) {
  struct Case {
    FocusedList focus;
    std::size_t selected;
    bool tree;
    ButtonState expected;  // move, add, copy, delete, rename
  };
  const Case cases[] = {
      {FocusedList::kNone, 3, true, {false, false, false, false, false}},
      {FocusedList::kLocal, 0, true, {false, false, false, false, false}},
      {FocusedList::kLocal, 1, false, {false, true, true, true, true}},
      {FocusedList::kLocal, 2, false, {false, true, true, true, false}},
      {FocusedList::kTarget, 1, false, {false, false, false, true, true}},
      {FocusedList::kTarget, 2, true, {true, false, true, true, false}},
  };
  for (const Case& c : cases) {
    ButtonState state = UpdateButtons(c.focus, c.selected, c.tree);
    // Both states go into vectors in the same order, so a failure prints all five flags together.
    EXPECT_EQ((std::vector<bool>{state.move, state.add, state.copy, state.remove, state.rename}),
              (std::vector<bool>{c.expected.move, c.expected.add, c.expected.copy, c.expected.remove,
                                 c.expected.rename}))
        << static_cast<int>(c.focus) << " " << c.selected << " " << c.tree;
  }
}

}  // namespace
