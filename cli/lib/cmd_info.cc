// layoutdesk-cli info: describes layout documents and layout set documents.
#include "cli/lib/command.h"
#include "sdk/library/tsl_error.h"

namespace cli {

namespace {

int RunInfo(Invocation& inv) {
  // The layout reader is not part of this build yet.
  for (const std::string& operand : inv.operands()) {
    inv.FileError(operand, tsl::kErrUnexpected, "layout reading is not available in this build");
  }
  return inv.ExitStatus();
}

}  // namespace

extern const Command kInfoCommand;
const Command kInfoCommand = {
    .name = "info",
    .operands = "FILE...",
    .min_operands = 1,
    .max_operands = kUnlimited,
    .options = {},
    .summary = "describes layout documents (.usd) and layout set documents (.usm)",
    .help =
        "Reads each FILE (by its extension, .usm for a layout set, anything else as a\n"
        "layout) and prints its header and drawing objects: in words, or with --json\n"
        "one object per file on its own line.\n"
        "\n"
        "A layout document gives\n"
        "  {\"kind\":\"layout\", \"path\", \"revision\":{\"major\",\"minor\"}, \"title\",\n"
        "   \"author\", \"copyright\", \"keyword\", \"comment\", \"application\",\n"
        "   \"copy_flag\", \"change_flag\", \"direction\", \"paper\":{\"name\",\"length\",\n"
        "   \"width\"}, \"resolution\", \"margins\":[4 numbers], \"roll_paper_length\",\n"
        "   \"capacity\", \"thumbnail_path\", \"sound_path\", \"counts\":{\"photo_slots\",\n"
        "   \"photo_pictures\",\"fixed_pictures\",\"lines\",\"strings\",\"objects\"},\n"
        "   \"flags\":{\"effect\",\"auto_height\",\"repeated_slot\"}, \"objects\":[...]}\n"
        "where each object is one of\n"
        "  {\"type\":\"picture\", \"number\", \"sequence\", \"rect\":[x1,y1,x2,y2],\n"
        "   \"orientation\", \"fit\", \"anchor\", \"auto_height\", \"file\", \"path\"}\n"
        "  {\"type\":\"line\", \"rect\", \"width\", \"color\":[3 numbers]}\n"
        "  {\"type\":\"string\", \"photo_number\", \"text\", \"rect\", \"orientation\",\n"
        "   \"font\", \"writing_mode\", \"color\":[3 numbers], \"path\"}\n"
        "Sizes, margins and coordinates are dots at \"resolution\" (360) dots per inch;\n"
        "\"direction\" is \"Vertical\" or \"Horizontal\"; flags are true or false;\n"
        "\"file\" is the picture's name as written, \"path\" the file it resolves to.\n"
        "\n"
        "A layout set document gives\n"
        "  {\"kind\":\"layout_set\", \"path\", \"revision\":{\"major\",\"minor\"}, \"title\",\n"
        "   \"comment\", \"classification\":{\"major\",\"minor\"}, \"count\",\n"
        "   \"capability\", \"camera_thumbnail\", \"filenames\":[...]}\n"
        "where a field whose key is missing or invalid is null; \"camera_thumbnail\"\n"
        "is the path of the camera thumbnail, \"filenames\" the listed layouts as\n"
        "written. Paths are host paths where a drive maps them.\n",
    .run = RunInfo,
};

}  // namespace cli
