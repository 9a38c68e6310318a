// SPDX-License-Identifier: Apache-2.0
// layoutdesk-cli list: the rows a layout list shows for a folder, as the
// catalog fills, sorts and marks them.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "app/layout_desk_app.h"
#include "cli/lib/cli_catalog.h"
#include "cli/lib/cli_paths.h"
#include "cli/lib/cli_text.h"
#include "cli/lib/command.h"
#include "cli/lib/json_writer.h"
#include "cli/lib/utf8_text.h"
#include "platform/file_system.h"
#include "sdk/library/tsl_error.h"

namespace cli {

namespace {

// Checks the sort word and the folder, has the catalog fill a layout list, then prints its rows as
// text or JSON. The list's rows carry paths and the catalog session holds the entries behind them,
// so each row is looked up by path before it is printed. Sort mode, folder and filters have to be
// set before the fill, because the rows are printed in the order the fill leaves. Entry text is
// held in the code page and is converted on output. An unknown sort word comes back empty, which
// the caller turns into a usage error.
std::optional<std::int32_t> ParseSortMode(std::string_view text) {
  if (text == "classification") return app::kSortByClassification;
  if (text == "title") return app::kSortByTitle;
  if (text == "paper") return app::kSortByPaper;
  return std::nullopt;
}

// Any kind other than the two sets reads as "layout", so a new kind needs a case here. JSON output
// prints the number instead.
const char* KindWord(std::uint8_t kind) {
  switch (kind) {
    case catalog::kKindLayoutSet:
      return "set";
    case catalog::kKindCameraSet:
      return "camera set";
    default:
      return "layout";
  }
}

// Builds the whole object before printing, so a row comes out in one PrintJson call. Names, titles
// and the tip go through CodePageToUtf8 as JSON needs UTF-8; the path goes through DisplayPath
// instead.
void PrintRowJson(Invocation& inv, const catalog::Catalog& cat,
                  const catalog::CatalogEntry& entry) {
  JsonWriter json;
  // One key and its value a line.
  // clang-format off
  json.BeginObject()
      .Key("path").String(DisplayPath(entry.path))
      .Key("name").String(CodePageToUtf8(entry.name))
      .Key("kind").Int(entry.kind)
      .Key("class_caption").String(CodePageToUtf8(entry.class_caption))
      .Key("title").String(CodePageToUtf8(entry.title))
      .Key("papers").BeginArray();
  const catalog::PaperIconTable& papers = cat.paper_table();
  // paper_flags runs parallel to the paper table: flag i belongs to papers.at(i), so it must hold
  // at least as many elements as the table.
  for (std::int32_t i = 0; i < papers.size(); ++i) {
    const std::int32_t bits = entry.paper_flags[static_cast<std::size_t>(i)];
    // Zero means the entry does not have this paper. With flags 0, 3, 0 the array gets one object,
    // for the second paper, with margins 3 (standard 1 plus narrow 2).
    if (bits == 0) continue;
    json.BeginObject()
        .Key("id").String(CodePageToUtf8(papers.at(i).identifier))
        .Key("display_name").String(CodePageToUtf8(papers.at(i).display_name))
        .Key("margins").Int(bits)
        .EndObject();
  }
  json.EndArray()
      .Key("paper_position").Int(entry.paper_position)
      .Key("tip").String(CodePageToUtf8(entry.tip))
      .Key("link").Bool(entry.link)
      .Key("thumbnail").Int(entry.thumbnail_index)
      .EndObject();
  // clang-format on
  inv.PrintJson(json);
}

void PrintRowText(Invocation& inv, std::int32_t row, const catalog::CatalogEntry& entry) {
  std::string papers = entry.tip;
  // Puts the tip's lines on one, so a row stays a single line: "A\r\nB" becomes "A; B". The search
  // resumes at the replaced spot without skipping, which still ends because "; " holds no CR LF.
  for (std::size_t at = 0; (at = papers.find("\r\n", at)) != std::string::npos;)
    papers.replace(at, 2, "; ");
  std::ostream& out = inv.out();
  out << row << "  " << KindWord(entry.kind) << "  \"" << TerminalText(entry.title) << "\"  "
      << TerminalText(entry.name) << "  " << TerminalText(papers);
  if (entry.link) out << "  linked";
  out << '\n';
}

int RunList(Invocation& inv) {
  std::optional<std::int32_t> mode;
  // Without --sort the mode stays empty and the app's own default order is left alone. A bad word
  // ends the command before the folder is looked at.
  if (const auto text = inv.Value("--sort")) {
    mode = ParseSortMode(*text);
    if (!mode) return inv.UsageError("--sort needs classification, title or paper");
  }
  std::string folder;
  if (!OperandToSystemPath(inv, inv.operands()[0], &folder)) return inv.ExitStatus();
  // Checked ahead of the fill so that a missing folder gives an error, not a list of 0 entries.
  if (!platform::IsFolder(folder)) {
    inv.FileError(DisplayPath(folder), tsl::kErrSearchFolder);
    return inv.ExitStatus();
  }
  CliCatalog session;
  // Set on the session's app, not on the list, and before FillList: nothing below sorts again.
  if (mode) session.app.SetSortMode(*mode);
  catalog::LayoutList list;
  list.SetFolder(folder);
  // The list is local unless --target-list is given, hence the negation.
  list.set_local(!inv.Flag("--target-list"));
  list.set_camera_mode(inv.Flag("--camera"));
  session.catalog.FillList(&list);

  // The count line is for text only; with --json each output line is a row object, and an empty
  // list prints nothing.
  if (!inv.json()) {
    inv.out() << list.row_count() << (list.row_count() == 1 ? " entry" : " entries") << " in "
              << TerminalTextFromUtf8(DisplayPath(folder)) << '\n';
  }
  for (std::int32_t row = 0; row < list.row_count(); ++row) {
    const catalog::CatalogEntry* entry =
        session.catalog.FindEntry(list.rows()[static_cast<std::size_t>(row)].path);
    // A row whose path has no catalog entry is passed over. The row number still advances, so the
    // index printed is the position in the list, not a running count.
    if (entry == nullptr) continue;
    if (inv.json()) {
      PrintRowJson(inv, session.catalog, *entry);
    } else {
      PrintRowText(inv, row, *entry);
    }
  }
  return inv.ExitStatus();
}

// These names must match the strings RunList asks for: the two without a value word are read with
// Flag, --sort with Value.
const Option kListOptions[] = {
    {"--target-list", nullptr, "fill the list as the target list: no packages"},
    {"--camera", nullptr, "camera mode: of sets and layouts, only camera layout sets"},
    {"--sort", "classification|title|paper", "the order of the rows (default paper)"},
};

}  // namespace

// A const object at namespace scope is local to its file by default; this declaration first gives
// it external linkage, so other files can refer to it. RunList reads operands()[0] unchecked and
// relies on the minimum of one operand below.
extern const Command kListCommand;
const Command kListCommand = {
    .name = "list",
    .operands = "FOLDER",
    .min_operands = 1,
    .max_operands = 1,
    .options = kListOptions,
    .summary =
        "lists the layouts, layout sets and packages of a folder as the layout lists show them",
    .help =
        "Fills a layout list for FOLDER the way the program's lists are filled and\n"
        "prints its rows in list order. Layout set documents (.usm) are listed with\n"
        "the layouts they name hidden behind them; layout documents (.usd) that no\n"
        "set names are listed on their own; packages (.fdp) only in the local list,\n"
        "the default (--target-list leaves them out). With --camera the layout set\n"
        "documents listed are the camera sets (classification \"00.\") and no layout\n"
        "document is, as in the target list of a camera card (packages of a local\n"
        "list stay). The target list of the layout library also lists the older\n"
        "library folder. A card layout folder (X:\\KDUDL) marks the sets a camera\n"
        "link file (.ust) in the card's DCIM folder names. Papers and their names\n"
        "come from the text table beside the tool.\n"
        "\n"
        "Sort modes: classification (camera sets first), title, paper (sets first,\n"
        "then layouts in paper table order, layouts on no known paper last); within\n"
        "a mode by title, then by file name, case ignored.\n"
        "\n"
        "In words: the row count and the folder, then one line per row: its index,\n"
        "kind, title, file name, papers with their margin kinds, and \"linked\" for a\n"
        "set a camera link file names. With --json one line per row:\n"
        "  {\"path\", \"name\", \"kind\", \"class_caption\", \"title\",\n"
        "   \"papers\":[{\"id\", \"display_name\", \"margins\"}], \"paper_position\",\n"
        "   \"tip\", \"link\", \"thumbnail\"}\n"
        "where \"kind\" is 0 for a layout, 1 for a layout set and 2 for a camera\n"
        "layout set (a package: the kind of what it holds); \"papers\" has one object\n"
        "per paper the entry supports, \"margins\" its margin kinds as bits (1\n"
        "standard, 2 narrow, 4, 32 and 64 borderless, 8 and 16 roll paper; 128 marks\n"
        "the not-supported entry); \"paper_position\" is the paper sort's key;\n"
        "\"tip\" the tool tip with CR LF line breaks; \"thumbnail\" the index of the\n"
        "row's picture in the thumbnail list, -1 for none.\n"
        "\n"
        "A FOLDER that does not exist gives error 6104.\n",
    .run = RunList,
};

}  // namespace cli
