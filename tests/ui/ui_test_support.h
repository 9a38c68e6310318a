// Fixtures of the window tests: an application object with its settings in a
// temporary folder and a message presenter that records what it is asked.
#ifndef LAYOUTDESK_TESTS_UI_UI_TEST_SUPPORT_H_
#define LAYOUTDESK_TESTS_UI_UI_TEST_SUPPORT_H_

#include <QDialog>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/layout_desk_app.h"
#include "app/message_box.h"
#include "tests/support/scoped_settings.h"

namespace ui_testing {

// Records every message and answers with the scripted results (OK, or the
// box's dismissed answer, when the script runs out).
class RecordingPresenter : public app::MessagePresenter {
 public:
  app::MessageResult Present(std::string_view text, std::string_view caption, app::MessageType type) override;

  std::vector<std::string> texts;
  std::deque<app::MessageResult> answers;
};

// An application object on fresh settings, with the recording presenter.
struct AppFixture {
  AppFixture();
  ~AppFixture();

  // The text of `key` in the shipped table.
  std::string Text(std::string_view key) const { return app.GetText(key); }

  testing_support::ScopedSettings settings;
  app::CLayoutDeskApp app;
  RecordingPresenter presenter;
};

// Calls `action` with the next modal dialog once it is shown (from the event
// loop of its exec()).
void WhenModalShown(std::function<void(QWidget*)> action);

}  // namespace ui_testing

#endif  // LAYOUTDESK_TESTS_UI_UI_TEST_SUPPORT_H_
