// SPDX-License-Identifier: Apache-2.0
// Start-up of the command-line tool beside tar's, as whole processes.
//
// "layoutdesk-cli --help" does no work beyond starting, parsing its command
// line and printing; "tar --version" is a plain C program doing the same.
// Also prints how many shared libraries the tool loads at start and whether
// the drawing library is among them.
#include <cstdio>
#include <string>

#include "bench/compare/comparison.h"

namespace {

// The shared libraries the dynamic loader maps for `program` at start, as
// one line per library (what ldd prints).
std::string LoadedLibraries(const std::string& program) {
  std::string text;
  const std::string command = "LD_TRACE_LOADED_OBJECTS=1 '" + program + "'";
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, got);
    pclose(pipe);
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Settings settings = bench::ParseSettings(argc, argv);
  bench::PrintHeading("start-up vs tar --version", settings);
  const bench::Command help{{bench::CliPath(), "--help"}, "", {}};
  const bench::Command tar{{"tar", "--version"}, "", {}};
  for (bench::Cache cache : settings.caches) {
    bench::Compare("start-up (--help)", "", cache, help, tar, settings);
  }
  const std::string libraries = LoadedLibraries(bench::CliPath());
  int count = 0;
  for (char c : libraries) count += c == '\n';
  const bool qt = libraries.find("libQt6") != std::string::npos;
  std::printf("%-28s %d shared libraries at start; Qt %s\n", "start-up (--help)", count,
              qt ? "loaded" : "not loaded");
  return 0;
}
