// SPDX-License-Identifier: Apache-2.0
// Symbolic links in a relation folder, and in its place, met by the
// commands that copy, move or rename a layout.
#include <sys/stat.h>

#include <functional>

#include <gtest/gtest.h>

#include "tests/ops/maintenance_fixture.h"

namespace maintenance_test {
namespace {

using Keys = std::vector<std::string>;

// Regular files below `root` holding `bytes`, links not followed.
std::vector<fs::path> FilesHolding(const fs::path& root, const std::string& bytes) {
  std::vector<fs::path> found;
  if (!fs::exists(root)) return found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_symlink() || !entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    if (std::string(std::istreambuf_iterator<char>(in), {}) == bytes) found.push_back(entry.path());
  }
  return found;
}

// Another user's private files: a folder of files named as SPRING's
// pictures, and one more beside it.
constexpr const char* kPrivate[] = {"pictures/THUMB.JPG", "pictures/PIC.JPG", "secret.jpg"};

class RelationLinkTest : public MaintenanceTest {
 protected:
  void SetUp() override {
    MaintenanceTest::SetUp();
    for (const char* name : kPrivate) chmod(outside_.Write(name, "private").c_str(), 0600);
  }
  // Every private file where it was, and no copy of one anywhere.
  void ExpectOutsideUntouched() {
    for (const char* name : kPrivate) EXPECT_EQ(outside_.Read(name), "private") << name;
    EXPECT_EQ(FilesHolding(Local(), "private"), std::vector<fs::path>{});
    EXPECT_EQ(FilesHolding(card_dir_.host(), "private"), std::vector<fs::path>{});
  }
  testing_support::TempDir outside_;
};

struct Command {
  const char* name;
  bool from_card;  // the layout lies on the card, the command takes it back
  std::function<void(MaintenanceTest*, ops::Maintenance*, Port*)> run;
};

void PrintTo(const Command& command, std::ostream* out) { *out << command.name; }

class LinkInRelationFolderTest : public RelationLinkTest,
                                 public ::testing::WithParamInterface<Command> {};

// Pack refuses a layout whose picture is a link out of its folder (7009);
// the commands that copy or rename one used to copy the private file it
// leads to as an ordinary file, readable by everyone. Each refuses it now,
// with the message a refused pack gives.
TEST_P(LinkInRelationFolderTest, RefusedWithPacksMessage) {
  const Command& command = GetParam();
  fs::path folder = command.from_card ? Card() : Local();
  WriteLayout(folder, "SPRING");
  fs::remove(folder / "SPRING/PIC.JPG");
  fs::create_symlink(outside_.host() / "secret.jpg", folder / "SPRING/PIC.JPG");
  Select(command.from_card ? target_ : local_, {"SPRING.usd"});
  command.run(this, ops_.get(), &port_);
  EXPECT_EQ(port_.keys, Keys{"ERR_INVALID_TSL_FILE"});
  EXPECT_TRUE(fs::is_symlink(folder / "SPRING/PIC.JPG")) << "the layout stays as it was";
  ExpectOutsideUntouched();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, LinkInRelationFolderTest,
    ::testing::Values(
        Command{"Add", false, [](auto*, ops::Maintenance* ops, Port*) { ops->Add(); }},
        Command{"Copy", false, [](auto*, ops::Maintenance* ops, Port*) { ops->Copy(); }},
        Command{"ChangeName", false,
                [](auto*, ops::Maintenance* ops, Port* port) {
                  port->names = {"SUMMER"};
                  ops->ChangeName();
                }},
        Command{"MoveBack", true, [](auto*, ops::Maintenance* ops, Port*) { ops->Move(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The same rule takes a link that stays in the layout's folder, as pack
// does: it arrives as the file it leads to.
TEST_F(RelationLinkTest, ALinkThatStaysInTheLayoutsFolderIsCopiedAsItsFile) {
  WriteLayout(Local(), "SPRING");
  fs::remove(Local() / "SPRING/PIC.JPG");
  fs::create_symlink("THUMB.JPG", Local() / "SPRING/PIC.JPG");
  Select(local_, {"SPRING.usd"});
  ops_->Copy();
  EXPECT_EQ(port_.keys, Keys{});
  EXPECT_FALSE(fs::is_symlink(Card() / "SPRING/PIC.JPG"));
  EXPECT_EQ(Tree(Card())["SPRING/PIC.JPG"], std::string(10, 't'));
}

// A relation folder that is a link to another user's folder, from the
// start: an Add used to copy that folder's files to the card and then
// delete them as its source.
TEST_F(RelationLinkTest, AddRefusesARelationFolderThatIsALink) {
  WriteLayout(Local(), "SPRING");
  fs::remove_all(Local() / "SPRING");
  fs::create_directory_symlink(outside_.host() / "pictures", Local() / "SPRING");
  Select(local_, {"SPRING.usd"});
  ops_->Add();
  EXPECT_EQ(port_.keys, Keys{"ERR_INVALID_TSL_FILE"});
  EXPECT_TRUE(fs::exists(Local() / "SPRING.usd"));
  ExpectOutsideUntouched();
}

// The relation folder swapped for such a link once the copy has begun (its
// document is in the staging folder): the copy used to read the other
// folder's files through it. The folder is opened without following links,
// so the copy fails and the card gets nothing.
TEST_F(RelationLinkTest, ACopyNeverReadsThroughARelationFolderSwappedForALink) {
  WriteLayout(Local(), "SPRING");
  bool swapped = false;
  port_.on_progress = [&](const ops::Progress& progress) {
    if (swapped || progress.file.empty()) return;
    swapped = true;
    fs::rename(Local() / "SPRING", Local() / "SPRING.real");
    fs::create_directory_symlink(outside_.host() / "pictures", Local() / "SPRING");
  };
  Select(local_, {"SPRING.usd"});
  ops_->Copy();
  ASSERT_TRUE(swapped);
  EXPECT_EQ(port_.keys, Keys{"ERR_COPY_FAILED"});
  EXPECT_FALSE(fs::exists(Card() / "SPRING.usd"));
  ExpectOutsideUntouched();
}

// An Add on the card's own volume renames the layout's entries in. Its
// relation folder swapped for a link after the checks used to arrive on
// the card as that link, and the read-only attribute of the files it leads
// to was cleared, as that of the layout's own pictures is.
TEST_F(RelationLinkTest, AnAddByRenamingNeverTakesARelationFolderSwappedForALink) {
  WriteLayout(Local(), "SPRING");
  for (const char* name : {"THUMB.JPG", "PIC.JPG"})
    chmod((outside_.host() / "pictures" / name).c_str(), 0400);
  bool swapped = false;
  port_.on_progress = [&](const ops::Progress&) {
    if (swapped) return;
    swapped = true;
    fs::rename(Local() / "SPRING", Local() / "SPRING.real");
    fs::create_directory_symlink(outside_.host() / "pictures", Local() / "SPRING");
  };
  Select(local_, {"SPRING.usd"});
  ops_->Add();
  ASSERT_TRUE(swapped);
  EXPECT_EQ(port_.keys, Keys{"ERR_COPY_FAILED"});
  EXPECT_FALSE(fs::exists(fs::symlink_status(Card() / "SPRING")));
  EXPECT_TRUE(fs::exists(Local() / "SPRING.usd")) << "the layout goes back to its place";
  for (const char* name : {"THUMB.JPG", "PIC.JPG"}) {
    struct stat st {};
    ASSERT_EQ(stat((outside_.host() / "pictures" / name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0400u) << name;
  }
  ExpectOutsideUntouched();
}

}  // namespace
}  // namespace maintenance_test
