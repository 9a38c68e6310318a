/*
 * A single file-local pointer holds the installed pump, which SetRepaintPump() swaps and
 * RunRepaintPump() calls.
 */
#include "ops/repaint_pump.h"

namespace ops {
namespace {

RepaintPump* installed = nullptr;

}  // namespace

RepaintPump::~RepaintPump() = default;

RepaintPump* SetRepaintPump(RepaintPump* pump) {
  RepaintPump* before = installed;
  installed = pump;
  return before;
}

void RunRepaintPump() {
  if (installed != nullptr) installed->PumpRepaints();
}

}  // namespace ops
