// SPDX-License-Identifier: Apache-2.0
// layoutdesk-cli thumbnail: the 64 x 64 picture the layout lists show for a
// file, as a PNG file, or that picture scaled to another size for file
// managers, which ask for their own.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "cli/lib/cli_catalog.h"
#include "cli/lib/cli_paths.h"
#include "cli/lib/command.h"
#include "cli/lib/json_writer.h"
#include "cli/lib/png_file.h"
#include "sdk/library/tsl_error.h"
#include "catalog/thumbnail_list.h"

namespace cli {

namespace {

// Taken from the catalog so that the buffer sizes and the PNG dimensions follow the size its
// pictures have.
constexpr int kSide = catalog::kThumbnailSize;

// The picture with its mask as alpha: transparent where the mask is white.
std::array<std::uint8_t, kSide * kSide * 4> ToRgba(const catalog::ThumbnailImage& image) {
  // Left unfilled at first, as the loop writes all four bytes of every pixel. At 64 a side that is
  // 64 * 64 * 4 = 16384 bytes.
  std::array<std::uint8_t, kSide * kSide * 4> rgba;
  // The source has three bytes a pixel and the result four, so pixel 10 is read from bytes 30 to
  // 32 and written to bytes 40 to 43.
  for (int i = 0; i < kSide * kSide; ++i) {
    rgba[i * 4] = image.rgb[i * 3];
    rgba[i * 4 + 1] = image.rgb[i * 3 + 1];
    rgba[i * 4 + 2] = image.rgb[i * 3 + 2];
    // Alpha is all or nothing: any mask value other than kMaskOpaque gives 0. The colour bytes are
    // kept even where the pixel is transparent.
    rgba[i * 4 + 3] = image.mask[i] == catalog::kMaskOpaque ? 255 : 0;
  }
  return rgba;
}

constexpr std::int32_t kMinSize = 16;
constexpr std::int32_t kMaxSize = 1024;

// `rgba` (kSide x kSide) scaled to `size` x `size`. Each output pixel is the
// average of the source area it covers, weighted by how much of each source
// pixel lies inside (bilinear where the picture grows), with colours weighted
// by alpha so that the transparent border's white never bleeds into the
// picture's edge.
std::vector<std::uint8_t> Scale(std::span<const std::uint8_t> rgba, int size) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * size * 4);
  const double step = static_cast<double>(kSide) / size;
  // The source pixels under output pixel `i` along one axis, with weights.
  auto spans = [step](int i, std::vector<std::pair<int, double>>* taps) {
    taps->clear();
    if (step < 1) {  // growing: between the two nearest pixel centres
      const double centre = std::clamp((i + 0.5) * step - 0.5, 0.0, kSide - 1.0);
      const int low = static_cast<int>(centre);
      const double high_weight = centre - low;
      taps->emplace_back(low, 1 - high_weight);
      if (low + 1 < kSide) taps->emplace_back(low + 1, high_weight);
      return;
    }
    const double begin = i * step;
    const double end = begin + step;
    for (int p = static_cast<int>(begin); p < kSide && p < end; ++p) {
      const double covered = std::min<double>(end, p + 1) - std::max<double>(begin, p);
      if (covered > 0) taps->emplace_back(p, covered);
    }
  };
  std::vector<std::pair<int, double>> rows;
  std::vector<std::pair<int, double>> columns;
  for (int y = 0; y < size; ++y) {
    spans(y, &rows);
    for (int x = 0; x < size; ++x) {
      spans(x, &columns);
      double sum[4] = {0, 0, 0, 0};
      double weights = 0;
      for (const auto& [sy, wy] : rows) {
        for (const auto& [sx, wx] : columns) {
          const std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(sy) * kSide + sx) * 4];
          const double weight = wy * wx;
          const double alpha = pixel[3] / 255.0;
          for (int c = 0; c < 3; ++c) sum[c] += pixel[c] * alpha * weight;
          sum[3] += alpha * weight;
          weights += weight;
        }
      }
      std::uint8_t* target = &out[(static_cast<std::size_t>(y) * size + x) * 4];
      for (int c = 0; c < 3; ++c) {
        target[c] = sum[3] > 0
                        ? static_cast<std::uint8_t>(std::clamp(sum[c] / sum[3] + 0.5, 0.0, 255.0))
                        : 255;
      }
      target[3] = static_cast<std::uint8_t>(std::clamp(sum[3] / weights * 255 + 0.5, 0.0, 255.0));
    }
  }
  return out;
}

int RunThumbnail(Invocation& inv) {
  const std::optional<std::string> output_operand = inv.Value("-o");
  if (!output_operand) return inv.UsageError("missing -o OUT.png");
  std::int32_t size = kSide;
  if (const std::optional<std::string> value = inv.Value("--size");
      value && (!ParseInt32(*value, &size) || size < kMinSize || size > kMaxSize)) {
    return inv.UsageError("--size must be a number of pixels from 16 to 1024");
  }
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
  const auto rgba = ToRgba(session.catalog.thumbnails().Picture(index));
  const bool written = size == kSide ? WriteRgbaPng(output, kSide, kSide, rgba)
                                     : WriteRgbaPng(output, size, size, Scale(rgba, size));
  if (!written) {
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
    {"--size", "N", "width and height of the picture in pixels (16-1024, default 64)"},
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
        "With --size N the same picture is scaled to N x N pixels, as file managers\n"
        "ask for their previews (the installed thumbnailer entry runs this command).\n"
        "\n"
        "In words: the file written. With --json one line\n"
        "  {\"path\", \"output\", \"thumbnail\"}\n"
        "where \"thumbnail\" is the picture's index in the thumbnail list (-1: the\n"
        "placeholder was written).\n"
        "\n"
        "A missing FILE gives error 6105, an OUT.png that cannot be written 6002, a\n"
        "--size outside 16-1024 a usage error.\n",
    .run = RunThumbnail,
};

}  // namespace cli
