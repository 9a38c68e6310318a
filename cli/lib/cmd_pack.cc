// SPDX-License-Identifier: Apache-2.0
// layoutdesk-cli pack and pack-set: write packages of layouts or of a layout set.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/lib/cli_paths.h"
#include "cli/lib/cli_text.h"
#include "cli/lib/command.h"
#include "cli/lib/error_message.h"
#include "cli/lib/json_writer.h"
#include "platform/file_system.h"
#include "platform/folder_handle.h"
#include "platform/host_path.h"
#include "platform/lookup_scope.h"
#include "sdk/document/tsl_parser.h"
#include "sdk/document/usm_parser.h"
#include "sdk/library/tsl_error.h"
#include "sdk/library/tsl_path.h"
#include "sdk/library/tsl_path_util.h"
#include "sdk/package/package_tsl.h"
#include "sdk/package/ptsl_format.h"
#include "sdk/package/ptsl_layout_facts.h"
#include "sdk/package/ptsl_names.h"
#include "sdk/package/ptsl_pack_analize.h"

namespace cli {

namespace {

// A file packing stores: the name it gets in the package (the file-name
// part of the value as the document writes it), the file it comes from and,
// for a related file, the document that names it.
struct StoredFile {
  std::string value;     // as written (code page); for a source, its path
  std::string path;      // system path; empty when the value resolves to nothing
  std::string named_by;  // system path of the naming document; empty for a source

  std::string_view name() const { return tsl::package_names::FileNamePart(value); }
};

// The layout at `layout` and its related files, in the order packing takes
// them. A layout that cannot be read adds only itself.
void AddLayoutFiles(const std::string& layout, std::vector<StoredFile>* files) {
  files->push_back({layout, layout, {}});
  tsl::PTSLLayoutFacts facts;
  if (tsl::ReturnCode([&] { facts = tsl::ReadLayoutFacts(layout); }) != tsl::kOk) return;
  std::vector<std::pair<std::string, std::string>> related = {
      {facts.thumbnail_value, facts.header.thumbnail_path.c_str()},
      {facts.sound_value, facts.header.sound_path.c_str()}};
  for (const tsl::PTSLLayoutFacts::Picture& picture : facts.pictures) {
    related.emplace_back(picture.name, picture.path);
  }
  for (const auto& [value, resolved] : related) {
    if (value.empty()) continue;
    files->push_back({value, resolved, layout});
  }
}

// The files packing the layout set at `set` stores: the set, its camera
// thumbnail and each listed layout with its related files.
std::vector<StoredFile> SetFiles(const std::string& set) {
  std::vector<StoredFile> files = {{set, set, {}}};
  tsl::USMParser parser(set.c_str());
  if (parser.Load() != tsl::kOk) return files;
  tsl::TSLPath folder;
  folder.Assign(set);
  if (tsl::FolderOf(&folder) != tsl::kOk) return files;
  char value[256] = {};
  if (parser.GetValue("HEADER", "HdDSCThumbnail", value, sizeof value, -1, true) && value[0] != '\0') {
    tsl::TSLPath resolved;
    if (tsl::ResolvePath(value, folder.c_str(), &resolved) == tsl::kOk) {
      files.push_back({value, std::string(resolved.view()), set});
    }
  }
  std::int32_t count = 0;
  if (parser.GetCount(&count) != tsl::kOk) return files;
  for (std::int32_t i = 0; i < count; ++i) {
    char name[256] = {};
    if (parser.GetFilename(i, name, sizeof name) != tsl::kOk) break;
    // Beside the set, as packing looks for them.
    const std::size_t cut = tsl::package_names::LastBackslash(set);
    AddLayoutFiles(set.substr(0, cut == std::string::npos ? 0 : cut + 1) + name, &files);
  }
  return files;
}

std::string Described(const StoredFile& file) {
  std::string words = file.path.empty() ? "\"" + CodePageToUtf8(file.value) + "\"" : DisplayPath(file.path);
  if (!file.named_by.empty()) words += " (named by " + DisplayPath(file.named_by) + ")";
  return words;
}

// The files at fault for the packing failure `code`, in words; empty when
// they are not found. The SDK's codes name no file, and a user with several
// layouts cannot tell which one to mend.
std::string FilesAtFault(const std::vector<StoredFile>& files, std::int32_t code) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    const StoredFile& file = files[i];
    const tsl::RelatedFileProblem problem = code == tsl::kErrRelatedFileMissing && !file.named_by.empty()
                                                ? tsl::CheckRelatedFile(file.path, file.named_by)
                                                : tsl::RelatedFileProblem::kNone;
    if (problem != tsl::RelatedFileProblem::kNone) {
      const char* why = problem == tsl::RelatedFileProblem::kNotRegular ? " is not a regular file"
                        : problem == tsl::RelatedFileProblem::kLinkLeadsOut
                            ? " is reached through a symbolic link that leads out of the layout's folder"
                            : " does not exist";
      std::string words =
          "the related file \"" + CodePageToUtf8(file.value) + "\" of " + DisplayPath(file.named_by) + why;
      if (!file.path.empty()) words += " (looked for as " + DisplayPath(file.path) + ")";
      return words;
    }
    if (code == tsl::kErrNameTooLong && file.name().size() > tsl::package_format::kMaxNameLength) {
      return "the name \"" + CodePageToUtf8(file.name()) + "\" of " + Described(file) + " is longer than " +
             std::to_string(tsl::package_format::kMaxNameLength) +
             " bytes (a letter outside ASCII takes two or more)";
    }
    if (code != tsl::kErrNameClash) continue;
    for (std::size_t j = 0; j < i; ++j) {
      // Folded as packing folds them: "é" and "É" are one name.
      if (platform::FoldedName(files[j].name()) == platform::FoldedName(file.name()) &&
          platform::FoldedName(files[j].path) != platform::FoldedName(file.path)) {
        return Described(files[j]) + " and " + Described(file) + " would both be stored as \"" +
               CodePageToUtf8(file.name()) + "\"";
      }
    }
  }
  return {};
}

// Why packing `sources` failed to read or write a file, when the cause is a
// limit of the format: a layout document larger than any reader takes, or
// files too large together for a package's 32-bit offsets. Empty otherwise.
std::string OverLimit(const std::vector<std::string>& sources, const std::string& output, bool set) {
  for (const std::string& source : sources) {
    platform::FileIdentity identity;
    if (platform::IdentifyPath(source, &identity).ok() && identity.size > tsl::kMaxDocumentSize) {
      return DisplayPath(source) + " is larger than 16 MiB, the most a layout document may be";
    }
  }
  tsl::PTSLPackAnalize analyser;
  if (tsl::ReturnCode([&] {
        if (set) {
          analyser.AnalyzeLayoutSet(sources.front(), output);
        } else {
          analyser.AnalyzeLayouts(sources, output);
        }
      }) != tsl::kOk) {
    return {};
  }
  std::uint64_t total = tsl::package_format::kHeaderSize;
  for (const auto& group : analyser.groups()) {
    total += tsl::package_format::kDirectorySize + tsl::package_format::kTableBytesPerFile * group.size();
    for (const std::string& path : group) {
      platform::FileIdentity identity;
      if (platform::IdentifyPath(path, &identity).ok()) total += identity.size;
    }
  }
  if (total <= tsl::package_format::kMaxPackageSize) return {};
  return "the files to pack come to " + std::to_string(total) +
         " bytes, more than a package can hold (4 GiB less one byte)";
}

// True when one of `paths` ends in `extension` (lower case), compared without
// regard to case.
bool AnyHasExtension(const std::vector<std::string>& paths, std::string_view extension) {
  for (const std::string& path : paths) {
    if (path.size() < extension.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < extension.size(); ++i) {
      const char c = path[path.size() - extension.size() + i];
      same = same && (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == extension[i];
    }
    if (same) return true;
  }
  return false;
}

// Prints the outcome of writing the package `output` from `sources`, which
// packing stores as `stored`.
int Report(Invocation& inv, const std::string& output, const std::vector<std::string>& sources, bool set,
           const std::vector<StoredFile>& stored, std::int32_t code, const tsl::PTSLLeftBehind& left) {
  if (code != 0) {
    std::string words = code == tsl::kErrFile ? OverLimit(sources, output, set) : FilesAtFault(stored, code);
    if (!words.empty()) words += "; no package was written";
    if (words.empty()) {
      words = PackageErrorMessage(PackageStep::kPack, code);
      if (code == tsl::kErrFile || code == tsl::kErrUnexpected) words += LeftBehindWords(left, "pack");
    }
    // The usual cause of these two: a set given to pack, a layout to pack-set.
    if (code == tsl::kErrRevision && AnyHasExtension(sources, ".usm")) {
      words += "; a layout set (.usm) is packed with pack-set";
    } else if (code == tsl::kErrSetRevision && AnyHasExtension(sources, ".usd")) {
      words += "; layouts (.usd) are packed with pack";
    }
    inv.FileError(DisplayPath(output), code, words);
    return inv.ExitStatus();
  }
  if (inv.json()) {
    JsonWriter json;
    json.BeginObject().Key("path").String(DisplayPath(output)).Key("packed").BeginArray();
    for (const std::string& source : sources) json.String(DisplayPath(source));
    json.EndArray().EndObject();
    inv.PrintJson(json);
  } else {
    // The layouts asked for are counted; how many related files went with
    // them is not known here.
    const char* what = set ? " layout set" : sources.size() == 1 ? " layout" : " layouts";
    inv.out() << "packed " << sources.size() << what << " into " << DisplayPath(output) << '\n';
  }
  return inv.ExitStatus();
}

// Converts every operand; false (after reporting) when one does not convert.
bool SystemPaths(Invocation& inv, std::vector<std::string>* paths) {
  for (const std::string& operand : inv.operands()) {
    std::string path;
    if (!OperandToSystemPath(inv, operand, &path)) return false;
    paths->push_back(path);
  }
  return true;
}

// True when every source (all paths but the first, the output) is a file;
// else reports each one that is not, under its own path.
bool CheckSources(Invocation& inv, const std::vector<std::string>& paths) {
  bool all = true;
  for (std::size_t i = 1; i < paths.size(); ++i) {
    all = CheckInputFile(inv, paths[i], tsl::kErrPackageRequest) && all;
  }
  return all;
}

int RunPack(Invocation& inv) {
  // One command is one operation: every path it looks up resolves through
  // one memory of the folders it has read.
  platform::LookupScope lookups;
  std::vector<std::string> paths;
  if (!SystemPaths(inv, &paths)) return inv.ExitStatus();
  std::vector<tsl::TSLPath> layouts(paths.size() - 1);
  tsl::TSLPath output{};
  output.Assign(paths[0]);
  for (std::size_t i = 1; i < paths.size(); ++i) layouts[i - 1].Assign(paths[i]);
  tsl::PTSLLeftBehind left{};
  std::int32_t code =
      tsl::PackageTSL::PackLayouts(static_cast<std::int32_t>(layouts.size()), layouts.data(), output, &left);
  std::vector<StoredFile> stored;
  if (code != tsl::kOk) {
    // Packing opens every source and fails on one that is not a readable
    // file, so each is asked about only then: thousands of layouts are not
    // looked at twice.
    if (!CheckSources(inv, paths)) return inv.ExitStatus();
    for (std::size_t i = 1; i < paths.size(); ++i) AddLayoutFiles(paths[i], &stored);
  }
  return Report(inv, paths[0], {paths.begin() + 1, paths.end()}, false, stored, code, left);
}

int RunPackSet(Invocation& inv) {
  // One command is one operation: every path it looks up resolves through
  // one memory of the folders it has read.
  platform::LookupScope lookups;
  std::vector<std::string> paths;
  if (!SystemPaths(inv, &paths) || !CheckSources(inv, paths)) return inv.ExitStatus();
  tsl::TSLPath output{}, set{};
  output.Assign(paths[0]);
  set.Assign(paths[1]);
  tsl::PTSLLeftBehind left{};
  const std::int32_t code = tsl::PackageTSL::PackLayoutSet(set, output, &left);
  return Report(inv, paths[0], {paths[1]}, true, code != tsl::kOk ? SetFiles(paths[1]) : std::vector<StoredFile>{},
                code, left);
}

}  // namespace

extern const Command kPackCommand;
const Command kPackCommand = {
    .name = "pack",
    .operands = "OUTPUT.fdp LAYOUT.usd...",
    .min_operands = 2,
    .max_operands = kUnlimited,
    .options = {},
    .summary = "packs layout documents with their related files into a new package",
    .help =
        "Writes a new package OUTPUT.fdp holding each LAYOUT.usd, in the order given,\n"
        "with its thumbnail, sound and fixed-picture files. OUTPUT.fdp must not exist.\n"
        "The package is written under a hidden temporary name beside it and takes its\n"
        "name only once complete and on the disk: a failure (or a kill) leaves no\n"
        "package behind. Related files must be regular files, reached through no\n"
        "symbolic link that leads out of the layout's folder; others can read or write\n"
        "the package only as far as they can every file in it.\n"
        "\n"
        "Prints \"packed N layouts into OUTPUT\", or with --json\n"
        "  {\"path\":OUTPUT, \"packed\":[the layout paths]}\n",
    .run = RunPack,
};

extern const Command kPackSetCommand;
const Command kPackSetCommand = {
    .name = "pack-set",
    .operands = "OUTPUT.fdp SET.usm",
    .min_operands = 2,
    .max_operands = 2,
    .options = {},
    .summary = "packs a layout set with its camera thumbnail and listed layouts into a new package",
    .help =
        "Writes a new package OUTPUT.fdp holding the layout set document SET.usm, its\n"
        "camera thumbnail and every layout it lists with their related files.\n"
        "OUTPUT.fdp must not exist; a failure leaves no package behind.\n"
        "\n"
        "Prints \"packed 1 layout set into OUTPUT\", or with --json\n"
        "  {\"path\":OUTPUT, \"packed\":[SET]}\n",
    .run = RunPackSet,
};

}  // namespace cli
