// SPDX-License-Identifier: Apache-2.0
// Fixtures of the window tests: an application object with its settings in a
// temporary folder and a message presenter that records what it is asked.
#ifndef LAYOUTDESK_TESTS_UI_UI_TEST_SUPPORT_H_
#define LAYOUTDESK_TESTS_UI_UI_TEST_SUPPORT_H_

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "app/layout_desk_app.h"
#include "app/repaint_pump.h"
#include "tests/support/scoped_settings.h"
#include "tests/support/scripted_presenter.h"
#include "ui/windows/command_scope.h"

namespace ui_testing {

// An application object on fresh settings, with a scripted presenter that
// answers OK (or the box's dismissed answer) unless told otherwise.
struct AppFixture {
  AppFixture();
  ~AppFixture();

  // The text of `key` in the shipped table.
  std::string Text(std::string_view key) const { return app.GetText(key); }

  testing_support::ScopedSettings settings;
  app::CLayoutDeskApp app;
  testing_support::ScriptedPresenter presenter;
};

// Calls `action` with the next modal dialog once it is shown (from the event
// loop of its exec()).
void WhenModalShown(std::function<void(QWidget*)> action);

// The window pump with a hook run before each pass: lets a test act in the
// middle of work that pumps (a list fill, a command). Installed for its
// life.
class HookedPump : public app::RepaintPump {
 public:
  explicit HookedPump(std::function<void()> hook = nullptr);
  ~HookedPump() override;

  void set_hook(std::function<void()> hook) { hook_ = std::move(hook); }
  // How many passes ran.
  int passes() const { return passes_; }

  void PumpRepaints() override;

 private:
  std::function<void()> hook_;
  ui::QtRepaintPump pump_;
  app::RepaintPump* previous_;
  int passes_ = 0;
};

// Posts a left click at `pos` of `widget` to the event queue, as the window
// system delivers input: it arrives at the next pass of the event loop.
void PostClick(QWidget* widget, QPoint pos);

}  // namespace ui_testing

#endif  // LAYOUTDESK_TESTS_UI_UI_TEST_SUPPORT_H_
