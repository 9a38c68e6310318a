// SPDX-License-Identifier: Apache-2.0
// Timing lines of the program's start, for the benchmarks.
//
// With LAYOUTDESK_TRACE_START set (not empty) in the environment, each
// moment of the start is printed once to standard error as its name and
// the milliseconds since the program began, e.g. "first-paint 84". Without
// it nothing is printed.
#ifndef LAYOUTDESK_UI_WINDOWS_START_TRACE_H_
#define LAYOUTDESK_UI_WINDOWS_START_TRACE_H_

namespace ui {

// Prints `moment` with the time since the program began, the first time it
// is called with that name, when the environment asks for it.
void TraceStart(const char* moment);

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_START_TRACE_H_
