// SPDX-License-Identifier: Apache-2.0
// The program's run from start to end: single instance, settings, the
// companion-application guard, the check of the remembered target, the main
// window, and the settings saved at the end.
#ifndef LAYOUTDESK_UI_WINDOWS_START_UP_H_
#define LAYOUTDESK_UI_WINDOWS_START_UP_H_

#include <functional>
#include <string>

#include "app/layout_desk_app.h"
#include "ui/windows/instance_activation.h"

namespace ui {

class CLayoutDeskDlg;

// What a start asks of the program beyond its window.
struct StartRequest {
  // What to send to a copy that already runs (at most
  // SingleInstanceLock::kMaxMessage bytes, no line end); it begins with
  // kActivateMessage, or the running copy takes it for nothing.
  std::string message = kActivateMessage;
  // Called with the main window once it is open with `message`, and with
  // each message of a later start while no dialog or command holds the
  // window.
  std::function<void(CLayoutDeskDlg* window, const std::string& message)> on_message;
};

// Checks the target kind loaded into `app` (CLayoutDeskApp::CheckTarget),
// correcting it: a memory-card target without the printer-card feature, or
// a card target without its card drive, falls back to 0; a camera target
// without "DCIM" on the card tells the user ("ERR_SELETED_DRIVE") and lets
// `run_wizard` (given an empty compare folder; returns 1 with the drive,
// else the target falls back to 0) pick another card.
void ValidateTargetKind(app::CLayoutDeskApp* app,
                        const std::function<int(const std::string& compare, std::string* drive)>& run_wizard);

// True when a display can be reached; otherwise `*reason` says why not.
bool DisplayAvailable(std::string* reason);

// What a termination signal does: ends the run the normal way (the main
// window's loop, then the settings saved), after the command or list fill
// under way when one runs.
void EndRunWhenIdle();

// The whole run; returns the process exit code.
int RunLayoutDesk(int argc, char** argv, const StartRequest& request = StartRequest());

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_START_UP_H_
