// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScrollBar>
#include <filesystem>

#include "tests/support/scoped_platform.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/ui_test_support.h"
#include "ui/windows/folder_tree.h"

namespace {

using ui::CFolderTreeCtrl;

// A folder tree on drive T:, a temporary folder:
//   T:\Beta  T:\alpha\one  T:\alpha\two  T:\Gamma\  T:\.hidden\x
class FolderTreeTest : public testing::Test {
 protected:
  // `dir_` is declared before `drive_` because the drive is built from its path. The folders are
  // made in the constructor body, before a test calls Build.
  FolderTreeTest() : drive_('T', dir_.host(), platform::DriveKind::kFixed) {
    for (const char* folder : {"Beta", "alpha/one", "alpha/two", "Gamma", ".hidden/x"}) {
      std::filesystem::create_directories(dir_.host() / folder);
    }
  }

  void Mkdir(const char* relative) { std::filesystem::create_directories(dir_.host() / relative); }
  void Rmdir(const char* relative) { std::filesystem::remove_all(dir_.host() / relative); }

  // The texts of the direct children in display order. A path without an item gives a marker text,
  // so that a missing item cannot pass for one with no children.
  QStringList ChildTexts(const char* path) {
    QTreeWidgetItem* item = tree_.FindItem(path);
    QStringList texts;
    if (item == nullptr) return {QStringLiteral("<no item>")};
    for (int i = 0; i < item->childCount(); ++i) texts << item->child(i)->text(0);
    return texts;
  }

  ui_testing::AppFixture fixture_;
  testing_support::TempDir dir_;
  testing_support::ScopedDrive drive_;
  CFolderTreeCtrl tree_;
};

TEST_F(FolderTreeTest, ShowsOnlyVisibleFoldersSortedWithoutRegardToCaseAndReadsThemOnFirstExpansion) {
  dir_.Write("alpha/layout.usd", "[HEADER]\n");
  tree_.Build();
  QTreeWidgetItem* drive = tree_.FindItem("T:\\");
  ASSERT_NE(drive, nullptr);
  EXPECT_FALSE(CFolderTreeCtrl::WasExpanded(drive));
  EXPECT_TRUE(CFolderTreeCtrl::HasExpandButton(drive));
  drive->setExpanded(true);
  // Compared by character code, the capitals of Beta and Gamma would come before alpha; the
  // expected order shows that case is ignored.
  EXPECT_EQ(ChildTexts("T:\\"), (QStringList{"alpha", "Beta", "Gamma"}));
  // A folder without sub-folders has no expand button; one with them has.
  EXPECT_FALSE(CFolderTreeCtrl::HasExpandButton(tree_.FindItem("T:\\Gamma")));
  // Lookup ignores case as well, in the drive letter and in the folder name.
  EXPECT_TRUE(CFolderTreeCtrl::HasExpandButton(tree_.FindItem("t:\\ALPHA")));
  EXPECT_EQ(tree_.FindItem("T:\\.hidden"), nullptr);
}

TEST_F(FolderTreeTest, SelectionIsStoredAsTheSystemPathAndFoundAgainByTheNextBuild) {
  tree_.Build();
  ASSERT_TRUE(tree_.SelectFolder("T:\\alpha\\two"));
  EXPECT_EQ(tree_.GetSelectedFolder(), "T:\\alpha\\two");
  fixture_.app.WriteCurrentFolder(tree_.GetSelectedFolder());  // as the main window does on exit

  CFolderTreeCtrl again;
  again.Build();
  EXPECT_EQ(again.GetSelectedFolder(), "T:\\alpha\\two");

  // A stored folder that is gone selects the computer, which is no folder.
  Rmdir("alpha");
  CFolderTreeCtrl third;
  third.Build();
  EXPECT_EQ(third.GetSelectedFolder(), "");
  EXPECT_EQ(third.currentItem(), third.topLevelItem(0));
}

TEST_F(FolderTreeTest, SelectingInANarrowTreeScrollsSidewaysOnlyAsFarAsTheNameNeeds) {
  Mkdir("alpha/one/two");
  Mkdir("alpha/one/deeper/and/deeper/still/deeper/and/deeper/last");
  // Builds a fresh tree for each path, so that one measurement does not start from the scroll
  // position left by another.
  auto view_of = [&](const char* path) {
    CFolderTreeCtrl tree;
    tree.Build();  // selects before the tree is shown, as the main window does
    EXPECT_TRUE(tree.SelectFolder(path)) << path;
    tree.resize(160, 200);
    tree.show();
    // Lets the pending show and resize events run, so that scrollTo works with the final viewport
    // size.
    QCoreApplication::processEvents();
    tree.scrollTo(tree.currentIndex());  // as a click on it does
    // Only the corner is taken from visualItemRect; the width comes from the size hint, which is
    // what the name itself needs. The corner is in viewport coordinates and so already includes
    // the scroll.
    const QRect name(tree.visualItemRect(tree.currentItem()).topLeft(),
                     tree.sizeHintForIndex(tree.currentIndex()));
    // The scroll, and the room left right of the name (negative: cut).
    return std::pair(tree.horizontalScrollBar()->value(), tree.viewport()->width() - name.left() - name.width());
  };
  // A name that fits leaves every name readable from its start.
  const auto [shallow_scroll, shallow_room] = view_of("T:\\alpha\\one\\two");
  EXPECT_EQ(shallow_scroll, 0);
  EXPECT_GE(shallow_room, 0);
  // A deeper one is brought in, exactly to the right edge.
  const auto [deep_scroll, deep_room] =
      view_of("T:\\alpha\\one\\deeper\\and\\deeper\\still\\deeper\\and\\deeper\\last");
  EXPECT_GT(deep_scroll, 0);
  // Zero room means that the name ends at the viewport's right edge: scrolling any less would cut
  // it, any more would hide more of the other names.
  EXPECT_EQ(deep_room, 0);
}

TEST_F(FolderTreeTest, FirstStartSelectsTheFirstStartFolderAndAStoredComputerStaysTheComputer) {
  tree_.SetFirstStartFolder("T:\\Beta");
  tree_.Build();
  EXPECT_EQ(tree_.GetSelectedFolder(), "T:\\Beta");
  tree_.SelectRoot();
  fixture_.app.WriteCurrentFolder(tree_.GetSelectedFolder());
  tree_.Build();
  EXPECT_EQ(tree_.GetSelectedFolder(), "");
}

TEST_F(FolderTreeTest, AddChildFolderInANeverExpandedFolderExpandsItAndReturnsTheNewItem) {
  tree_.Build();
  ASSERT_TRUE(tree_.SelectFolder("T:\\Gamma"));
  QTreeWidgetItem* gamma = tree_.currentItem();
  ASSERT_FALSE(CFolderTreeCtrl::WasExpanded(gamma));
  // The folder has to exist before AddChildFolder, because Gamma was never expanded and its
  // children are read from disk at that point.
  Mkdir("Gamma/New");
  QTreeWidgetItem* made = tree_.AddChildFolder("New");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(CFolderTreeCtrl::ItemPath(made), "T:\\Gamma\\New");
  EXPECT_EQ(tree_.currentItem(), gamma);  // nothing selected by itself

  // Once expanded, a new folder is inserted in its sorted place.
  Mkdir("Gamma/Apple");
  ASSERT_NE(tree_.AddChildFolder("Apple"), nullptr);
  // New is listed once, although it was found by the expansion and also named in the call.
  EXPECT_EQ(ChildTexts("T:\\Gamma"), (QStringList{"Apple", "New"}));
}

TEST_F(FolderTreeTest, RenameAndRemovalInTheSelectedFolderUpdateItsChildren) {
  tree_.Build();
  ASSERT_TRUE(tree_.SelectFolder("T:\\alpha"));
  tree_.currentItem()->setExpanded(true);
  // The rename happens on disk first. The tree then learns of it in two steps: the new name is
  // added, and the old one, now gone from disk, is removed.
  std::filesystem::rename(dir_.host() / "alpha/two", dir_.host() / "alpha/Zed");
  tree_.AddExistingChild("Zed");
  tree_.RemoveChildFolder("T:\\alpha\\two");
  EXPECT_EQ(ChildTexts("T:\\alpha"), (QStringList{"one", "Zed"}));
  // A folder still on disk is kept.
  tree_.RemoveChildFolder("T:\\alpha\\one");
  EXPECT_EQ(ChildTexts("T:\\alpha"), (QStringList{"one", "Zed"}));
  Rmdir("alpha/one");
  Rmdir("alpha/Zed");
  tree_.RemoveChildFolder("T:\\alpha\\one");
  // ZED removes the item shown as Zed. With the last child gone, alpha must lose its expand button
  // too.
  tree_.RemoveChildFolder("T:\\alpha\\ZED");
  EXPECT_FALSE(CFolderTreeCtrl::HasExpandButton(tree_.FindItem("T:\\alpha")));
}

// Inserting a single child below a folder that was never read would make it look complete, so such
// a folder is only marked and reads its children when it is expanded.
TEST_F(FolderTreeTest, AddFolderPathInsertsBelowAReadParentAndOnlyMarksANeverExpandedOne) {
  tree_.Build();
  tree_.FindItem("T:\\")->setExpanded(true);
  Mkdir("KDUDL");
  tree_.AddFolderPath("T:\\KDUDL");
  EXPECT_EQ(ChildTexts("T:\\"), (QStringList{"alpha", "Beta", "Gamma", "KDUDL"}));
  // Beta was never expanded: it only gets its expand button.
  Mkdir("Beta/deep/er");
  tree_.AddFolderPath("T:\\Beta\\deep\\er");
  EXPECT_TRUE(CFolderTreeCtrl::HasExpandButton(tree_.FindItem("T:\\Beta")));
  EXPECT_FALSE(CFolderTreeCtrl::WasExpanded(tree_.FindItem("T:\\Beta")));
}

// Pruning T: removes Beta, which was never expanded and is gone from disk, but keeps Gamma, which
// was never expanded either and still exists. The folder alpha stays as well: it lost its
// children, not itself.
TEST_F(FolderTreeTest, PruneBranchRemovesVanishedFoldersAndChecksANeverExpandedOneOnDisk) {
  tree_.Build();
  tree_.FindItem("T:\\")->setExpanded(true);
  tree_.FindItem("T:\\alpha")->setExpanded(true);
  Rmdir("alpha/one");
  Rmdir("alpha/two");
  Rmdir("Beta");
  tree_.PruneBranch("T:\\alpha");
  EXPECT_EQ(ChildTexts("T:\\alpha"), QStringList{});
  EXPECT_FALSE(CFolderTreeCtrl::HasExpandButton(tree_.FindItem("T:\\alpha")));
  tree_.PruneBranch("T:");
  EXPECT_EQ(ChildTexts("T:\\"), (QStringList{"alpha", "Gamma"}));
}

}  // namespace
