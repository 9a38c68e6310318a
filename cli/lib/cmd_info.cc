// SPDX-License-Identifier: Apache-2.0
// layoutdesk-cli info: describes layout documents, layout set documents and
// packages, many layouts at once on helper threads.
#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cli/lib/cli_paths.h"
#include "cli/lib/command.h"
#include "cli/lib/layout_info.h"
#include "cli/lib/ordered_parallel.h"
#include "cli/lib/package_info.h"
#include "cli/lib/set_info.h"
#include "platform/lookup_scope.h"
#include "sdk/library/tsl_error.h"
#include "sdk/library/tsl_path_util.h"

namespace cli {

namespace {

// Describes the file `system_path` when it is a package or a layout set.
void DescribeOther(Invocation& inv, const std::string& system_path, bool package) {
  if (!CheckInputFile(inv, system_path, package ? tsl::kErrNoPackageFile : tsl::kErrNoLayoutFile)) {
    return;
  }
  if (package) {
    DescribePackage(inv, system_path);
  } else {
    DescribeSet(inv, system_path);
  }
}

// What became of one operand described on a helper thread: the text it
// printed, or the package or layout set left for the main thread.
struct Described {
  std::string out, err;
  bool failed = false;
  std::string other_path;  // a package or layout set, described when printed
  bool package = false;
};

// Describes layouts on one helper thread, each into text of its own. Its
// path lookups go through a scope of its own (a scope belongs to its
// thread); nothing info does changes the files, so the helpers' answers
// agree.
class HelperDescriber {
 public:
  HelperDescriber(Invocation& inv, std::vector<Described>& described)
      : inv_(inv), described_(described) {}

  void operator()(std::size_t i) {
    Described& item = described_[i];
    out_.str({});
    err_.str({});
    Invocation stand_in(inv_, out_, err_);
    std::string system_path;
    if (OperandToSystemPath(stand_in, inv_.operands()[i], &system_path)) {
      const bool package = tsl::HasExtension(".fdp", system_path.c_str());
      if (package || tsl::HasExtension(".usm", system_path.c_str())) {
        item.other_path = std::move(system_path);
        item.package = package;
      } else {
        DescribeLayout(stand_in, system_path);
      }
    }
    item.out = std::move(out_).str();
    item.err = std::move(err_).str();
    item.failed = stand_in.ExitStatus() != kExitOk;
  }

 private:
  Invocation& inv_;
  std::vector<Described>& described_;
  platform::LookupScope lookups_;
  std::ostringstream out_, err_;
};

// Layouts are read and described on helper threads and printed here in the
// order given, a bounded number ahead of the printing (ordered_parallel.h).
// Packages and layout sets are described on this thread.
void DescribeOnThreads(Invocation& inv, unsigned threads) {
  // Operands described ahead of the one printed: bounds the text held.
  constexpr std::size_t kAhead = 512;
  // Printed operands let the helpers on, and this thread waits for them, this
  // many at a time.
  constexpr std::size_t kBatch = 32;
  // Results are written a block at a time, not a system call each; what
  // is ready is written before waiting for more, and before any error.
  constexpr std::size_t kWriteBlock = std::size_t{64} << 10;
  std::vector<Described> described(inv.operands().size());
  std::string ready;
  auto write_ready = [&] {
    inv.out() << ready;
    ready.clear();
  };
  auto print = [&](std::size_t i) {
    Described& item = described[i];
    if (item.failed || !item.err.empty() || !item.other_path.empty()) {
      write_ready();
      // As the stand-in printed it: an error flushes both streams after it.
      inv.out() << item.out;
      inv.err() << item.err;
      if (item.failed) {
        inv.NoteFileError();
        inv.out().flush();
        inv.err().flush();
      }
      if (!item.other_path.empty()) DescribeOther(inv, item.other_path, item.package);
    } else {
      ready += item.out;
      if (ready.size() >= kWriteBlock) write_ready();
    }
    // Printed: the text is not needed again (assigning an empty string
    // would keep its room).
    std::string().swap(item.out);
    std::string().swap(item.err);
  };
  RunOrderedParallel(
      described.size(), threads, OrderedParallelLimits{.ahead = kAhead, .batch = kBatch},
      [&] { return HelperDescriber(inv, described); }, print, write_ready);
  write_ready();
}

int RunInfo(Invocation& inv) {
  // Below this many files starting threads costs more than it saves.
  constexpr std::size_t kOnThreadsFrom = 64;
  // As many helpers as cores, up to this: this thread mostly waits and
  // writes, and more helpers measured no faster.
  constexpr unsigned kMostThreads = 3;
  const unsigned cores = std::thread::hardware_concurrency();
  // One command is one operation: every path it looks up resolves through
  // one memory of the folders it has read (one per thread).
  platform::LookupScope lookups;
  if (inv.operands().size() >= kOnThreadsFrom && cores > 1) {
    DescribeOnThreads(inv, std::min(cores, kMostThreads));
    return inv.ExitStatus();
  }
  for (const std::string& operand : inv.operands()) {
    std::string system_path;
    if (!OperandToSystemPath(inv, operand, &system_path)) continue;
    const bool package = tsl::HasExtension(".fdp", system_path.c_str());
    if (package || tsl::HasExtension(".usm", system_path.c_str())) {
      DescribeOther(inv, system_path, package);
    } else {
      DescribeLayout(inv, system_path);  // looks at the file itself
    }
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
    .summary = "describes layout documents (.usd), layout set documents (.usm) and packages (.fdp)",
    .help =
        "Reads each FILE (by its extension, .usm for a layout set, .fdp for a package,\n"
        "anything else as a layout) and prints its header and drawing objects: in\n"
        "words, or with --json one object per file on its own line.\n"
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
        "\"file\" is the picture's name as written, \"path\" the file it resolves to;\n"
        "a path the layout does not name, or that does not resolve, is null.\n"
        "\n"
        "A layout set document gives\n"
        "  {\"kind\":\"layout_set\", \"path\", \"revision\":{\"major\",\"minor\"}, \"title\",\n"
        "   \"comment\", \"classification\":{\"major\",\"minor\"}, \"count\",\n"
        "   \"capability\", \"camera_thumbnail\", \"filenames\":[...]}\n"
        "where a field whose key is missing or invalid is null; \"camera_thumbnail\"\n"
        "is the path of the camera thumbnail, \"filenames\" every listed layout as\n"
        "written. Paths are host paths where a drive maps them.\n"
        "\n"
        "A package (.fdp) gives\n"
        "  {\"kind\":\"package\", \"path\", \"package_kind\" (0 layouts, 1 layout set,\n"
        "   2 camera layout set), \"set\":{\"name\", \"title\", \"comment\",\n"
        "   \"classification\":{\"major\",\"minor\"}, \"capability\", \"count\",\n"
        "   \"camera_thumbnail\"} or null, \"layouts\":[{\"name\", \"header\":{the fields\n"
        "   of a layout document above, without \"objects\"}, \"counts\":{\"attachments\",\n"
        "   \"thumbnails\",\"pictures\"}, \"files\":[{\"type\", \"sub\", \"folder\",\n"
        "   \"name\", \"offset\", \"size\"}]}]}\n"
        "where \"files\" lists the layout document (type 1), attachments (2: set\n"
        "document, camera thumbnail, sound), thumbnail (3) and pictures (4), and on\n"
        "the first layout of a set the camera thumbnail (6) and set document (7).\n"
        "\n"
        "A file that cannot be read (missing, malformed, an unsupported revision)\n"
        "gives the error object or line with its code, e.g. 6105 missing (7001 for\n"
        "a package), 6001 malformed, 6000 revision; the other files are still\n"
        "described.\n",
    .run = RunInfo,
};

}  // namespace cli
