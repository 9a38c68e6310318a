// SPDX-License-Identifier: Apache-2.0
// CLayoutDeskApp: the application object, the one place run-wide state lives.
//
// It owns the settings of the run (sort mode, target kind, window rectangle,
// card drive, the rename-confirmation flag), loads them once at start and
// saves them once at the end; gives the UI texts and the message box every
// message goes through; computes the target folders and the reserved folders;
// and runs the companion-application guard. The start-up routine and the
// windows build on it. Other parts reach the running object through
// CLayoutDeskApp::Running(). Not thread-safe: it is used from the
// user-interface thread (the command-line tool's main thread) only. The
// helper threads that some work starts (package reading and writing in the
// SDK, Move's removal of copied sources, the command-line info's readers)
// never reach it.
#ifndef LAYOUTDESK_APP_LAYOUT_DESK_APP_H_
#define LAYOUTDESK_APP_LAYOUT_DESK_APP_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/message_box.h"
#include "app/text_table.h"

namespace app {

// The single-instance lock's name, kept from the program's first versions
// (a running copy is found by it); users read app::ProgramName() instead.
inline constexpr char kProductName[] = "KALDO TESSALON Ride2.1";

// The program's per-user settings key and its sections.
inline constexpr char kSettingsKey[] = "Software\\KALDO\\KALDO TESSALON Ride2.1";
inline constexpr char kWindowPosSection[] = "WindowPos";
inline constexpr char kSettingSection[] = "Setting";
inline constexpr char kViewSection[] = "View";

// The sizes the user gave the main window's panes and columns, in pixels
// (the local list's share of both lists in thousandths); -1 where the user
// set none and the window's own rule applies.
struct ViewSizes {
  std::int32_t tree_width = -1;
  std::int32_t local_list_share = -1;
  std::int32_t local_title_width = -1;
  std::int32_t target_title_width = -1;

  bool operator==(const ViewSizes&) const = default;
};

// The companion application's machine-wide key, its section and values.
inline constexpr char kCompanionKey[] = "SOFTWARE\\KALDO";
inline constexpr char kCompanionSection[] = "KALDO PICTAVO3.0";
inline constexpr char kCompanionPathValue[] = "PATH";
inline constexpr char kCompanionCaptionValue[] = "CAPTION";

// Target kinds (stored as "LayoutAdditionTo").
inline constexpr std::int32_t kTargetPv = 0;
inline constexpr std::int32_t kTargetMemoryCard = 1;
inline constexpr std::int32_t kTargetDsc = 2;

// Sort modes of the layout lists (stored as "SortMode").
inline constexpr std::int32_t kSortByClassification = 0;
inline constexpr std::int32_t kSortByTitle = 1;
inline constexpr std::int32_t kSortByPaper = 2;

// The folder a card target's layouts live in, below the card's root.
inline constexpr char kCardLayoutFolderName[] = "KDUDL";

// Whether the target kind and card drive can be used (CheckTarget).
enum class TargetCheck {
  kUsable,
  kPrinterCardOff,   // a memory-card target while the printer-card feature is off
  kNoCardDrive,      // a card target whose card drive is no disk that is there
  kNoCameraFolder,   // a camera target whose card has no "DCIM" folder
};

class CLayoutDeskApp {
 public:
  // The first object constructed becomes the running one until destroyed.
  CLayoutDeskApp();
  ~CLayoutDeskApp();
  CLayoutDeskApp(const CLayoutDeskApp&) = delete;
  CLayoutDeskApp& operator=(const CLayoutDeskApp&) = delete;

  // The running application object, or null before one exists.
  static CLayoutDeskApp* Running();

  // --- UI texts and messages ---

  // Replaces the text table (by default the running program's).
  void SetTextTable(CTextTable table) { text_table_ = std::move(table); }
  const CTextTable& text_table() const { return text_table_; }

  // The UI text of `key` (empty when missing).
  std::string GetText(std::string_view key) const { return text_table_.GetText(key); }

  // The printer-card feature flag of the text table.
  bool PrinterCardEnabled() const { return text_table_.PrinterCardEnabled(); }

  // Sets the presenter of message boxes (not owned; null for none).
  void SetMessagePresenter(MessagePresenter* presenter) { presenter_ = presenter; }
  // The presenter set (null when none).
  MessagePresenter* message_presenter() const { return presenter_; }

  // Shows `text` in a message box and returns the button pressed. A type
  // without an icon gets the exclamation icon for the OK, OK/Cancel, Yes/No
  // and Yes/No/Cancel sets. The caption is the text of "TITLE_APP", or the
  // product name when that is empty. Without a presenter nothing is shown and
  // DismissedAnswer() is returned.
  MessageResult MessageBox(std::string_view text, MessageType type);

  // --- Run-wide settings ---

  // The sort mode of the layout lists (kSortBy...), the target new layouts
  // go to (kTarget...) and whether a rename asks for confirmation. Held for
  // the run; LoadAllSettings and SaveAllSettings move them to and from the
  // settings store. The setters store what they are given unchecked.
  std::int32_t GetSortMode() const { return sort_mode_; }
  void SetSortMode(std::int32_t mode) { sort_mode_ = mode; }
  std::int32_t GetTargetKind() const { return target_kind_; }
  void SetTargetKind(std::int32_t kind) { target_kind_ = kind; }
  bool GetShowConfirmChangeName() const { return show_confirm_change_name_ != 0; }
  void SetShowConfirmChangeName(bool show) { show_confirm_change_name_ = show ? 1 : 0; }
  // Whether the main window shows its preview pane (off at first start).
  bool GetShowPreview() const { return show_preview_ != 0; }
  void SetShowPreview(bool show) { show_preview_ = show ? 1 : 0; }

  // The card drive root ("E:\"), at most 3 characters; empty when none.
  const std::string& GetCardDrive() const { return card_drive_; }
  // Copies `drive`, cut to 3 characters.
  void SetCardDrive(std::string_view drive);

  // Keeps left and top, width = right - left, height = bottom - top and the
  // zoomed flag.
  void StoreWindowState(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                        bool zoomed);
  // The rectangle (left, top, left + width, top + height) and the zoomed flag.
  void GetWindowState(std::int32_t* left, std::int32_t* top, std::int32_t* right, std::int32_t* bottom,
                      bool* zoomed) const;

  // Reads every setting from the per-user settings key (created when
  // missing), in the fixed order "Left", "Top", "Width", "Height",
  // "LayoutAdditionTo", "SortMode", "MemoryCardDrive", "Zoomed",
  // "ShowConfirmChangeNameDlg", "ShowPreview"; a value that cannot be read gives its
  // default. A target kind or sort mode outside 0 to 2 gives its default.
  void LoadAllSettings();

  // Writes every setting in the same order, all in one store transaction
  // (all of them are saved or none); failures are not reported.
  void SaveAllSettings();

  // The folder last selected in the folder tree ("CurrentFolder", a system
  // path); empty when none is stored or it is longer than a path field.
  std::string ReadCurrentFolder() const;
  // Stores `folder` as "CurrentFolder". Returns 0 or the store's error.
  int WriteCurrentFolder(std::string_view folder);

  // The pane and column sizes stored in the "View" section ("TreeWidth",
  // "LocalListShare", "LocalTitleWidth", "TargetTitleWidth"); a value that
  // cannot be read, or is below -1, gives -1.
  ViewSizes ReadViewSizes() const;
  // Stores `sizes`, all four in one store transaction. Returns 0 or the
  // store's error.
  int WriteViewSizes(const ViewSizes& sizes);

  // --- Targets and folders (no trailing backslash) ---

  // Kind 0: the layout library folder; other kinds: the card layout folder.
  std::string GetTargetFolder() const;
  // The card drive + "KDUDL" ("E:\KDUDL"; "KDUDL" without a card drive).
  std::string GetCardLayoutFolder() const;
  // The common application-data folder + "\UDL"; empty when the platform
  // gives no such folder.
  std::string GetLayoutLibraryFolder() const;
  // The older library: the system directory's drive (normally C:) followed
  // by "\Program Files\Common Files\UDL".
  std::string GetOlderLibraryFolder() const;
  // The drive and folder of the companion application's "PATH" followed by
  // "Config\UDL" ("C:\P\App.exe" gives "C:\P\Config\UDL"; no "PATH" gives
  // "Config\UDL").
  std::string GetCompanionConfigFolder() const;
  // The reserved folders in the order they are tested: C:\KDUDL to Z:\KDUDL,
  // the companion configuration folder, the layout library folder, the older
  // library folder.
  std::vector<std::string> ReservedFolders() const;
  // True when `path`, without a trailing backslash, equals a reserved folder
  // without regard to case.
  bool IsReservedFolder(std::string_view path) const;

  // Checks the target kind and card drive held now, the way start-up checks
  // the stored ones before the main window opens; the first failing rule is
  // returned. The PV target is always usable. A memory-card target needs the
  // printer-card feature flag. Both card targets need a card drive the drive
  // table lists (a fixed or removable disk) whose root folder is there. A
  // camera target needs a "DCIM" folder on the card. Changes nothing: the
  // caller decides whether to correct the target or refuse it.
  TargetCheck CheckTarget() const;

  // The companion-application guard: true when the companion application is
  // not running (its semaphore, named by its "CAPTION", does not exist);
  // while it runs shows "ERR_PV" (Retry/Cancel, stop icon) and tests again on
  // Retry without limit; false when the user chose Cancel.
  bool CompanionGuard();

 private:
  CTextTable text_table_;
  MessagePresenter* presenter_ = nullptr;

  std::int32_t sort_mode_ = kSortByPaper;
  std::int32_t target_kind_ = kTargetPv;
  std::int32_t window_left_ = -1;
  std::int32_t window_top_ = -1;
  std::int32_t window_width_ = -1;
  std::int32_t window_height_ = -1;
  std::string card_drive_;
  std::int32_t zoomed_ = 0;
  std::int32_t show_confirm_change_name_ = 1;
  std::int32_t show_preview_ = 0;
};

}  // namespace app

#endif  // LAYOUTDESK_APP_LAYOUT_DESK_APP_H_
