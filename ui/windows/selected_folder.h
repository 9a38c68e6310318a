// SPDX-License-Identifier: Apache-2.0
// SelectedFolder: the one folder the main window's local side is about.
//
// The highlighted tree item, the folder the local list shows, the folder the
// commands act on (make a folder in, add from) and the "CurrentFolder" saved
// at the end are all this one value; the window asks it before it moves the
// highlight or fills the list, so they can never drift apart. A folder the
// rule refuses (a reserved folder, the target's own folder) is not taken:
// the window tells the user and puts the highlight back on the folder still
// listed. A request that arrives while the list fills (the event loop runs
// between entries) is held and taken once the fill is done, so the list ends
// as the folder finally asked for. An empty folder stands for the computer,
// which lists nothing.
#ifndef LAYOUTDESK_UI_WINDOWS_SELECTED_FOLDER_H_
#define LAYOUTDESK_UI_WINDOWS_SELECTED_FOLDER_H_

#include <functional>
#include <optional>
#include <string>

namespace ui {

class SelectedFolder {
 public:
  // Returns the text key of the message refusing `folder`, or null when the
  // folder may be listed. Never called for the computer.
  using Rule = std::function<const char*(const std::string& folder)>;

  // What the window does after a request.
  struct Step {
    enum Kind {
      kNothing,  // the folder is the one listed, or the request waits for a fill
      kFill,     // fill the list with folder(); then call FillDone()
      kRefuse,   // tell the user `refusal`, and highlight folder() again
    };
    Kind kind = kNothing;
    const char* refusal = nullptr;
  };

  explicit SelectedFolder(Rule rule) : rule_(std::move(rule)) {}

  // The folder listed, acted on and saved (empty for the computer).
  const std::string& folder() const { return folder_; }
  // Whether the list is being filled.
  bool filling() const { return filling_; }

  // Takes `folder` without asking the user: the computer when the rule
  // refuses it. Returns kFill (the list must be filled either way).
  Step Reset(const std::string& folder);

  // The user or the program highlighted `folder`.
  Step Request(const std::string& folder);

  // The fill started by the last kFill is done: the step for a request held
  // meanwhile (kNothing when none, or when it asked for the folder listed).
  Step FillDone();

 private:
  Step Take(const std::string& folder);

  Rule rule_;
  std::string folder_;
  bool filling_ = false;
  std::optional<std::string> held_;
};

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_SELECTED_FOLDER_H_
