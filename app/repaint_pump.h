// SPDX-License-Identifier: Apache-2.0
// The repaint pump: keeps the windows painted during long file operations.
//
// The windows and the commands run on the one user-interface thread, so a
// long copy or delete would freeze the window. The loops of the file-system
// helpers run the pump after each file: the window side processes waiting
// paint requests and throws away all other waiting input (clicks made
// meanwhile have no effect). On any other thread the pump does nothing.
// The windows implement the interface and install it; without one installed
// the pump does nothing, which is what tests and the command-line tool want.
//
// What a Qt implementation must do: deliver the pending paint events (and
// the posted events that lead to them, such as layout and update requests),
// and drop every pending keyboard and mouse event, so that a click made on a
// button during the operation does not run once the operation is over.
// QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents) is not
// enough on its own: it only defers user input to the next full pass of the
// event loop. Filter the input events out instead (an event filter that
// swallows them while the pump runs, then one pass of processEvents), or
// remove them from the queue where the platform allows it.
//
// It lives in the shell so that every layer that loops over files (the
// catalog filling a list, the maintenance helpers) runs the one pump.
#ifndef LAYOUTDESK_APP_REPAINT_PUMP_H_
#define LAYOUTDESK_APP_REPAINT_PUMP_H_

namespace app {

class RepaintPump {
 public:
  virtual ~RepaintPump();

  // Processes pending repaint requests and discards all pending keyboard and
  // mouse input. Called on the user-interface thread; must not start another
  // operation or show a window.
  virtual void PumpRepaints() = 0;
};

// Installs `pump` (not owned; it must outlive its installation) as the one
// the helpers run on the calling thread (the user-interface thread); nullptr
// removes it. Returns the one installed before.
RepaintPump* SetRepaintPump(RepaintPump* pump);

// Runs the installed pump, if any, when called on the thread that installed
// it; a helper running on another thread (one that deletes files while the
// next ones copy) runs none.
void RunRepaintPump();

}  // namespace app

#endif  // LAYOUTDESK_APP_REPAINT_PUMP_H_
