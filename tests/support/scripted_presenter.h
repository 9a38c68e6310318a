// SPDX-License-Identifier: Apache-2.0
// A message presenter for tests: answers each message box from a script and
// records every box it was asked to show, so a test can check the texts,
// captions, buttons and icons the code chose and steer its branches.
#ifndef LAYOUTDESK_TESTS_SUPPORT_SCRIPTED_PRESENTER_H_
#define LAYOUTDESK_TESTS_SUPPORT_SCRIPTED_PRESENTER_H_

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "app/message_box.h"

namespace testing_support {

// One message box as it was shown.
struct ShownMessage {
  std::string text;
  std::string caption;
  app::MessageType type;
};

class ScriptedPresenter : public app::MessagePresenter {
 public:
  // Answers the boxes with `answers` in order; once they run out, each box
  // gets the answer of a box closed without a button (app::DismissedAnswer).
  ScriptedPresenter(std::initializer_list<app::MessageResult> answers = {});
  // Answers the n-th box (counting from 1) with `answer(n)`.
  explicit ScriptedPresenter(std::function<app::MessageResult(int)> answer);

  app::MessageResult Present(std::string_view text, std::string_view caption,
                             app::MessageType type) override;

  // Every box shown, oldest first, and just their texts.
  const std::vector<ShownMessage>& shown() const { return shown_; }
  std::vector<std::string> texts() const;

  // Answers the boxes still to come with `answers` in order, in place of
  // what the script had left.
  void SetAnswers(std::initializer_list<app::MessageResult> answers) { answers_.assign(answers); }

  // Forgets the boxes shown so far (a counting script counts from 1 again).
  void ClearShown() { shown_.clear(); }

 private:
  std::deque<app::MessageResult> answers_;
  std::function<app::MessageResult(int)> answer_;
  std::vector<ShownMessage> shown_;
};

}  // namespace testing_support

#endif  // LAYOUTDESK_TESTS_SUPPORT_SCRIPTED_PRESENTER_H_
