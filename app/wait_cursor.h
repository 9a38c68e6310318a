// SPDX-License-Identifier: Apache-2.0
// The wait cursor: shows that a long command is running.
//
// Filling a list and the maintenance commands run on the one user-interface
// thread and can take a while; for their whole length the mouse cursor shows
// the wait shape. The windows implement WaitCursor and install it; without
// one installed nothing shows, which is what tests and the command-line tool
// want. Code that runs long holds a ScopedWaitCursor; nested scopes show the
// cursor once, from the outermost scope's start to its end.
#ifndef LAYOUTDESK_APP_WAIT_CURSOR_H_
#define LAYOUTDESK_APP_WAIT_CURSOR_H_

namespace app {

class WaitCursor {
 public:
  virtual ~WaitCursor();

  // Shows the wait cursor until Hide().
  virtual void Show() = 0;
  // Puts the normal cursor back.
  virtual void Hide() = 0;
};

// Installs `cursor` (not owned; it must outlive its installation); nullptr
// removes it. Returns the one installed before. Not to be called while a
// ScopedWaitCursor is alive.
WaitCursor* SetWaitCursor(WaitCursor* cursor);

// Shows the installed wait cursor, if any, for the life of the object.
class ScopedWaitCursor {
 public:
  ScopedWaitCursor();
  ~ScopedWaitCursor();
  ScopedWaitCursor(const ScopedWaitCursor&) = delete;
  ScopedWaitCursor& operator=(const ScopedWaitCursor&) = delete;
};

}  // namespace app

#endif  // LAYOUTDESK_APP_WAIT_CURSOR_H_
