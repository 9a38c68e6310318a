// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <QLineEdit>

#include "tests/ui/ui_test_support.h"
#include "ui/windows/main_window.h"
#include "ui/windows/name_dialog.h"
#include "ui/windows/window_user_port.h"

namespace {

// The bar stands at (items before this one + share of this one) / items. Item 1 of 4 with 50 of
// 100 bytes gives 0.5 / 4 = 125 per mille, and item 3 finished gives 3 / 4 = 750. The share is
// capped at 1, so 300 of 100 bytes on item 4 still ends at 1000. An estimate or item count of zero
// must not lead to a division.
TEST(ProgressTest, ItemsDoneAndTheBytesOfTheItemUnderWayMoveTheBar) {
  struct Case {
    std::size_t item, items;
    std::uint64_t done, estimated;
    int per_mille;
  } cases[] = {
      {1, 4, 0, 100, 0},     {1, 4, 50, 100, 125}, {3, 4, 100, 100, 750},
      {4, 4, 300, 100, 1000},  // the estimate may be passed: the item counts as done
      {1, 1, 10, 0, 0},        // nothing estimated yet
      {0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ops::Progress progress;
    progress.item = c.item;
    progress.items = c.items;
    progress.bytes_done = c.done;
    progress.bytes_estimated = c.estimated;
    EXPECT_EQ(ui::ProgressPerMille(progress), c.per_mille) << c.item << "/" << c.items << " " << c.done;
  }
}

TEST(WindowUserPortTest, NameRequestsBecomeTheNameDialogAndProgressShowsTheBar) {
  ui_testing::AppFixture fixture;
  ui::CLayoutDeskDlg window(&fixture.app);
  ASSERT_TRUE(window.Open());
  ui::WindowUserPort port(&window);

  ops::NameRequest request;
  request.text = "TRIP";
  request.suffix = "_1";
  request.max_length = 6;
  request.mode = ops::NameDialogMode::kRenameStem;
  // Has to be set up before `AskName`, which blocks in the dialog's own loop until this action
  // accepts it.
  ui_testing::WhenModalShown([&](QWidget* modal) {
    auto* dialog = qobject_cast<ui::CNameDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->edit()->text(), "TRIP");
    EXPECT_EQ(dialog->suffix_label()->text(), "_1");
    // Six characters, exactly the `max_length` of the request, so the longest permitted name is
    // the one that goes through.
    dialog->edit()->setText("AUTUMN");
    dialog->accept();
  });
  ASSERT_TRUE(port.AskName(&request));
  // The answer comes back in the request that carried the question, replacing the proposed text.
  EXPECT_EQ(request.text, "AUTUMN");

  EXPECT_TRUE(window.progress_bar()->isHidden());
  ops::Progress progress;
  progress.item = 2;
  progress.items = 2;
  port.ShowProgress(progress);
  EXPECT_FALSE(window.progress_bar()->isHidden());
  // Item 2 of 2 has begun with no bytes counted: one finished item out of two is 500 per mille.
  EXPECT_EQ(window.progress_bar()->value(), 500);
}

}  // namespace

namespace {

TEST(WindowUserPortTest, AGenericFailureNamesTheLayoutAtFaultAndHowManyWentOverBeforeIt) {
  ui_testing::AppFixture fixture;
  ui::CLayoutDeskDlg window(&fixture.app);
  ASSERT_TRUE(window.Open());
  ui::WindowUserPort port(&window);
  // Sits in front of the fixture's presenter and asks the port for the command's state, so the
  // recorded texts are those with the additions already made.
  ui::CommandMessagePresenter presenter(&fixture.presenter, &port);
  const app::MessageType stop{app::MessageButtons::kOk, app::MessageIcon::kStop};
  // The key is announced first because the presenter receives only finished text; the key tells it
  // whether that message should be extended. Returns the text that finally arrived.
  auto fail = [&](std::string_view key) {
    port.MessageKey(key);
    presenter.Present(fixture.Text(key), "LayoutDesk", stop);
    return fixture.presenter.texts().back();
  };

  port.BeginCommand();
  ops::Progress progress;
  progress.items = 3;
  port.ShowProgress(progress);
  port.ItemStarted("C:\\L\\SPRING.usd");
  port.ItemEnded("C:\\L\\SPRING.usd", ops::UserPort::ItemEnd::kDone, "C:\\T\\SPRING.usd");
  port.ItemStarted("C:\\L\\BROKEN.usd");
  // One item has ended as done and the second has only started, out of 3 announced. The message
  // must therefore name the second and say "1 / 3".
  const std::string full = fail("ERR_DISK_SIZE");
  // `rfind` from position 0 tests for a prefix: the original wording stays in front and the
  // additions follow it.
  EXPECT_EQ(full.rfind(fixture.Text("ERR_DISK_SIZE"), 0), 0u) << full;
  EXPECT_NE(full.find("BROKEN.usd"), std::string::npos) << full;
  EXPECT_NE(full.find("1 / 3"), std::string::npos) << full;

  // A message that names its own layout, and the first item of a command,
  // get nothing more or only the layout.
  EXPECT_EQ(fail("ERR_RELATION_UST_FILE"), fixture.Text("ERR_RELATION_UST_FILE"));
  port.BeginCommand();
  port.ItemStarted("C:\\L\\ONLY.usd");
  // `BeginCommand` has reset the tally and nothing has ended since, so the layout is named but no
  // count is added. A tally carried over from the first command would show up as " / ".
  const std::string single = fail("ERR_COPY_FAILED");
  EXPECT_NE(single.find("ONLY.usd"), std::string::npos) << single;
  EXPECT_EQ(single.find(" / "), std::string::npos) << single;
}

}  // namespace
