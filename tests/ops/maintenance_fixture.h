// SPDX-License-Identifier: Apache-2.0
// A window-less setting for the maintenance commands: a local folder, a card
// (a temporary folder behind drive R:) as the target, the shipped text
// table, a catalog with its two lists, and a port and message presenter that
// answer from a script and record what they were asked.
#ifndef LAYOUTDESK_TESTS_OPS_MAINTENANCE_FIXTURE_H_
#define LAYOUTDESK_TESTS_OPS_MAINTENANCE_FIXTURE_H_

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/layout_desk_app.h"
#include "ops/file_helpers.h"
#include "ops/maintenance.h"
#include "platform/host_path.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/scoped_settings.h"
#include "tests/support/temp_dir.h"
#include "catalog/catalog.h"

namespace maintenance_test {

namespace fs = std::filesystem;

// Answers every yes/no question with `yes`, every other box with OK, and
// keeps the texts shown.
class Presenter : public app::MessagePresenter {
 public:
  // Notes the text before choosing the answer, so refused questions are recorded too. A
  // retry/cancel box gets Cancel, which ends a command that would ask again after each retry.
  app::MessageResult Present(std::string_view text, std::string_view, app::MessageType type) override {
    texts.emplace_back(text);
    if (type.buttons == app::MessageButtons::kYesNo) return yes ? app::MessageResult::kYes : app::MessageResult::kNo;
    if (type.buttons == app::MessageButtons::kRetryCancel) return app::MessageResult::kCancel;
    return app::MessageResult::kOk;
  }
  // Set to false before a command to see how it behaves when the user declines.
  bool yes = true;
  std::vector<std::string> texts;
};

// Plays the user and the folder tree. Some public members are the script, set by a test before it
// runs a command; the others are the record, read afterwards. Nothing is cleared between commands,
// so a test that runs two sees the records of both.
class Port : public ops::UserPort {
 public:
  void MessageKey(std::string_view key) override { keys.emplace_back(key); }
  // Once the queue is empty every question is agreed to: with {false} queued, the first overwrite
  // is refused and the later ones go ahead. Only the list of replaced files is recorded.
  bool ConfirmOverwrite(std::string_view incoming, const std::vector<std::string>& replaced) override {
    overwrites.push_back(replaced);
    if (overwrite_answers.empty()) return true;
    bool answer = overwrite_answers.front();
    overwrite_answers.pop_front();
    return answer;
  }
  // The request is copied before its text is replaced, so `asked` shows what the command proposed
  // and not the answer. An empty queue means the user cancelled, the opposite of the default for
  // overwriting.
  bool AskName(ops::NameRequest* request) override {
    asked.push_back(*request);
    if (names.empty()) return false;
    request->text = names.front();
    names.pop_front();
    return true;
  }
  bool ConfirmRename() override { return rename_answer; }
  // Any end other than kDone lands in `skipped`, and only the file name is kept, so the two lists
  // can be compared without the temporary folder's path.
  void ItemEnded(std::string_view path, ItemEnd end, std::string_view to) override {
    (end == ItemEnd::kDone ? done : skipped).emplace_back(ops::PathFileName(path, true));
  }
  // The record is updated before the callback runs, so a callback that looks at the port sees the
  // current state. Without a callback the call merely counts.
  void ShowProgress(const ops::Progress& progress) override {
    last_progress = progress;
    ++progress_calls;
    if (on_progress) on_progress(progress);
  }
  bool IsFileSystemSelection() override { return file_system_selection; }
  std::string GetSelectedFolder() override { return selected_folder; }
  // The five tree calls share one list, each entry led by its own word, so a test can check their
  // order across kinds, as in "remove X" followed by "add Y".
  void AddFolderPath(std::string_view path) override { tree.push_back("add " + std::string(path)); }
  void RemoveChildFolder(std::string_view path) override { tree.push_back("remove " + std::string(path)); }
  void AddExistingChild(std::string_view name) override { tree.push_back("existing " + std::string(name)); }
  void AddChildFolder(std::string_view name) override { tree.push_back("child " + std::string(name)); }
  void PruneBranch(std::string_view folder) override { tree.push_back("prune " + std::string(folder)); }

  std::vector<std::string> keys;
  std::deque<bool> overwrite_answers;
  std::vector<std::vector<std::string>> overwrites;
  std::deque<std::string> names;
  std::vector<ops::NameRequest> asked;
  bool rename_answer = true;
  bool file_system_selection = true;
  std::string selected_folder;
  std::vector<std::string> tree;
  std::vector<std::string> done, skipped;
  ops::Progress last_progress;
  int progress_calls = 0;
  std::function<void(const ops::Progress&)> on_progress;  // runs inside a copy
};

// A layout document `base`.usd in `dir` with a thumbnail and one fixed
// picture in its relation folder, each `bytes` long.
inline void WriteLayout(const fs::path& dir, const std::string& base, std::size_t bytes = 10) {
  // Also creates `dir` itself when it is missing; the streams below do not create folders and
  // would write nothing.
  fs::create_directories(dir / base);
  // For base ABC the text names ".\ABC\THUMB.JPG" and ".\ABC\PIC.JPG", exactly the two files
  // written below. Keep them in step, or the document would refer to a missing picture or its
  // folder would hold an entry it does not name.
  std::ofstream(dir / (base + ".usd"), std::ios::binary)
      << "[HEADER]\r\nHdRevision=2.00\r\nHdTitle=" << base
      << "\r\nHdPhysicalPaperSize=4x6\r\nHdDirection=Vertical\r\nHdMargines=42,42,42,42\r\n"
      << "HdThumbnail=.\\" << base << "\\THUMB.JPG\r\n[PAGE]\r\nDrawPicture(\".\\" << base
      << "\\PIC.JPG\",0,0,0,100,100,0,0,0)\r\n";
  std::ofstream(dir / base / "THUMB.JPG", std::ios::binary) << std::string(bytes, 't');
  std::ofstream(dir / base / "PIC.JPG", std::ios::binary) << std::string(bytes, 'p');
}

// A camera layout set `name` (ABCDEF_1) with members `members` (bases).
inline void WriteCameraSet(const fs::path& dir, const std::string& name, const std::vector<std::string>& members,
                           const std::string& classification = "00.01") {
  fs::create_directories(dir / name);
  std::ofstream set(dir / (name + ".usm"), std::ios::binary);
  // The count is taken from the same list that yields the HdFilename lines, so the two agree, even
  // for a set without members.
  set << "[HEADER]\r\nHdRevision=1.00\r\nHdTitle=Set\r\nHdClassification=" << classification
      << "\r\nHdCapability=1\r\nHdCount=" << members.size() << "\r\n";
  for (const std::string& member : members) set << "HdFilename=" << member << ".usd\r\n";
  set << "HdDSCThumbnail=.\\" << name << "\\" << name << ".JPG\r\n";
  std::ofstream(dir / name / (name + ".JPG"), std::ios::binary) << "camera";
  // Members keep their thumbnails in the set's folder and not in one of their own: M1 in ABCDEF_1
  // refers to ".\ABCDEF_1\M1.JPG". Each thumbnail contains its member's name, so a mixed-up copy
  // shows in the contents.
  for (const std::string& member : members) {
    std::ofstream(dir / (member + ".usd"), std::ios::binary)
        << "[HEADER]\r\nHdRevision=2.00\r\nHdTitle=" << member
        << "\r\nHdPhysicalPaperSize=4x6\r\nHdDirection=Vertical\r\nHdMargines=42,42,42,42\r\n"
        << "HdThumbnail=.\\" << name << "\\" << member << ".JPG\r\n[PAGE]\r\n";
    std::ofstream(dir / name / (member + ".JPG"), std::ios::binary) << member;
  }
}

// Every file and folder below `root` (relative paths; folders end in "/"),
// with the contents of files.
inline std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> tree;
  // A missing root gives the same empty map as an empty folder, where the iterator would throw. A
  // test that cares about the difference has to check for existence itself.
  if (!fs::exists(root)) return tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string relative = fs::relative(entry.path(), root).string();
    if (entry.is_directory()) {
      // The slash keeps a folder from comparing equal to an empty file of the same name.
      tree[relative + "/"] = "";
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      tree[relative] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return tree;
}

class MaintenanceTest : public ::testing::Test {
 protected:
  // The steps depend on each other: the card drive has to be known before the target folder is
  // asked for, both lists need their folders, and the catalog must exist before the commands that
  // are given a reference to it.
  void SetUp() override {
    std::string table;
    ASSERT_TRUE(platform::ToSystemPath(std::string(LAYOUTDESK_SOURCE_DIR) + "/resources/layoutdesk.INI", &table));
    app_.SetTextTable(app::CTextTable::AtPath(table));
    // Proves that the shipped table was found and read; otherwise set-up stops here, before any
    // command works with missing texts.
    ASSERT_EQ(app_.GetText("ERR_FILE_NAME_CHAR"), "_-");
    app_.SetMessagePresenter(&presenter_);
    app_.SetCardDrive("R:\\");
    SetTargetKind(app::kTargetMemoryCard);
    local_.SetFolder(local_dir_.system());
    local_.set_local(true);
    port_.selected_folder = local_dir_.system();
    catalog_ = std::make_unique<catalog::Catalog>(app_);
    ops_ = std::make_unique<ops::Maintenance>(app_, *catalog_, local_, target_, port_);
  }

  // Keeps the application's target kind, the target list's folder and its camera mode together.
  // The kind goes first because the folder is read back from the application; a test that set the
  // kind there alone would leave the list on the old folder.
  void SetTargetKind(std::int32_t kind) {
    app_.SetTargetKind(kind);
    target_.SetFolder(app_.GetTargetFolder());
    target_.set_camera_mode(kind == app::kTargetDsc);
  }

  fs::path Card() const { return card_dir_.host() / "KDUDL"; }
  fs::path Local() const { return local_dir_.host(); }

  void Fill() {
    catalog_->FillList(&local_);
    catalog_->FillList(&target_);
  }

  // Fills both lists and selects the rows of `names` in `list`, which gets
  // the focus.
  void Select(catalog::LayoutList& list, const std::vector<std::string>& names) {
    // Filling comes first because rows exist only for what is on the disk at that moment; files
    // written after this call cannot be selected.
    Fill();
    // The list is recognised by its address, so anything other than `local_` counts as the target.
    ops_->SetFocus(&list == &local_ ? ops::FocusedList::kLocal : ops::FocusedList::kTarget);
    for (std::int32_t row = 0; row < list.row_count(); ++row) {
      std::string name = ops::PathFileName(list.rows()[static_cast<std::size_t>(row)].path, true);
      for (const std::string& wanted : names) {
        if (name == wanted) list.SetSelected(row, true);
      }
    }
    // A misspelt name or a file that the list left out stops here, before a command runs on too
    // few rows. Names are compared with their case, and a name given twice fails as well. The
    // assertion leaves only this function; the calling test goes on unless it checks for a fatal
    // failure.
    ASSERT_EQ(list.SelectedRows().size(), names.size());
  }

  // Order of declaration matters. The settings come before the application that starts under them,
  // and `card_dir_` before the drive that is mapped to it. Destruction runs backwards: the
  // commands go first, then the catalog, then the port, lists, presenter and application they were
  // given.
  testing_support::ScopedSettings settings_;
  testing_support::TempDir local_dir_;
  testing_support::TempDir card_dir_;
  testing_support::ScopedDrive drive_{'R', card_dir_.host()};
  app::CLayoutDeskApp app_;
  Presenter presenter_;
  catalog::LayoutList local_;
  catalog::LayoutList target_;
  Port port_;
  std::unique_ptr<catalog::Catalog> catalog_;
  std::unique_ptr<ops::Maintenance> ops_;
};

}  // namespace maintenance_test

#endif  // LAYOUTDESK_TESTS_OPS_MAINTENANCE_FIXTURE_H_
