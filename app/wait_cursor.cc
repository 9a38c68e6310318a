// SPDX-License-Identifier: Apache-2.0
#include "app/wait_cursor.h"

namespace app {
namespace {

// Counts live ScopedWaitCursor objects and calls the installed cursor only when the depth leaves
// or returns to zero.
WaitCursor* installed = nullptr;
int depth = 0;  // ScopedWaitCursor objects alive

}  // namespace

WaitCursor::~WaitCursor() = default;

WaitCursor* SetWaitCursor(WaitCursor* cursor) {
  WaitCursor* before = installed;
  installed = cursor;
  return before;
}

ScopedWaitCursor::ScopedWaitCursor() {
  // Counted even with no cursor installed, to balance the destructor's decrement.
  if (depth++ == 0 && installed != nullptr) installed->Show();
}

ScopedWaitCursor::~ScopedWaitCursor() {
  if (--depth == 0 && installed != nullptr) installed->Hide();
}

}  // namespace app
