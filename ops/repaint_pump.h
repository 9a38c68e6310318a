// The repaint pump: keeps the windows painted during long file operations.
//
// Everything runs on the one user-interface thread, so a long copy or delete
// would freeze the window. The loops of the file-system helpers run the pump
// after each file: the window side processes waiting paint requests and
// throws away all other waiting input (clicks made meanwhile have no effect).
// The windows implement the interface and install it; without one installed
// the pump does nothing, which is what tests and the command-line tool want.
#ifndef LAYOUTDESK_OPS_REPAINT_PUMP_H_
#define LAYOUTDESK_OPS_REPAINT_PUMP_H_

namespace ops {

class RepaintPump {
 public:
  virtual ~RepaintPump();

  // Processes pending repaint requests and discards every other pending input.
  virtual void PumpRepaints() = 0;
};

// Installs `pump` (not owned; it must outlive its installation) as the one
// the helpers run; nullptr removes it. Returns the one installed before.
RepaintPump* SetRepaintPump(RepaintPump* pump);

// Runs the installed pump, if any.
void RunRepaintPump();

}  // namespace ops

#endif  // LAYOUTDESK_OPS_REPAINT_PUMP_H_
