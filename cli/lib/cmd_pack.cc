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
#include "sdk/library/tsl_error.h"
#include "sdk/package/package_tsl.h"
#include "sdk/package/ptsl_layout_facts.h"

namespace cli {

namespace {

// Which related file of the layouts at the system paths `layouts` packing
// misses, in words; empty when none is found. The SDK's 7009 names no file,
// and a user with several layouts cannot tell which one to mend.
std::string MissingRelatedFile(const std::vector<std::string>& layouts) {
  for (const std::string& layout : layouts) {
    tsl::PTSLLayoutFacts facts;
    if (tsl::ReturnCode([&] { facts = tsl::ReadLayoutFacts(layout); }) != tsl::kOk) continue;
    std::vector<std::pair<std::string, std::string>> related = {
        {facts.thumbnail_value, facts.header.thumbnail_path.c_str()},
        {facts.sound_value, facts.header.sound_path.c_str()}};
    for (const tsl::PTSLLayoutFacts::Picture& picture : facts.pictures) {
      related.emplace_back(picture.name, picture.path);
    }
    for (const auto& [value, resolved] : related) {
      if (value.empty() || (!resolved.empty() && platform::PathExists(resolved))) continue;
      std::string words = "the related file \"" + CodePageToUtf8(value) + "\" of " +
                          DisplayPath(layout) + " does not exist";
      if (!resolved.empty()) words += " (looked for as " + DisplayPath(resolved) + ")";
      return words + "; no package was written";
    }
  }
  return {};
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

// Prints the outcome of writing the package `output` from `sources`.
int Report(Invocation& inv, const std::string& output, const std::vector<std::string>& sources, std::int32_t code) {
  if (code != 0) {
    std::string words =
        code == tsl::kErrRelatedFileMissing ? MissingRelatedFile(sources) : std::string();
    if (words.empty()) words = PackageErrorMessage(PackageStep::kPack, code);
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
    inv.out() << "packed " << sources.size() << (sources.size() == 1 ? " file" : " files") << " into "
              << DisplayPath(output) << '\n';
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

int RunPack(Invocation& inv) {
  std::vector<std::string> paths;
  if (!SystemPaths(inv, &paths)) return inv.ExitStatus();
  std::vector<tsl::TSLPath> layouts(paths.size() - 1);
  tsl::TSLPath output{};
  output.Assign(paths[0]);
  for (std::size_t i = 1; i < paths.size(); ++i) layouts[i - 1].Assign(paths[i]);
  std::int32_t code =
      tsl::PackageTSL::PackLayouts(static_cast<std::int32_t>(layouts.size()), layouts.data(), output);
  return Report(inv, paths[0], {paths.begin() + 1, paths.end()}, code);
}

int RunPackSet(Invocation& inv) {
  std::vector<std::string> paths;
  if (!SystemPaths(inv, &paths)) return inv.ExitStatus();
  tsl::TSLPath output{}, set{};
  output.Assign(paths[0]);
  set.Assign(paths[1]);
  return Report(inv, paths[0], {paths[1]}, tsl::PackageTSL::PackLayoutSet(set, output));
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
        "with its thumbnail, sound and fixed-picture files. OUTPUT.fdp must not exist;\n"
        "a failure leaves no package behind.\n"
        "\n"
        "Prints \"packed N files into OUTPUT\", or with --json\n"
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
        "Prints \"packed 1 file into OUTPUT\", or with --json\n"
        "  {\"path\":OUTPUT, \"packed\":[SET]}\n",
    .run = RunPackSet,
};

}  // namespace cli
