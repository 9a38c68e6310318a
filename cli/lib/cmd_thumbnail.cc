// layoutdesk-cli thumbnail: the 64 x 64 picture the layout lists show for a
// file, as a PNG file.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "cli/lib/cli_catalog.h"
#include "cli/lib/cli_paths.h"
#include "cli/lib/command.h"
#include "cli/lib/json_writer.h"
#include "cli/lib/png_file.h"
#include "sdk/library/tsl_error.h"
#include "catalog/thumbnail_list.h"

namespace cli {

namespace {

constexpr int kSide = catalog::kThumbnailSize;

// The picture with its mask as alpha: transparent where the mask is white.
std::array<std::uint8_t, kSide * kSide * 4> ToRgba(const catalog::ThumbnailImage& image) {
  std::array<std::uint8_t, kSide * kSide * 4> rgba;
  for (int i = 0; i < kSide * kSide; ++i) {
    rgba[i * 4] = image.rgb[i * 3];
    rgba[i * 4 + 1] = image.rgb[i * 3 + 1];
    rgba[i * 4 + 2] = image.rgb[i * 3 + 2];
    rgba[i * 4 + 3] = image.mask[i] == catalog::kMaskOpaque ? 255 : 0;
  }
  return rgba;
}

int RunThumbnail(Invocation& inv) {
  const std::optional<std::string> output_operand = inv.Value("-o");
  if (!output_operand) return inv.UsageError("missing -o OUT.png");
  std::string file;
  if (!OperandToSystemPath(inv, inv.operands()[0], &file)) return inv.ExitStatus();
  if (!CheckInputFile(inv, file, tsl::kErrNoLayoutFile)) return inv.ExitStatus();
  std::string output;
  if (!OperandToSystemPath(inv, *output_operand, &output)) return inv.ExitStatus();

  CliCatalog session;
  const catalog::CatalogEntry* entry = session.catalog.GetEntry(file);
  if (entry == nullptr) {  // gone since it was checked
    inv.FileError(DisplayPath(file), tsl::kErrNoLayoutFile);
    return inv.ExitStatus();
  }
  const std::int32_t index = catalog::Catalog::RowImage(*entry);
  const auto rgba = ToRgba(session.catalog.thumbnails().at(index));
  if (!WriteRgbaPng(output, kSide, kSide, rgba)) {
    inv.FileError(DisplayPath(output), tsl::kErrFile);
    return inv.ExitStatus();
  }
  if (inv.json()) {
    JsonWriter json;
    // One key and its value a line.
    // clang-format off
    json.BeginObject()
        .Key("path").String(DisplayPath(file))
        .Key("output").String(DisplayPath(output))
        .Key("thumbnail").Int(entry->thumbnail_index)
        .EndObject();
    // clang-format on
    inv.PrintJson(json);
  } else {
    inv.out() << "wrote " << DisplayPath(output)
              << (entry->thumbnail_index == catalog::kNoThumbnail
                      ? " (no thumbnail: the placeholder)"
                      : "")
              << '\n';
  }
  return inv.ExitStatus();
}

const Option kThumbnailOptions[] = {
    {"-o", "OUT.png", "the PNG file to write (replaced when it exists)", true},
};

}  // namespace

extern const Command kThumbnailCommand;
const Command kThumbnailCommand = {
    .name = "thumbnail",
    .operands = "FILE",
    .min_operands = 1,
    .max_operands = 1,
    .options = kThumbnailOptions,
    .summary = "writes the 64 x 64 picture the layout lists show for a file",
    .help =
        "Makes the picture of FILE (a layout document .usd, a layout set document\n"
        ".usm or a package .fdp) as the layout lists show it and writes it to\n"
        "OUT.png, 64 x 64 pixels with an alpha channel: the thumbnail its header\n"
        "names (a set's first layout's, a package's packed one), fitted into the box\n"
        "with a 2-pixel margin and transparent around it. A file naming no\n"
        "thumbnail gives the placeholder picture; a thumbnail that cannot be read\n"
        "gives a fully transparent picture.\n"
        "\n"
        "In words: the file written. With --json one line\n"
        "  {\"path\", \"output\", \"thumbnail\"}\n"
        "where \"thumbnail\" is the picture's index in the thumbnail list (-1: the\n"
        "placeholder was written).\n"
        "\n"
        "A missing FILE gives error 6105, an OUT.png that cannot be written 6002.\n",
    .run = RunThumbnail,
};

}  // namespace cli
