// SPDX-License-Identifier: Apache-2.0
#include "app/layout_desk_app.h"

#include "app/program_identity.h"

#include <algorithm>

#include "app/profile.h"
#include "platform/code_page.h"
#include "platform/drive_table.h"
#include "platform/file_system.h"
#include "platform/named_semaphore.h"
#include "platform/path_limits.h"
#include "platform/shell_folders.h"
#include "platform/system_folders.h"

namespace app {
namespace {

// Holds the run-wide state of the program and moves it between memory and the per-user settings.
// LoadAllSettings fills the fields, the setters change them in memory only, and SaveAllSettings
// writes them back as one batch; the current folder and the view sizes skip the fields and go to
// the store on each call. The target folder and CheckTarget work from the target kind and card
// drive held now, so they follow a setter at once. Messages take their caption from the text table
// and leave through the presenter. The pointer below is how Running() finds the object; it does
// not own it.
CLayoutDeskApp* running_app = nullptr;

constexpr std::size_t kCardDriveLength = 3;
constexpr char kCurrentFolderValue[] = "CurrentFolder";

// `text` cut to at most `limit` bytes without splitting a double-byte character.
std::string CutToFit(std::string_view text, std::size_t limit) {
  return std::string(text.substr(0, platform::CutLength(text, limit)));
}

// `path` upper-cased (single-byte letters only) without trailing backslashes.
std::string ComparablePath(std::string_view path) {
  // `keep` is the end of the last character that is not a single-byte backslash, so a whole run of
  // trailing ones falls off: "C:\A\\" keeps 4 bytes, "C:\A". A double-byte character whose second
  // byte equals a backslash counts as text and stays whole.
  std::size_t keep = 0;
  for (std::size_t i = 0; i < path.size();) {
    std::size_t length = platform::CharLengthAt(path, i);
    i += length;
    if (length == 2 || path[i - 1] != '\\') keep = i;
  }
  std::string result(path.substr(0, keep));
  platform::UpperSingleByte(result.data(), result.size());
  return result;
}

// Wrapping 32-bit arithmetic: window coordinates come from outside.
std::int32_t Wrap(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

}  // namespace

MessageResult DismissedAnswer(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::kOkCancel:
    case MessageButtons::kYesNoCancel:
    case MessageButtons::kRetryCancel:
      return MessageResult::kCancel;
    case MessageButtons::kYesNo:
      return MessageResult::kNo;
    case MessageButtons::kAbortRetryIgnore:
      return MessageResult::kAbort;
    case MessageButtons::kOk:
      break;
  }
  return MessageResult::kOk;
}

CLayoutDeskApp::CLayoutDeskApp() : text_table_(CTextTable::ForRunningProgram()) {
  // An object constructed while another one is running works, but Running() does not find it.
  if (running_app == nullptr) running_app = this;
}

CLayoutDeskApp::~CLayoutDeskApp() {
  // Only the running object clears the pointer. If a second object is still alive then, it is not
  // promoted, and Running() gives null.
  if (running_app == this) running_app = nullptr;
}

CLayoutDeskApp* CLayoutDeskApp::Running() { return running_app; }

MessageResult CLayoutDeskApp::MessageBox(std::string_view text, MessageType type) {
  // Abort/Retry/Ignore and Retry/Cancel are the two sets that stay without an icon when the caller
  // gave none. `type` is a copy, so the caller's value does not change.
  if (type.icon == MessageIcon::kNone && type.buttons != MessageButtons::kAbortRetryIgnore &&
      type.buttons != MessageButtons::kRetryCancel) {
    type.icon = MessageIcon::kExclamation;
  }
  std::string caption = GetText("TITLE_APP");
  if (caption.empty()) caption = ProgramName();
  // For Retry/Cancel this answer is Cancel, which also ends the loop in CompanionGuard; a Retry
  // here would keep it spinning with nobody to stop it.
  if (presenter_ == nullptr) return DismissedAnswer(type.buttons);
  return presenter_->Present(text, caption, type);
}

void CLayoutDeskApp::SetCardDrive(std::string_view drive) {
  // The text ends at its first NUL; when there is none, find() gives npos and substr() keeps
  // everything. "E:\KDUDL" becomes "E:\". The result can be shorter than the limit when a
  // double-byte character would straddle it.
  card_drive_ = CutToFit(drive.substr(0, drive.find('\0')), kCardDriveLength);
}

void CLayoutDeskApp::StoreWindowState(std::int32_t left, std::int32_t top, std::int32_t right,
                                      std::int32_t bottom, bool zoomed) {
  window_left_ = left;
  window_top_ = top;
  // The difference of two 32-bit values may not fit 32 bits, and signed overflow is undefined, so
  // it is taken in 64 bits and wrapped. GetWindowState wraps its sum the same way, which restores
  // the edge exactly: left -2000000000 and right 2000000000 store width -294967296, and adding
  // that to left wraps back to 2000000000.
  window_width_ = Wrap(std::int64_t{right} - left);
  window_height_ = Wrap(std::int64_t{bottom} - top);
  zoomed_ = zoomed ? 1 : 0;
}

// All five pointers must be valid. With the defaults of -1 in every field the rectangle comes out
// as -1, -1, -2, -2.
void CLayoutDeskApp::GetWindowState(std::int32_t* left, std::int32_t* top, std::int32_t* right,
                                    std::int32_t* bottom, bool* zoomed) const {
  *left = window_left_;
  *top = window_top_;
  *right = Wrap(std::int64_t{window_left_} + window_width_);
  *bottom = Wrap(std::int64_t{window_top_} + window_height_);
  *zoomed = zoomed_ != 0;
}

void CLayoutDeskApp::LoadAllSettings() {
  CProfile profile;
  // The result can be ignored: after a failed Open the profile stays closed, and each read below
  // then returns its default.
  profile.Open(platform::RegistryRoot::kCurrentUser, kSettingsKey, CProfile::Access::kFullAccess);
  window_left_ = profile.ReadNumber(kWindowPosSection, "Left", -1);
  window_top_ = profile.ReadNumber(kWindowPosSection, "Top", -1);
  window_width_ = profile.ReadNumber(kWindowPosSection, "Width", -1);
  window_height_ = profile.ReadNumber(kWindowPosSection, "Height", -1);
  target_kind_ = profile.ReadNumber(kSettingSection, "LayoutAdditionTo", kTargetPv);
  sort_mode_ = profile.ReadNumber(kSettingSection, "SortMode", kSortByPaper);
  SetCardDrive(profile.ReadText(kSettingSection, "MemoryCardDrive", ""));
  zoomed_ = profile.ReadNumber(kWindowPosSection, "Zoomed", 0);
  show_confirm_change_name_ = profile.ReadNumber(kSettingSection, "ShowConfirmChangeNameDlg", 1);
  show_preview_ = profile.ReadNumber(kSettingSection, "ShowPreview", 0);
  // The range tests rely on the kinds and the sort modes being consecutive numbers. They run here
  // because the setters accept anything, so a bad value saved in one run is replaced at the next
  // load; a stored kind of 3 becomes kTargetPv.
  if (target_kind_ < kTargetPv || target_kind_ > kTargetDsc) target_kind_ = kTargetPv;
  if (sort_mode_ < kSortByClassification || sort_mode_ > kSortByPaper) sort_mode_ = kSortByPaper;
}

void CLayoutDeskApp::SaveAllSettings() {
  // One store transaction for all of them: a crash midway leaves the
  // settings of the last save whole, never a mix of two.
  CProfile profile;
  // The writes below only queue their values, and CommitBatch carries them to the store together.
  profile.OpenBatch(kSettingsKey);
  profile.WriteNumber(kWindowPosSection, "Left", window_left_);
  profile.WriteNumber(kWindowPosSection, "Top", window_top_);
  profile.WriteNumber(kWindowPosSection, "Width", window_width_);
  profile.WriteNumber(kWindowPosSection, "Height", window_height_);
  profile.WriteNumber(kSettingSection, "LayoutAdditionTo", target_kind_);
  profile.WriteNumber(kSettingSection, "SortMode", sort_mode_);
  profile.WriteText(kSettingSection, "MemoryCardDrive", card_drive_);
  profile.WriteNumber(kWindowPosSection, "Zoomed", zoomed_);
  profile.WriteNumber(kSettingSection, "ShowConfirmChangeNameDlg", show_confirm_change_name_);
  profile.WriteNumber(kSettingSection, "ShowPreview", show_preview_);
  profile.CommitBatch();
}

std::string CLayoutDeskApp::ReadCurrentFolder() const {
  CProfile profile;
  if (profile.Open(platform::RegistryRoot::kCurrentUser, kSettingsKey, CProfile::Access::kRead) != 0) {
    return std::string();
  }
  // Size first, then the bytes, as the folder tree always did.
  std::size_t size = 0;
  // A null buffer makes this a pure size query; a missing value reports size 0.
  profile.ReadBytes(kSettingSection, kCurrentFolderValue, nullptr, &size);
  // The limit is tested before the buffer is allocated, so an oversized value costs no memory and
  // is treated as none.
  if (size == 0 || size > platform::kPathFieldSize) return std::string();
  std::string bytes(size, '\0');
  // Each ReadBytes looks the value up afresh, so it may have changed since the size query. One
  // that has grown no longer fits and gives null here; one that has shrunk leaves a smaller
  // `size`, to which the buffer is then cut.
  if (profile.ReadBytes(kSettingSection, kCurrentFolderValue, bytes.data(), &size) == nullptr) {
    return std::string();
  }
  bytes.resize(std::min(size, bytes.size()));
  // WriteText stores a closing NUL with the folder, which must not become part of the path.
  return bytes.substr(0, bytes.find('\0'));
}

int CLayoutDeskApp::WriteCurrentFolder(std::string_view folder) {
  CProfile profile;
  int error = profile.Open(platform::RegistryRoot::kCurrentUser, kSettingsKey, CProfile::Access::kFullAccess);
  if (error != 0) return error;
  return profile.WriteText(kSettingSection, kCurrentFolderValue, folder);
}

namespace {

// The view sizes by their stored names.
struct ViewSizeValue {
  const char* name;
  // The pointer to member lets ReadViewSizes and WriteViewSizes run over the same table, so a name
  // and its field cannot differ between them. A new size needs a row here besides its field.
  std::int32_t ViewSizes::*member;
};
constexpr ViewSizeValue kViewSizeValues[] = {
    {"TreeWidth", &ViewSizes::tree_width},
    {"LocalListShare", &ViewSizes::local_list_share},
    {"LocalTitleWidth", &ViewSizes::local_title_width},
    {"TargetTitleWidth", &ViewSizes::target_title_width},
};

}  // namespace

ViewSizes CLayoutDeskApp::ReadViewSizes() const {
  ViewSizes sizes;
  CProfile profile;
  if (profile.Open(platform::RegistryRoot::kCurrentUser, kSettingsKey, CProfile::Access::kRead) !=
      0)
    return sizes;
  for (const ViewSizeValue& value : kViewSizeValues) {
    // Anything below -1 is raised to -1, "not set"; 0 and positive sizes pass unchanged.
    sizes.*value.member =
        std::max<std::int32_t>(-1, profile.ReadNumber(kViewSection, value.name, -1));
  }
  return sizes;
}

int CLayoutDeskApp::WriteViewSizes(const ViewSizes& sizes) {
  CProfile profile;
  int error = profile.OpenBatch(kSettingsKey);
  if (error != 0) return error;
  for (const ViewSizeValue& value : kViewSizeValues) {
    error = profile.WriteNumber(kViewSection, value.name, sizes.*value.member);
    // An early return skips CommitBatch, so the sizes queued so far are not stored without the
    // rest.
    if (error != 0) return error;
  }
  return profile.CommitBatch();
}

std::string CLayoutDeskApp::GetTargetFolder() const {
  if (target_kind_ == kTargetPv) return GetLayoutLibraryFolder();
  return GetCardLayoutFolder();
}

std::string CLayoutDeskApp::GetCardLayoutFolder() const { return card_drive_ + kCardLayoutFolderName; }

std::string CLayoutDeskApp::GetLayoutLibraryFolder() const {
  // The shared application-data folder.
  std::string common = platform::CommonAppDataFolder();
  // Appending to an empty folder would give "\UDL", a folder at the root of whatever drive is
  // current.
  if (common.empty()) return common;
  return common + "\\UDL";
}

std::string CLayoutDeskApp::GetOlderLibraryFolder() const {
  // The folder the layout search takes for the library, too.
  return platform::SystemLibraryFolder();
}

std::string CLayoutDeskApp::GetCompanionConfigFolder() const {
  CProfile profile;
  profile.Open(platform::RegistryRoot::kLocalMachine, kCompanionKey, CProfile::Access::kRead);
  std::string program = profile.ReadText(kCompanionSection, kCompanionPathValue, "");
  // Drive and folder: everything up to the last backslash, or the drive.
  std::size_t last = platform::FindLastSingleByte(program, '\\');
  std::size_t folder_end = last == std::string::npos ? 0 : last + 1;
  // A program path without a backslash may still name a drive: "C:App.exe" keeps "C:" and gives
  // "C:Config\UDL".
  if (folder_end == 0 && program.size() >= 2 && program[1] == ':') folder_end = 2;
  return program.substr(0, folder_end) + "Config\\UDL";
}

std::vector<std::string> CLayoutDeskApp::ReservedFolders() const {
  std::vector<std::string> folders;
  // All 24 letters are listed whatever card drive is set, so a card folder stays reserved on
  // drives that are absent or not chosen.
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    folders.push_back(std::string(1, letter) + ":\\" + kCardLayoutFolderName);
  }
  folders.push_back(GetCompanionConfigFolder());
  folders.push_back(GetLayoutLibraryFolder());
  folders.push_back(GetOlderLibraryFolder());
  return folders;
}

bool CLayoutDeskApp::IsReservedFolder(std::string_view path) const {
  std::string wanted = ComparablePath(path);
  // A path that is empty or only backslashes has nothing left to compare. The comparison is one of
  // text: "/" and ".." are not resolved, so the caller should pass a full path.
  if (wanted.empty()) return false;
  for (const std::string& folder : ReservedFolders()) {
    // The library folders can be empty when the platform gives none, and those are skipped.
    // "c:\kdudl\" becomes "C:\KDUDL" and matches the first entry.
    if (!folder.empty() && ComparablePath(folder) == wanted) return true;
  }
  return false;
}

TargetCheck CLayoutDeskApp::CheckTarget() const {
  if (target_kind_ == kTargetPv) return TargetCheck::kUsable;
  if (target_kind_ == kTargetMemoryCard && !PrinterCardEnabled()) return TargetCheck::kPrinterCardOff;
  // The drive table lists fixed and removable disks only; a drive it does not
  // list, or one whose root has gone, is of no usable type.
  const std::string& card = card_drive_;
  // The length test comes first because the later ones index the text. The root is rebuilt from
  // the first two characters, so "E:" and "E:\" both probe "E:\".
  if (card.size() < 2 || card[1] != ':' || !platform::DriveTable::Instance().Find(card[0]) ||
      !platform::IsFolder(card.substr(0, 2) + "\\")) {
    return TargetCheck::kNoCardDrive;
  }
  if (target_kind_ == kTargetDsc && !platform::IsFolder(card + "DCIM")) return TargetCheck::kNoCameraFolder;
  return TargetCheck::kUsable;
}

bool CLayoutDeskApp::CompanionGuard() {
  CProfile profile;
  profile.Open(platform::RegistryRoot::kLocalMachine, kCompanionKey, CProfile::Access::kRead);
  std::string caption = profile.ReadText(kCompanionSection, kCompanionCaptionValue, "");
  // The caption is read once, before the loop, so each Retry tests the same semaphore name again.
  // Any answer other than Retry ends the guard with false.
  while (platform::NamedSemaphoreExists(caption)) {
    MessageResult answer = MessageBox(GetText("ERR_PV"), {MessageButtons::kRetryCancel, MessageIcon::kStop});
    if (answer != MessageResult::kRetry) return false;
  }
  return true;
}

}  // namespace app
