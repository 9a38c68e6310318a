// SPDX-License-Identifier: Apache-2.0
// layoutdesk-cli search: the layouts of a folder that fit a paper and a
// margin type, as the SDK's layout search finds them.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/lib/cli_paths.h"
#include "cli/lib/cli_text.h"
#include "cli/lib/command.h"
#include "cli/lib/json_writer.h"
#include "cli/lib/utf8_text.h"
#include "platform/lookup_scope.h"
#include "sdk/document/layout_values.h"
#include "sdk/document/paper_table.h"
#include "sdk/library/library_folder.h"
#include "sdk/library/tsl_error.h"
#include "sdk/library/tsl_search_result.h"
#include "sdk/package/tsl_sdk.h"

namespace cli {

namespace {

// The paper named by --paper: an id 0-22 or a name of the paper table.
std::optional<int> ParsePaper(const std::string& text) {
  std::int32_t id = 0;
  // Text that parses as a number is settled as an id and never tried as a name, so "23" gives no
  // paper. Names such as "4x6" start with a digit and reach the table only because ParseInt32
  // refuses text that is not a number as a whole.
  if (ParseInt32(text, &id)) {
    if (tsl::IsValidPaperId(id)) return id;
    return std::nullopt;
  }
  for (const tsl::TSLPaperSize& paper : tsl::PaperTable()) {
    // The match is exact, including case: "A4" is found, "a4" is not.
    if (text == paper.name) return paper.id;
  }
  return std::nullopt;
}

// Writes one summary object and then one object per match, each printed separately so that a
// reader can take the output line by line. `folder` arrives in display form already, while titles
// and paper names are still in the code page and are converted here.
void PrintJson(Invocation& inv, const std::string& folder, const std::optional<int>& paper,
               std::int32_t margin_type, bool recursive, const std::vector<tsl::TSLSearchResult>& found) {
  JsonWriter summary;
  summary.BeginObject().Key("folder").String(folder).Key("paper");
  // Tests whether a paper was given, not its value, so paper id 0 is written as 0 and null means
  // that every paper was searched.
  if (paper) {
    summary.Int(*paper);
  } else {
    summary.Null();
  }
  // Here "margins" is the margin type asked for, a single number; in the match objects below the
  // same key holds the layout's four margins.
  summary.Key("margins").Int(margin_type).Key("recursive").Bool(recursive);
  summary.Key("count").Int(static_cast<std::int64_t>(found.size())).EndObject();
  inv.PrintJson(summary);
  // The index is the position in the combined list of all papers searched, not the index within
  // one SDK search.
  for (std::size_t i = 0; i < found.size(); ++i) {
    const tsl::TSLSearchResult& r = found[i];
    JsonWriter json;
    json.BeginObject()
        .Key("index").Int(static_cast<std::int64_t>(i))
        .Key("title").String(CodePageToUtf8(r.title))
        .Key("path").String(DisplayPath(r.layout_path.view()))
        .Key("thumbnail_path");
    // An empty path means that the layout names no thumbnail, which is written as null rather than
    // as an empty string.
    if (r.thumbnail_path.empty()) {
      json.Null();
    } else {
      json.String(DisplayPath(r.thumbnail_path.view()));
    }
    json.Key("paper").String(CodePageToUtf8(r.paper_name))
        .Key("direction").String(tsl::DirectionText(r.direction))
        .Key("margins").BeginArray();
    for (std::int32_t margin : r.margins) json.Int(margin);
    json.EndArray().EndObject();
    inv.PrintJson(json);
  }
}

// Two escaping functions are needed because the encodings differ: the folder and the results of
// DisplayPath are UTF-8, whereas paper names and titles are in the code page. A match line looks
// like: 0  A4 Vertical 42,42,42,42  "Title"  path.
void PrintText(Invocation& inv, const std::string& folder, const std::vector<tsl::TSLSearchResult>& found) {
  std::ostream& out = inv.out();
  // Only a count of exactly 1 takes the singular; an empty result prints "0 layouts in" and the
  // folder.
  out << found.size() << (found.size() == 1 ? " layout" : " layouts") << " in "
      << TerminalTextFromUtf8(folder) << '\n';
  for (std::size_t i = 0; i < found.size(); ++i) {
    const tsl::TSLSearchResult& r = found[i];
    out << i << "  " << TerminalText(r.paper_name) << ' ' << tsl::DirectionText(r.direction) << ' '
        << r.margins[0] << ',' << r.margins[1] << ',' << r.margins[2] << ',' << r.margins[3]
        << "  \"" << TerminalText(r.title) << "\"  "
        << TerminalTextFromUtf8(DisplayPath(r.layout_path.view())) << '\n';
  }
}

int RunSearch(Invocation& inv) {
  // One command is one operation: every path it looks up resolves through
  // one memory of the folders it has read.
  platform::LookupScope lookups;
  // Stays empty without --paper, which the search loop and the JSON summary both read as every
  // paper.
  std::optional<int> paper;
  if (const auto text = inv.Value("--paper")) {
    paper = ParsePaper(*text);
    if (!paper) {
      std::string names;
      for (const tsl::TSLPaperSize& known : tsl::PaperTable()) {
        // The separator is empty before the first name and a comma after that, giving "HAGAKI, A6,
        // ..." without a trailing comma.
        names += (names.empty() ? "" : ", ") + std::string(known.name);
      }
      return inv.UsageError("unknown paper '" + *text + "': --paper needs a paper id 0-" +
                            std::to_string(tsl::kPaperCount - 1) + " or one of the names " + names);
    }
  }
  std::int32_t margin_type = 0;
  // The order of the tests matters: without --margins nothing is parsed and the type stays 0,
  // meaning any margins, and ParseInt32 must have filled margin_type before IsValidMarginType
  // looks at it.
  if (const auto text = inv.Value("--margins");
      text && (!ParseInt32(*text, &margin_type) || !tsl::IsValidMarginType(margin_type))) {
    return inv.UsageError("--margins needs a margin type 0-6");
  }
  const std::uint8_t subfolders = inv.Flag("--recursive") ? 1 : 0;

  std::string folder;  // system path; empty for the library folder
  // Without an operand the conversion is skipped and `folder` stays empty, which sends control
  // into the library folder block below.
  if (!inv.operands().empty() && !OperandToSystemPath(inv, inv.operands()[0], &folder)) {
    return inv.ExitStatus();
  }
  if (folder.empty()) {
    tsl::TSLPath library;
    // The error names the path that FindLibraryFolder left in `library`, so the user sees which
    // folder was tried. Only kErrLibraryFolder gets the added advice; other codes pass an empty
    // text.
    if (std::int32_t code = tsl::FindLibraryFolder(&library); code != tsl::kOk) {
      // Say what to do: the library folder is where the tool looked, not
      // something the user named.
      inv.FileError(DisplayPath(library.view()), code,
                    code == tsl::kErrLibraryFolder
                        ? "the layout library folder is missing or not a folder; name a FOLDER "
                          "to search, or create this one"
                        : std::string_view{});
      return inv.ExitStatus();
    }
    folder = library.c_str();
  }

  // Without --paper, every paper in id order; the SDK reads the folder once
  // and only filters its records again for each further paper.
  tsl::TSL_SDK sdk;
  std::vector<tsl::TSLSearchResult> found;
  // Both bounds come from the same optional. With --paper 3 they are 3 and 3, so the loop runs
  // once; without it they are 0 and kPaperCount - 1, that is 0 to 22. The id needs no further
  // check because ParsePaper accepts only valid ones.
  for (int id = paper.value_or(0); id <= paper.value_or(tsl::kPaperCount - 1); ++id) {
    std::int32_t count = 0;
    if (std::int32_t code = sdk.SearchLayouts(&count, id, margin_type, folder.c_str(), subfolders);
        code != tsl::kOk) {
      inv.FileError(DisplayPath(folder), code);
      return inv.ExitStatus();
    }
    // The result index starts at 0 again for each paper, so the matches are copied into `found`
    // before the next search. Appending them keeps the list in paper id order, and within one
    // paper in the order the SDK gives.
    for (std::int32_t i = 0; i < count; ++i) {
      tsl::TSLSearchResult item;
      if (std::int32_t code = sdk.GetSearchResult(i, &item); code != tsl::kOk) {
        inv.FileError(DisplayPath(folder), code);
        return inv.ExitStatus();
      }
      found.push_back(item);
    }
  }
  // Printing starts only after every search has succeeded. An error for a later paper returns
  // before this point, so no partial list is written.
  const std::string display_folder = DisplayPath(folder);
  if (inv.json()) {
    PrintJson(inv, display_folder, paper, margin_type, subfolders == 1, found);
  } else {
    PrintText(inv, display_folder, found);
  }
  // Finding nothing is not treated as an error: the count 0 is printed and this line is reached as
  // usual.
  return inv.ExitStatus();
}

// The ranges 0-22 and 0-6 are plain text here and in the help, whereas the message for an unknown
// paper derives its upper limit from kPaperCount. A change to the paper table has to be carried
// into these strings by hand.
const Option kSearchOptions[] = {
    {"--paper", "ID", "only layouts on this paper: an id 0-22 or a paper name (\"A4\")"},
    {"--margins", "0-6", "only layouts with these margins: a margin type (0: any)"},
    {"--recursive", nullptr, "search the folders below FOLDER too"},
};

}  // namespace

// Gives the constant external linkage, so that code outside this file can name it.
extern const Command kSearchCommand;
const Command kSearchCommand = {
    .name = "search",
    .operands = "[FOLDER]",
    .min_operands = 0,
    .max_operands = 1,
    .options = kSearchOptions,
    .summary = "finds the layouts of a folder that fit a paper and margin type",
    .help =
        "Reads the headers of the layout documents (*.usd) in FOLDER, or in the layout\n"
        "library folder when no FOLDER is given, and lists those on the paper of\n"
        "--paper (every paper without it, in paper id order) whose margins fit the\n"
        "type of --margins. With --recursive the layouts of a subfolder come before\n"
        "those of its parent. A layout whose header cannot be read, or whose revision\n"
        "is not 2, is left out. The library folder is \"Program Files/Common Files/UDL\"\n"
        "on the system drive (the host root unless the drive table maps C: elsewhere).\n"
        "\n"
        "Paper ids: 0 HAGAKI, 1 A6, 2 4x6, 3 A4, 4 A3, 5 A3N, 6 R89, 7 R100, 8 RA4,\n"
        "9 RA3N, 10 R5IN, 11 Panoramic, 12 Letter, 13 5x8, 14 5x7, 15 100x150,\n"
        "16 3.5x5, 17 4x6NP, 18 8x10, 19 11x14, 20 11x17, 21 BUSINESSCARD1, 22 WALLET.\n"
        "Margin types (margins 1-4 in dots): 0 any, 1 42,42,42,42, 2 42,198,42,42,\n"
        "3 -42,-72,-36,-36, 4 -42,-72,-50,-50, 5 0,0,-36,-36, 6 -36,-36,-36,-36.\n"
        "\n"
        "In words: the match count and the folder, then one line per match: its\n"
        "index, paper, direction, margins, title and path. With --json the first\n"
        "line is {\"folder\", \"paper\" (the id, or null), \"margins\", \"recursive\",\n"
        "\"count\"} and each match follows on its own line as\n"
        "  {\"index\", \"title\", \"path\", \"thumbnail_path\", \"paper\", \"direction\",\n"
        "   \"margins\":[4 numbers]}\n"
        "where \"index\" counts the matches from 0, \"paper\" is the paper name as\n"
        "written, \"direction\" \"Vertical\" or \"Horizontal\", and \"thumbnail_path\"\n"
        "the layout's thumbnail resolved against the searched folder (null when the\n"
        "layout names none).\n"
        "\n"
        "A folder that does not exist gives error 6104, a missing library folder\n"
        "6103.\n",
    .run = RunSearch,
};

}  // namespace cli
