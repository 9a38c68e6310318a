// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/selected_folder.h"

#include <gtest/gtest.h>

namespace {

using Step = ui::SelectedFolder::Step;

// Refuses "C:\RESERVED" the way the window refuses the library folder.
ui::SelectedFolder MakeSelection() {
  return ui::SelectedFolder([](const std::string& folder) -> const char* {
    return folder == "C:\\RESERVED" ? "ERR_NOT_USE_FOLDER" : nullptr;
  });
}

TEST(SelectedFolderTest, ARefusedFolderLeavesTheListedOneSelected) {
  ui::SelectedFolder selection = MakeSelection();
  ASSERT_EQ(selection.Request("C:\\A").kind, Step::kFill);
  selection.FillDone();
  const Step refused = selection.Request("C:\\RESERVED");
  EXPECT_EQ(refused.kind, Step::kRefuse);
  EXPECT_STREQ(refused.refusal, "ERR_NOT_USE_FOLDER");
  EXPECT_EQ(selection.folder(), "C:\\A");
  // Asking again for the listed folder (the highlight put back) fills nothing.
  EXPECT_EQ(selection.Request("c:\\a\\").kind, Step::kNothing);
  // The computer is a folder of its own: it lists nothing but is taken.
  EXPECT_EQ(selection.Request("").kind, Step::kFill);
  EXPECT_EQ(selection.folder(), "");
  // Taken without asking, a refused folder becomes the computer.
  selection.FillDone();
  EXPECT_EQ(selection.Reset("C:\\RESERVED").kind, Step::kFill);
  EXPECT_EQ(selection.folder(), "");
}

TEST(SelectedFolderTest, RequestsDuringAFillEndWithTheFolderAskedForLast) {
  struct Case {
    const char* name;
    std::vector<std::string> held;
    Step::Kind after_fill;
    std::string listed;
  } cases[] = {
      {"none", {}, Step::kNothing, "C:\\A"},
      {"last wins", {"C:\\B", "C:\\C"}, Step::kFill, "C:\\C"},
      {"back to the listed folder", {"C:\\B", "C:\\A"}, Step::kNothing, "C:\\A"},
      {"last refused", {"C:\\B", "C:\\RESERVED"}, Step::kRefuse, "C:\\A"},
  };
  for (const Case& c : cases) {
    ui::SelectedFolder selection = MakeSelection();
    ASSERT_EQ(selection.Request("C:\\A").kind, Step::kFill);
    for (const std::string& folder : c.held)
      EXPECT_EQ(selection.Request(folder).kind, Step::kNothing) << c.name;
    EXPECT_EQ(selection.FillDone().kind, c.after_fill) << c.name;
    EXPECT_EQ(selection.folder(), c.listed) << c.name;
    EXPECT_EQ(selection.filling(), c.after_fill == Step::kFill) << c.name;
  }
}

}  // namespace
