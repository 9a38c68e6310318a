// SPDX-License-Identifier: Apache-2.0
// Writing small RGBA pictures as PNG files without the drawing toolkit.
//
// The thumbnail command writes the catalog's 64 x 64 pictures; it needs no
// more than libpng, so the tool does not load its drawing library for it.
#ifndef LAYOUTDESK_CLI_LIB_PNG_FILE_H_
#define LAYOUTDESK_CLI_LIB_PNG_FILE_H_

#include <cstdint>
#include <span>
#include <string_view>

namespace cli {

// Writes the `width` x `height` picture `rgba` (4 bytes a pixel, rows top to
// bottom, alpha not premultiplied) as a PNG file at the system path `path`,
// created or replaced. False when the file cannot be written; no partial
// file is left then.
bool WriteRgbaPng(std::string_view path, int width, int height, std::span<const std::uint8_t> rgba);

}  // namespace cli

#endif  // LAYOUTDESK_CLI_LIB_PNG_FILE_H_
