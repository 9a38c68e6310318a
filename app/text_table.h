// SPDX-License-Identifier: Apache-2.0
// The UI text table: every text the program shows, looked up by key.
//
// The table is an INI file of section "STRING" shipped beside the program
// (see TablePathForProgram), read by the platform INI reader at every lookup
// (a changed file takes effect at the next lookup; within a lookup scope, one
// operation, the file is read once, see platform/lookup_scope.h). Where the
// file is, is found at the first lookup and kept by the table and its copies,
// so a lookup does not look its path up again (ReadIniStringAt). A missing
// file, section or key gives the empty text. Besides texts it carries
// the printer-card feature flag, the order of the paper sizes and the icon
// file of each paper size.
#ifndef LAYOUTDESK_APP_TEXT_TABLE_H_
#define LAYOUTDESK_APP_TEXT_TABLE_H_

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"

namespace app {

class CTextTable {
 public:
  // Size of the buffer a text is read into: at most 1023 bytes are used.
  static constexpr std::size_t kTextBufferSize = 1024;

  // A table without a file: every lookup gives the empty text.
  CTextTable() = default;

  // The table in the file `table_path` (a system path).
  static CTextTable AtPath(std::string table_path);

  // The table of the program file `program_path` (a system path), located
  // by TablePathForProgram() at the first lookup of this table or a copy of
  // it; a table placed later (beside the program, say) is seen by tables
  // made after that.
  static CTextTable ForProgram(std::string program_path);

  // The table of the running program; without a known program path, a table
  // without a file.
  static CTextTable ForRunningProgram();

  // Where the table of the program file `program_path` is. The file name is
  // the program's file name cut after its last "." and extended by "INI"
  // (Tool.exe gives Tool.INI; a name without a "." gets ".INI": layoutdesk
  // gives layoutdesk.INI). It is looked for
  //  1. in the program's folder (the build tree and a self-contained copy),
  //  2. in ..\share\layoutdesk beside the program's folder (an installed
  //     tree: /usr/bin/layoutdesk reads /usr/share/layoutdesk/layoutdesk.INI);
  // the first that exists is returned, else the first. Empty when
  // `program_path` has no folder and file name.
  static std::string TablePathForProgram(std::string_view program_path);

  // The path of the table file used for the next lookup (may not exist).
  // Safe to call, as every lookup is, from several threads at once.
  std::string TablePath() const;

  // The text of `key`: at most 1023 bytes of the value, every two-character
  // sequence backslash "n" replaced by a line feed. Empty when missing.
  std::string GetText(std::string_view key) const;

  // The printer-card feature flag: the text of "USE_ADD_MEM_FUNC_FLAG" read as
  // a leading decimal number (the first non-digit ends it; no digit gives 0)
  // is greater than 0.
  bool PrinterCardEnabled() const;

  // The paper identifiers of "PAPER_ICON_ORDER1", "PAPER_ICON_ORDER2", ... up
  // to the first empty one, in that order.
  std::vector<std::string> PaperOrder() const;

  // A file named by a text of the table (an "ICON_" entry) as a system path:
  // a path with a drive stands alone, one starting with "\" is on the
  // table's drive, any other is relative to the table's folder. Empty for
  // an empty text.
  std::string ResolveFile(std::string_view text) const;

 private:
  // Where the table's file is: its system path, settled at the first lookup,
  // and its place on the host once it opened. Shared by a table's copies.
  struct Location {
    std::mutex mutex;
    std::string program_path;  // empty for a table at a given path
    bool settled = false;
    std::string path;
    platform::FilePlace place;
  };

  // The settled path; call with `location_->mutex` held.
  const std::string& SettledPath() const;

  std::shared_ptr<Location> location_;  // null for a table without a file
};

// Replaces every two-character sequence backslash, "n" of `text` by a line
// feed; a backslash that is the trail byte of a double-byte character does
// not count.
std::string ExpandLineBreaks(std::string_view text);

// `format`, a text of the table used as a format with one placeholder, with
// its first "%s" or "%c" replaced by `argument` and every "%%" by "%". No
// other sequence is interpreted: a text of the table can never make the
// program read arguments that are not there.
std::string FormatText(std::string_view format, std::string_view argument);

}  // namespace app

#endif  // LAYOUTDESK_APP_TEXT_TABLE_H_
