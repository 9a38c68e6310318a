// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/start_trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace ui {
namespace {

// Taken when the library is loaded, before main() runs.
const std::chrono::steady_clock::time_point program_began = std::chrono::steady_clock::now();

bool Wanted() {
  // The environment is read on the first call only; later changes to it have no effect.
  static const bool wanted = [] {
    const char* value = std::getenv("LAYOUTDESK_TRACE_START");
    return value != nullptr && value[0] != '\0';
  }();
  return wanted;
}

}  // namespace

void TraceStart(const char* moment) {
  if (!Wanted()) return;
  static std::set<std::string> printed;
  // insert() reports false for a name already in the set, so a repeated moment ends here.
  if (!printed.insert(moment).second) return;
  const auto elapsed = std::chrono::steady_clock::now() - program_began;
  // The cast drops fractions: 84.9 ms is printed as 84.
  std::fprintf(stderr, "%s %lld\n", moment,
               static_cast<long long>(
                   std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
  // Flushed at once, so the line is out even if stderr is buffered.
  std::fflush(stderr);
}

}  // namespace ui
