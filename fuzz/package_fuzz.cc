// SPDX-License-Identifier: Apache-2.0
// Arbitrary bytes as a package: open it, ask every reader operation about
// every layout and file type, and unpack it. Nothing may crash, and nothing
// may be written outside the destination folder.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "sdk/package/package_tsl.h"

namespace {

namespace fs = std::filesystem;

// The destination lies five folders deep inside the sandbox, so that any
// climb out of it by ".." would land where the check below looks.
struct Sandbox {
  fs::path root = fs::temp_directory_path() / ("layoutdesk-package-fuzz-" + std::to_string(getpid()));
  fs::path destination = root / "l1" / "l2" / "l3" / "l4" / "dest";
  fs::path package = root / "l1" / "in.fdp";
};

const Sandbox& TheSandbox() {
  static const Sandbox sandbox = [] {
    Sandbox s;
    fs::remove_all(s.root);
    fs::create_directories(s.destination);
    return s;
  }();
  return sandbox;
}

std::string System(const fs::path& host) {
  std::string path = "C:";
  for (char c : host.string()) path += c == '/' ? '\\' : c;
  return path;
}

tsl::TSLPath Record(const fs::path& host) {
  tsl::TSLPath record{};
  record.Assign(System(host));
  return record;
}

// Every path below `root` except those below `skip`.
std::set<std::string> Listing(const fs::path& root, const fs::path& skip) {
  std::set<std::string> paths;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    if (it->path() == skip) {
      it.disable_recursion_pending();
      continue;
    }
    paths.insert(it->path().string());
  }
  return paths;
}

// Every failing question closes the package, so it is opened again before
// the next one; `reopens` bounds the work one input can cause.
void ReadEverything(tsl::PackageTSL& package) {
  int reopens = 64;
  auto reopen = [&] { return --reopens > 0 && package.Open(Record(TheSandbox().package)) == 0; };
  std::uint8_t kind = 0;
  if (package.GetKind(&kind) != 0) return;
  char name[256];
  tsl::TSLLayoutHeader header;
  tsl::PTSLSetRecord set;
  if (package.GetSetHeader(name, &header, &set) != 0 && !reopen()) return;
  std::vector<unsigned char> buffer;
  for (std::int32_t layout = 0;; ++layout) {
    tsl::PTSLCountsRecord counts{};
    if (package.GetLayoutHeader(layout, name, &header) != 0) return;  // past the last layout
    if (package.GetFileCounts(layout, &counts) != 0) return;
    for (std::int32_t type = 0; type <= 8; ++type) {
      const std::int32_t last = std::min(std::max(counts.attachments, counts.pictures), 16);
      for (std::int32_t sub = -1; sub <= last; ++sub) {
        tsl::PTSLEntryRecord entry{};
        std::int32_t code = package.GetFileInfo(layout, type, sub, &entry);
        if (code == 0 && entry.size > 0) {
          buffer.resize(std::min<std::uint32_t>(entry.size, 1 << 20));
          code = package.ReadFile(layout, type, sub, buffer.data(), static_cast<std::uint32_t>(buffer.size()));
        }
        if (code != 0 && !reopen()) return;
      }
    }
  }
}

}  // namespace

// The sandbox is removed at exit. Registered once the sandbox is made: a
// handler registered while it was being made would run after its
// destruction and find its paths gone.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TheSandbox();
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(TheSandbox().root, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Sandbox& sandbox = TheSandbox();
  fs::remove_all(sandbox.destination);
  fs::create_directories(sandbox.destination);
  {
    std::ofstream out(sandbox.package, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::set<std::string> before = Listing(sandbox.root, sandbox.destination);

  {
    tsl::PackageTSL package;
    if (package.Open(Record(sandbox.package)) == 0) ReadEverything(package);
  }
  std::int32_t warning = 0;
  tsl::PackageTSL::Unpack(Record(sandbox.package), Record(sandbox.destination), &warning);

  if (Listing(sandbox.root, sandbox.destination) != before) {
    std::fprintf(stderr, "unpack wrote outside its destination folder\n");
    std::abort();
  }
  return 0;
}
