// SPDX-License-Identifier: Apache-2.0
#include "tests/support/scripted_presenter.h"

#include <utility>

namespace testing_support {

ScriptedPresenter::ScriptedPresenter(std::initializer_list<app::MessageResult> answers)
    : answers_(answers) {}

ScriptedPresenter::ScriptedPresenter(std::function<app::MessageResult(int)> answer)
    : answer_(std::move(answer)) {}

app::MessageResult ScriptedPresenter::Present(std::string_view text, std::string_view caption,
                                              app::MessageType type) {
  // The views are copied into strings because the record has to outlast the caller's text.
  shown_.push_back({std::string(text), std::string(caption), type});
  // The box is already recorded here, so size() is its number counting from 1. A function takes
  // precedence over the queue, so SetAnswers does not change what such a presenter answers.
  if (answer_) return answer_(static_cast<int>(shown_.size()));
  if (answers_.empty()) return app::DismissedAnswer(type.buttons);
  app::MessageResult answer = answers_.front();
  answers_.pop_front();
  return answer;
}

std::vector<std::string> ScriptedPresenter::texts() const {
  std::vector<std::string> texts;
  for (const ShownMessage& message : shown_) texts.push_back(message.text);
  return texts;
}

}  // namespace testing_support
