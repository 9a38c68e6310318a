// Fixtures of the window tests: an application object with its settings in a
// temporary folder and a message presenter that records what it is asked.
#ifndef LAYOUTDESK_TESTS_UI_UI_TEST_SUPPORT_H_
#define LAYOUTDESK_TESTS_UI_UI_TEST_SUPPORT_H_

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "app/layout_desk_app.h"
#include "tests/support/scoped_settings.h"
#include "tests/support/scripted_presenter.h"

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

}  // namespace ui_testing

#endif  // LAYOUTDESK_TESTS_UI_UI_TEST_SUPPORT_H_
